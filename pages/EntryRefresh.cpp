#include "pages/EntryRefresh.h"

#include "core/AppGlobals.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookSchema.h"
#include "core/DateText.h"
#include "core/storage/Recordset.h"
#include "core/ValText.h"
#include "pages/Balances.h"
#include "pages/EntryLoader.h"
#include "pages/PageState.h"

#include <cmath>
#include <exception>

namespace {

// A field by name, or nullptr when the record has no such field.
const FieldValue* FieldOf(const Recordset& record, const std::string& name)
{
    return record.FieldIndex(name) < 0 ? nullptr : &record.Field(name);
}

std::string FieldText(const Recordset& record, const std::string& name)
{
    const FieldValue* value = FieldOf(record, name);
    return value ? value->ToText() : std::string();
}

std::string ModificationTimeText(const Recordset& record)
{
    const FieldValue* value = FieldOf(record, std::string(ColumnType::修改时间));
    if (!value)
        return {};
    if (value->kind() == FieldValue::Kind::DateTime)
        return value->StoredText();
    return FormatIfDateTime(value->ToText());
}

int WholeNumber(const std::string& text)
{
    const double value = std::nearbyint(Val("0" + text));
    return std::fabs(value) < 2147483648.0 ? static_cast<int>(value) : 0;
}

void ApplyCell(EntryRecord& entry, int k, const ColumnRecord& column, const Recordset& record)
{
    const std::string_view type = column.类型;
    if (type == ColumnType::数字 || type == ColumnType::文本 || type == ColumnType::物品) {
        entry.Cells[k] = FieldText(record, column.栏目名);
    } else if (type == ColumnType::客户) {
        entry.Cells[k] = FieldText(record, column.栏目名);
        if (!entry.Cells[k].empty())
            CurrentCustomerId = WholeNumber(entry.Cells[k]);
    } else if (type == ColumnType::日期) {
        entry.Cells[k] = FormatIfDate(FieldText(record, column.栏目名));
    } else if (type == ColumnType::修改时间) {
        entry.修改时间 = ModificationTimeText(record);
    } else if (type == ColumnType::操作员) {
        entry.操作员 = WholeNumber(FieldText(record, std::string(ColumnType::操作员)));
    }
}

bool ChangedRecently(const EntryRecord& entry)
{
    const auto changed = ReadDateTime(entry.修改时间);
    return changed && changed->secsTo(CurrentDateTime()) < EditableSeconds;
}

} // namespace

void ApplyBookRecord(int row, const Recordset& record)
{
    EntryRecord& entry = PageEntries[static_cast<std::size_t>(row)];
    CountInTotals(entry, ColumnAttributes, false);
    entry.状态 = static_cast<std::uint8_t>(WholeNumber(FieldText(record, "状态")));
    entry.RowText.clear();
    for (int k = 2; k <= ColumnCount(); ++k)
        ApplyCell(entry, k, ColumnAttributes[static_cast<std::size_t>(k)], record);
    CountInTotals(entry, ColumnAttributes, true);
    if (entry.操作员 == CurrentUserId && ChangedRecently(entry))
        entry.EditableFlag = FlagTrue;
    const Currency oldBalance = entry.Balance;
    结算余额(row);
    余额改变(row, oldBalance);
}

bool RefreshEntryFromBook(int row)
{
    if (row < 1 || row > EntryCount() || PageEntries[static_cast<std::size_t>(row)].ID == 0)
        return false;
    try {
        const Recordset record = TheBookDatabase().OpenRecordset(
            "select * from " + BookSchema::EntryTableName(CurrentCategoryId) + " where ID=?",
            {FieldValue(PageEntries[static_cast<std::size_t>(row)].ID)});
        if (record.Eof())
            return false;
        ApplyBookRecord(row, record);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
