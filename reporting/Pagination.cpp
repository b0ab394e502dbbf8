#include "reporting/Pagination.h"

#include "reporting/EntryLines.h"

#include <algorithm>

bool IsVoided(const EntryRecord& entry) { return entry.状态 == EntryStatus::Voided; }

PageTable 测页行(const PageSetup& setup, const PageMetrics& m, const std::vector<EntryRecord>& entries,
                const std::vector<ColumnRecord>& columns, NameLookup& names)
{
    const double s = setup.scale;
    const double top = setup.offsetTop * PixelsPerMillimetre + setup.printable.top();
    double limit = setup.printable.height() - (HeaderBandHeight * s + top) - setup.linesLeftFree * m.L;
    if (2 * m.L > limit)
        limit = 2 * m.L;
    const double firstRowTop = top + HeaderBandHeight * s + m.L;

    const int last = std::min(setup.lastSerial, static_cast<int>(entries.size()) - 1);
    PageTable table;
    table.ends.push_back(setup.firstSerial - 1);
    double position = firstRowTop;
    for (int serial = std::max(setup.firstSerial, 1); serial <= last; ++serial) {
        const EntryRecord& entry = entries[static_cast<std::size_t>(serial)];
        if (IsVoided(entry))
            continue;
        if (position >= limit) {
            table.ends.push_back(serial - 1);
            position = firstRowTop;
        }
        position += m.L + ExtraLinesHeight(显示转换(serial, entry, columns, names), m.H);
    }
    table.ends.push_back(setup.lastSerial);
    return table;
}
