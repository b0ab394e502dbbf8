/*
 * Moves the print settings between the settings file and two plain structs. Reading passes through
 * Stored, which keeps a missing key apart from a stored text, and numbers go on through
 * StoredNumber. Writing uses the same section and key names, so a key renamed on one side must be
 * renamed on the other.
 */
#include "reporting/PrintLayoutSettings.h"

#include "core/SettingsFile.h"
#include "core/ValText.h"

#include <climits>
#include <cmath>

namespace {

std::optional<std::string> Stored(const std::string& file, const char* key)
{
    // IniNoRecord is handed over as the default, so getting it back means the key has no record.
    std::string text = IniRead(file, PrintSection, key, IniNoRecord);
    if (text == IniNoRecord)
        return std::nullopt;
    return text;
}

std::optional<int> StoredInteger(const std::string& file, const char* key)
{
    const std::optional<std::string> text = Stored(file, key);
    if (!text)
        return std::nullopt;
    return StoredNumber(*text);
}

} // namespace

int StoredNumber(std::string_view text)
{
    const double value = std::nearbyint(Val(text));
    // The negated comparisons also catch NaN, for which every ordering test is false. The two
    // limits themselves give 0 as well, and the cast below only sees values an int can hold.
    if (!(value > INT_MIN) || !(value < INT_MAX))
        return 0;
    return static_cast<int>(value);
}

StoredPrintSettings ReadPrintSettings(const std::string& file)
{
    StoredPrintSettings stored;
    stored.footer = Stored(file, "附加信息");
    // An empty footer counts as not set.
    if (stored.footer && stored.footer->empty())
        stored.footer.reset();
    stored.scale = StoredInteger(file, "打印比例");
    stored.offsetLeft = StoredInteger(file, "左右偏向");
    stored.offsetTop = StoredInteger(file, "上下偏向");
    stored.copies = StoredInteger(file, "打印份数");
    // Only the exact text "True" sets the flag; a missing key compares unequal and gives false.
    // The two orientation flags are read independently, so both may be false.
    stored.portrait = Stored(file, "纸张纵向") == std::optional<std::string>("True");
    stored.landscape = Stored(file, "纸张横向") == std::optional<std::string>("True");
    stored.lineSpacing = StoredInteger(file, "行距");
    // Zero or less would leave the lines without height, so such a value counts as not set.
    if (stored.lineSpacing && *stored.lineSpacing <= 0)
        stored.lineSpacing.reset();
    stored.linesLeftFree = StoredInteger(file, "行数减少").value_or(0);
    return stored;
}

void WritePrintSettings(const std::string& file, const PrintSettingsValues& values)
{
    // These spellings must match the "True" that ReadPrintSettings compares with.
    auto flag = [](bool on) { return on ? "True" : "False"; };
    IniWrite(file, PrintSection, "附加信息", values.footer);
    IniWrite(file, PrintSection, "打印比例", std::to_string(values.scale));
    IniWrite(file, PrintSection, "左右偏向", std::to_string(values.offsetLeft));
    IniWrite(file, PrintSection, "上下偏向", std::to_string(values.offsetTop));
    IniWrite(file, PrintSection, "打印份数", std::to_string(values.copies));
    IniWrite(file, PrintSection, "纸张纵向", flag(values.portrait));
    IniWrite(file, PrintSection, "纸张横向", flag(values.landscape));
    IniWrite(file, PrintSection, "行距", std::to_string(values.lineSpacing));
    IniWrite(file, PrintSection, "行数减少", std::to_string(values.linesLeftFree));
}
