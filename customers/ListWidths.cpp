/*
 * Carries column widths between a list and the settings file, one key per column. Both directions
 * build the key with KeyOf, so a stored width returns to the column at the same position.
 */
#include "customers/ListWidths.h"

#include "controls/ListView.h"
#include "core/SettingsFile.h"
#include "core/ValText.h"

#include <cmath>
#include <string>

namespace {

std::string KeyOf(int column) { return "宽度" + std::to_string(column + 1); }

// Whether the value starts with a number (blanks and a sign may come first).
bool StartsWithNumber(const std::string& text)
{
    std::size_t at = text.find_first_not_of(" \t");
    if (at != std::string::npos && (text[at] == '+' || text[at] == '-'))
        ++at;
    // A point may come before the first digit, so "-.5" counts as a number while "-" or "." alone
    // does not.
    if (at != std::string::npos && at < text.size() && text[at] == '.')
        ++at;
    return at != std::string::npos && at < text.size() && text[at] >= '0' && text[at] <= '9';
}

} // namespace

void ApplyStoredListWidths(ListView& list, const char* section)
{
    for (int column = 0; column < list.列表头个数(); ++column) {
        const std::string text = IniRead(SettingsFilePath(), section, KeyOf(column), IniNoRecord);
        if (text == IniNoRecord || !StartsWithNumber(text))
            continue;
        // Rounds to whole pixels: "120.6" gives 121.
        list.Set_I_列表头宽度(column, int(std::lround(Val(text))));
    }
}

// Writes the width of every column, changed or not, so later designed widths give way to these.
void StoreListWidths(const ListView& list, const char* section)
{
    for (int column = 0; column < list.列表头个数(); ++column)
        IniWrite(SettingsFilePath(), section, KeyOf(column), std::to_string(list.I_列表头宽度(column)));
}
