#include "pages/RowFields.h"

#include "core/storage/BookError.h"
#include "core/DateText.h"
#include "core/Gbk.h"
#include "core/Utf8Text.h"
#include "core/ValText.h"

#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr std::size_t DateTextSize = 10; // "yyyy-mm-dd"

} // namespace

std::string NormalisedDate(const std::string& cell)
{
    // Today is read only where the cell needs it: the clock's local time
    // costs a time-zone lookup, and a row write normalises every date cell.
    if (CharCount(cell) <= 2) {
        const QDate today = Today();
        const double day = Val(cell);
        if (day >= 1 && day <= 31 && day == std::floor(day)) {
            const QDate date(today.year(), today.month(), static_cast<int>(day));
            if (date.isValid())
                return DateText(date);
        }
        return DateText(today);
    }
    if (const auto date = ReadDate(cell))
        return DateText(*date);
    return DateText(Today());
}

namespace {

// No character is wider in GBK than in UTF-8 (one byte for one, "?" or two
// bytes for two to four), so a cell of at most 200 UTF-8 bytes fits without
// being encoded. Nor is any narrower than in UTF-16 (a byte or two for a
// unit), so a cell of more than 200 UTF-16 units never fits: only the
// beginning of a long cell is encoded.
bool FitsTextField(std::string_view cell)
{
    if (cell.size() <= TextFieldBytes)
        return true;
    const std::string head = CharLeft(cell, TextFieldBytes + 1);
    return head.size() == cell.size() && GbkWidth(head) <= TextFieldBytes;
}

// The longest leading whole characters of the cell that the field holds.
std::string CutToField(std::string_view cell)
{
    return GbkCut(CharLeft(cell, TextFieldBytes), TextFieldBytes);
}

FieldValue MoneyFieldValue(const std::string& cell)
{
    const auto money = ValCurrency(cell);
    if (!money)
        ThrowBookError(JetError::NumericOverflow);
    return FieldValue(*money);
}

} // namespace

void NormaliseCellsForWrite(EntryRecord& entry, const std::vector<ColumnRecord>& columns)
{
    for (int i = 2; i < static_cast<int>(columns.size()); ++i)
        NormaliseCellForWrite(entry, i, columns[static_cast<std::size_t>(i)].类型);
}

void NormaliseCellForWrite(EntryRecord& entry, int column, std::string_view type)
{
    // The cell is read first and written only where it changes: the entry's
    // cells stay in their compact form when nothing needs normalising.
    if (type == ColumnType::日期) {
        // A cell already in the form the book's dates are written in
        // stays as it is.
        const std::string_view cell = std::as_const(entry).Cells.View(column);
        if (cell.size() != DateTextSize || !ReadWrittenDateTime(cell))
            entry.Cells[column] = NormalisedDate(std::string(cell));
    } else if (type == ColumnType::文本 && std::as_const(entry).Cells.View(column).empty())
        entry.Cells[column].assign(1, ' ');  // assign(1, c): GCC 12 warns falsely on = " "
}

bool IsStampField(std::string_view name) { return name == ColumnType::操作员 || name == ColumnType::修改时间; }

FieldValue ModificationTimeValue(const std::string& text)
{
    return FieldValue::DateTimeFromText(text);
}

FieldValue ReferenceFieldValue(std::string_view cell)
{
    const double value = std::nearbyint(Val(cell));
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        ThrowBookError(JetError::NumericOverflow);
    return FieldValue(static_cast<long long>(value));
}

std::string StoredTextOf(std::string_view cell)
{
    if (cell.empty())
        return " ";
    return FitsTextField(cell) ? std::string(cell) : CutToField(cell);
}

void CutToTextField(std::string& cell)
{
    if (!FitsTextField(cell))
        cell = CutToField(cell); // a new string: the long one's memory goes
}

std::string_view TypedTextOf(std::string_view cell) { return cell == " " ? std::string_view() : cell; }

std::optional<StoredField> StoredCellField(const ColumnRecord& column, const std::string& cell)
{
    const std::string_view type = column.类型;
    if (type == ColumnType::数字)
        return StoredField{column.栏目名, MoneyFieldValue(cell)};
    if (type == ColumnType::客户 || type == ColumnType::物品)
        return StoredField{column.栏目名, ReferenceFieldValue(cell)};
    if (type == ColumnType::日期)
        return StoredField{column.栏目名, FieldValue::DateTimeFromText(cell)};
    if (type == ColumnType::文本)
        return StoredField{column.栏目名, FitsTextField(cell) ? FieldValue(cell) : FieldValue(CutToField(cell))};
    return std::nullopt;
}

std::vector<StoredField> StatusFields(const EntryRecord& entry)
{
    return StatusFields(entry, ModificationTimeValue(entry.修改时间));
}

std::vector<StoredField> StatusFields(const EntryRecord& entry, const FieldValue& timeOfChange)
{
    return {{"状态", FieldValue(static_cast<int>(entry.状态))},
            {std::string(ColumnType::操作员), FieldValue(static_cast<int>(entry.操作员))},
            {std::string(ColumnType::修改时间), timeOfChange}};
}

std::vector<StoredField> StoredRowFields(const EntryRecord& entry, const std::vector<ColumnRecord>& columns)
{
    std::vector<StoredField> fields = StatusFields(entry);
    fields.reserve(columns.size() + 2);
    for (int i = 2; i < static_cast<int>(columns.size()); ++i)
        if (auto field = StoredCellField(columns[static_cast<std::size_t>(i)], entry.Cells[i]))
            fields.push_back(std::move(*field));
    return fields;
}
