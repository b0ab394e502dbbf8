/*
 * Spreads one entry line's carriage-return pieces over field elements numbered like the page's
 * columns, then swaps the operator's name for an ID.
 */
#include "legacy/LegacyEntrySplit.h"

#include "legacy/LegacyBookError.h"

void 分解帐条(const std::string& line, std::vector<std::string>& fields, const LegacyColumnTable& columns,
          const UserIdMap& users)
{
    if (columns.size() < static_cast<std::size_t>(FewestLegacyColumns))
        throw LegacyBookError("帐目所在页的栏目不足" + std::to_string(FewestLegacyColumns) + "栏");
    const std::size_t n = columns.size() - 1;
    fields.assign(n + 1, std::string());
    const std::vector<std::string> pieces = SplitAtCarriageReturns(line);
    const bool hasStatus = line.find('\r') != std::string::npos;
    std::size_t field = 3;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i == 0 && hasStatus) {
            fields[0] = pieces[0];
            continue;
        }
        // Surplus pieces are dropped. With n = 7, "S\rA\rB" puts S in 0, A in 3 and B in 4.
        if (field > n)
            break;
        fields[field++] = pieces[i];
    }
    const std::string id = users.Find(fields[n - 2]);
    fields[n - 2] = id.empty() ? "0" : id;
}
