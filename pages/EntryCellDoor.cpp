#include "pages/EntryCellDoor.h"

#include "core/DateText.h"
#include "core/MessageBoxes.h"
#include "pages/RowFields.h"

namespace {

constexpr std::size_t WrittenDateSize = 10; // "yyyy-mm-dd"

ColumnRecord NamedColumn(std::string_view type, const std::string& name)
{
    ColumnRecord column;
    column.栏目名 = name;
    column.类型 = std::string(type);
    return column;
}

// A date cell in the form the book's dates are read back in needs no closer
// look: the row writer passes many of them.
bool IsWrittenDate(std::string_view cell)
{
    return cell.size() == WrittenDateSize && ReadWrittenDateTime(cell).has_value();
}

// A number as Currency::toText writes it: "0", or an optional "-", a whole
// part without leading zeros and at most four decimals without trailing
// ones. Up to eleven whole digits it lies within the range of a number cell;
// twelve are left to the full check.
bool IsWrittenNumber(std::string_view cell)
{
    constexpr std::size_t WholeDigitsInRange = 11, MostDecimals = 4;
    std::size_t at = !cell.empty() && cell[0] == '-' ? 1 : 0;
    const std::size_t wholeStart = at;
    while (at < cell.size() && cell[at] >= '0' && cell[at] <= '9')
        ++at;
    const std::size_t whole = at - wholeStart;
    if (whole == 0 || whole > WholeDigitsInRange || (whole > 1 && cell[wholeStart] == '0'))
        return false;
    if (at == cell.size())
        return !(wholeStart == 1 && whole == 1 && cell[1] == '0'); // "-0" is written "0"
    if (cell[at] != '.')
        return false;
    const std::size_t decimals = cell.size() - at - 1;
    if (decimals == 0 || decimals > MostDecimals || cell.back() == '0')
        return false;
    for (std::size_t k = at + 1; k < cell.size(); ++k)
        if (cell[k] < '0' || cell[k] > '9')
            return false;
    return true;
}

} // namespace

bool CellAsStored(const ColumnRecord& column, std::string_view cell)
{
    if (column.类型 == ColumnType::数字)
        return cell.empty() || IsWrittenNumber(cell);
    if (column.类型 == ColumnType::日期)
        return IsWrittenDate(cell);
    if (column.类型 == ColumnType::文本) // no character is wider in GBK than in UTF-8
        return cell.size() <= static_cast<std::size_t>(TextFieldBytes);
    return true;
}

EntryCellRefused::EntryCellRefused(const ColumnRecord& column, const std::string& text, CellRefusal why)
    : BookError(JetError::ConversionError, RefusedValueText(column, text, why)), column_(column.栏目名), text_(text),
      why_(why)
{
}

void TakeEntryCell(const ColumnRecord& column, std::string& cell)
{
    if (CellAsStored(column, cell))
        return;
    std::string taken = cell;
    const CellRefusal why = TakeArrivingValue(taken, column.类型);
    if (why != CellRefusal::None)
        throw EntryCellRefused(column, cell, why);
    if (taken != cell)
        cell = std::move(taken);
}

void AdmitEntryField(std::string_view type, const std::string& name, FieldValue& value)
{
    if (value.IsNull() || (type == ColumnType::日期 && value.kind() == FieldValue::Kind::DateTime))
        return;
    if (type != ColumnType::数字 && type != ColumnType::日期 && type != ColumnType::文本)
        return;
    std::string text = value.ToText();
    const std::string before = text;
    TakeEntryCell(NamedColumn(type, name), text);
    if (type == ColumnType::文本 && text != before)
        value = FieldValue(text);
    else if (type == ColumnType::数字 && value.kind() != FieldValue::Kind::Money)
        value = FieldValue(text.empty() ? Currency() : Currency::parse(text).value_or(Currency()));
}

void TellRefusedCell(const EntryCellRefused& refusal)
{
    // Nobody typed a formula's result: it is told as the formula's, not as
    // a character the cell refuses.
    const std::string warning = refusal.why() == CellRefusal::FormulaBeyondRange ? std::string("警告！")
                                : refusal.why() == CellRefusal::NotADate         ? DateCellWarning()
                                                                                 : NumberCellWarning();
    ShowMessage(warning + "\r\n\r\n" + refusal.what() + "\r\n\r\n你的修改没有保存。", ProgramTitle,
                MessageIcon::Warning);
}
