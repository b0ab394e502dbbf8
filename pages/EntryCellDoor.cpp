#include "pages/EntryCellDoor.h"

#include "core/DateText.h"
#include "core/MessageBoxes.h"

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

} // namespace

EntryCellRefused::EntryCellRefused(const ColumnRecord& column, const std::string& text, CellRefusal why)
    : BookError(JetError::ConversionError, RefusedValueText(column, text, why)), column_(column.栏目名), text_(text),
      why_(why)
{
}

void TakeEntryCell(const ColumnRecord& column, std::string& cell)
{
    if (column.类型 == ColumnType::日期 && IsWrittenDate(cell))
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
    const std::string warning = refusal.why() == CellRefusal::NotADate ? DateCellWarning() : NumberCellWarning();
    ShowMessage(warning + "\r\n\r\n" + refusal.what() + "\r\n\r\n你的修改没有保存。", ProgramTitle,
                MessageIcon::Warning);
}
