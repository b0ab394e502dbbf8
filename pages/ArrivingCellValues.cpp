/*
 * Checks a text against the type of the column it lands in, turns an accepted one into the form
 * the cell holds, and words the refusals. TakeArrivingValue makes the decision and shows nothing;
 * TakeValueForCell applies it to a single cell and tells the user, while RefusedCellLines and
 * CutCellLines turn lists gathered by the caller into lines for one message. Number texts go
 * through PlainNumber for their spelling and then through Currency for rounding and range.
 */
#include "pages/ArrivingCellValues.h"

#include "core/MessageBoxes.h"
#include "core/TrimBlanks.h"
#include "core/Utf8Text.h"
#include "pages/DateCellText.h"
#include "pages/RowFields.h"

#include <optional>

namespace {

// The cells named in a refusal; the rest are counted.
constexpr std::size_t RefusedCellsNamed = 5;
// Values longer than this are shown cut, with "…".
constexpr int RefusedTextShown = 20;

// A plain number in ASCII ("－１２。５" gives "-12.5"): digits or full-width
// digits, at most one "." or "。", a "-" or "－" only in front, at least one
// digit; nullopt for any other text.
std::optional<std::string> PlainNumber(std::string_view text)
{
    std::string ascii;
    ascii.reserve(text.size());
    bool point = false, digit = false;
    for (std::size_t pos = 0; pos < text.size();) {
        // Taken before Utf8Next moves `pos` on, so that a minus counts as leading just at the
        // first character: "-5" passes, "5-" and "--5" do not.
        const bool first = pos == 0;
        const char32_t c = Utf8Next(text, pos);
        if (c >= U'0' && c <= U'9') {
            ascii += static_cast<char>(c);
            digit = true;
        } else if (c >= U'０' && c <= U'９') {
            ascii += static_cast<char>('0' + (c - U'０'));
            digit = true;
        } else if ((c == U'.' || c == U'。') && !point) {
            ascii += '.';
            point = true;
        } else if ((c == U'-' || c == U'－') && first) {
            ascii += '-';
        } else {
            return std::nullopt;
        }
    }
    // Catches "-" and ".", which the loop lets through.
    if (!digit)
        return std::nullopt;
    return ascii;
}

CellRefusal TakeNumber(std::string& value)
{
    const std::string_view trimmed = TrimWhiteSpace(value);
    if (trimmed.empty()) {
        value.clear();
        return CellRefusal::None;
    }
    const std::optional<std::string> plain = PlainNumber(trimmed);
    if (!plain)
        return CellRefusal::NotANumber;
    const std::optional<Currency> money = Currency::parse(*plain);
    // The spelling has already passed, so a failed parse counts as beyond the range too. Both
    // limits are included: 999,999,999,999 is taken, 1,000,000,000,000 is refused.
    if (!money || *money > LargestCellNumber || *money < -LargestCellNumber)
        return CellRefusal::BeyondNumberRange;
    // Storing the money's own text gives "１２" and " 12 " the same cell.
    value = money->toText();
    return CellRefusal::None;
}

// A value as the lines show it: cut, with "…", past 20 characters.
std::string ShownValue(std::string_view value)
{
    return CharCount(value) > RefusedTextShown ? CharLeft(value, RefusedTextShown) + "…" : std::string(value);
}

std::string CellPlace(const RefusedCell& cell) { return "第 " + std::to_string(cell.entry) + " 条帐目的"; }

std::string RefusedCellLine(const RefusedCell& cell, const std::vector<ColumnRecord>& columns)
{
    // The column number is used unchecked, so it must be an index into `columns`.
    return CellPlace(cell) + RefusedValueText(columns[static_cast<std::size_t>(cell.column)], cell.text, cell.why);
}

std::string CutCellLine(const RefusedCell& cell, const std::vector<ColumnRecord>& columns)
{
    return CellPlace(cell) + "［" + columns[static_cast<std::size_t>(cell.column)].栏目名 + "］：“" + ShownValue(cell.text)
        + "”";
}

// One line per cell for the first five cells, then "……" when there are more.
template <typename Line>
std::string CellLines(const std::vector<RefusedCell>& cells, const std::vector<ColumnRecord>& columns, Line line)
{
    std::string lines;
    // Each line starts with its own break, so the result can be put straight after a heading, and
    // an empty list gives an empty text.
    for (std::size_t i = 0; i < cells.size() && i < RefusedCellsNamed; ++i)
        lines += "\r\n" + line(cells[i], columns);
    if (cells.size() > RefusedCellsNamed)
        lines += "\r\n……";
    return lines;
}

} // namespace

CellRefusal TakeArrivingValue(std::string& value, std::string_view columnType)
{
    if (columnType == ColumnType::数字)
        return TakeNumber(value);
    if (columnType == ColumnType::日期)
        return IsStorableDateText(value) ? CellRefusal::None : CellRefusal::NotADate;
    // A cut is no refusal and the result does not tell of it; a caller that reports cut cells has
    // to compare the value with what it passed in.
    if (columnType == ColumnType::文本)
        CutToTextField(value);
    return CellRefusal::None;
}

std::string NumberCellWarning()
{
    return "警告！\r\n\r\n    　　本栏目是数字类型，只允许输入数字。\r\n\r\n当然还有与数字相关的【. -】字符";
}

std::string DateCellWarning()
{
    return "警告！\r\n\r\n    　　本栏目是日期类型，只允许输入数字。\r\n\r\n当然还有与日期相关的【-】字符";
}

std::string RefusedValueText(const ColumnRecord& column, std::string_view value, CellRefusal why)
{
    const std::string text = ShownValue(value);
    const std::string where = "［" + column.栏目名 + "］：";
    switch (why) {
    case CellRefusal::NotANumber:
        return where + "“" + text + "”不是数字";
    case CellRefusal::BeyondNumberRange:
        return where + "“" + text + "”超出了数字的范围（±999,999,999,999）";
    case CellRefusal::NotADate:
        return where + "“" + text + "”不是日期";
    case CellRefusal::FormulaBeyondRange:
        return "［" + column.栏目名 + "］栏目的计算公式算出了“" + text + "”，超出了数字的范围（±999,999,999,999）";
    // NoSuchName ends up here, and a column that is not a customer column is taken for a goods
    // column. None would land here too, so call this for refusals only.
    default:
        return where + "没有“" + text + "”这个" + (column.类型 == ColumnType::客户 ? "客户" : "物品");
    }
}

bool TakeValueForCell(const ColumnRecord& column, std::string& value, const std::string& cell)
{
    // Comes before the checks, so a text already in the cell passes even if they would refuse it.
    if (value == cell)
        return true;
    if (RefuseUnstorableDate(column, value, cell))
        return false;
    // The check works on a copy, so the message and the caller still have the text as it was
    // given.
    std::string taken = value;
    const CellRefusal why = TakeArrivingValue(taken, column.类型);
    if (why != CellRefusal::None) {
        ShowMessage(NumberCellWarning() + "\r\n\r\n" + RefusedValueText(column, value, why), ProgramTitle,
                    MessageIcon::Warning);
        return false;
    }
    value = std::move(taken);
    return true;
}

std::string RefusedCellLines(const std::vector<RefusedCell>& refused, const std::vector<ColumnRecord>& columns)
{
    return CellLines(refused, columns, RefusedCellLine);
}

std::string CutCellLines(const std::vector<RefusedCell>& cut, const std::vector<ColumnRecord>& columns)
{
    return CellLines(cut, columns, CutCellLine);
}
