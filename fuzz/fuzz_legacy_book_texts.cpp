// links: legacy
// Any texts as a generation-7 page's sixteen attribute items, an entry line
// and a hidden user field: reading the columns, splitting the line and
// recovering the hidden text never crash; failures are LegacyBookError only;
// a column table that was read always has six columns or more, and a split
// line always fills one field per column.
#include "legacy/LegacyBookError.h"
#include "legacy/LegacyColumns.h"
#include "legacy/LegacyEntrySplit.h"
#include "legacy/LegacyTextCipher.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The input cut at bytes 0x00 into pieces: the sixteen attributes, the entry
// line, the hidden text, then the operator names of the user map.
std::vector<std::string> Pieces(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> pieces(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            pieces.emplace_back();
        else
            pieces.back().push_back(static_cast<char>(data[i]));
    }
    return pieces;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> pieces = Pieces(data, size);
    pieces.resize(std::max<std::size_t>(pieces.size(), LegacyBookLayout::AttributeCount + 2));

    LegacyBookLayout::PageAttributes attributes;
    for (int i = 0; i < LegacyBookLayout::AttributeCount; ++i)
        attributes[static_cast<std::size_t>(i)] = pieces[static_cast<std::size_t>(i)];
    UserIdMap users;
    for (std::size_t i = LegacyBookLayout::AttributeCount + 2; i < pieces.size(); ++i)
        users.Add(pieces[i], static_cast<long long>(i));

    LegacyColumnTable columns;
    bool read = false;
    try {
        读取栏目属性(attributes, columns);
        read = true;
    } catch (const LegacyBookError&) {
    }
    if (read && columns.size() < static_cast<std::size_t>(FewestLegacyColumns))
        std::abort();
    std::vector<std::string> fields;
    try {
        分解帐条(pieces[LegacyBookLayout::AttributeCount], fields, columns, users);
        if (fields.size() != columns.size())
            std::abort();
    } catch (const LegacyBookError&) {
        if (columns.size() >= static_cast<std::size_t>(FewestLegacyColumns))
            std::abort();
    }

    const std::string& hidden = pieces[LegacyBookLayout::AttributeCount + 1];
    // Whatever was recovered (never more than 999 characters) comes back
    // through a fresh hidden form.
    const std::string text = 字符解密(hidden);
    if (字符解密(HideText(text, size)) != text)
        std::abort();
    return 0;
}
