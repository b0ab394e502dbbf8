#include "pages/EntryRefresh.h"

#include "core/AppGlobals.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookSchema.h"
#include "core/DateText.h"
#include "core/storage/Recordset.h"
#include "core/storage/SqlStatement.h"
#include "core/storage/TableDef.h"
#include "core/storage/JetTypes.h"

#include <sqlite3.h>
#include "core/ValText.h"
#include "pages/Balances.h"
#include "pages/EditingPort.h"
#include "pages/EntryLoader.h"
#include "pages/PageOrder.h"
#include "pages/PageState.h"
#include "pages/RowCheck.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string_view>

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

// The text a stored column's field shows as on the page.
std::string CellTextOf(const Recordset& record, const ColumnRecord& column)
{
    if (column.类型 == ColumnType::日期)
        return FormatIfDate(FieldText(record, column.栏目名));
    return FieldText(record, column.栏目名);
}

void ApplyCell(EntryRecord& entry, int k, const ColumnRecord& column, const Recordset& record)
{
    const std::string_view type = column.类型;
    if (IsComparedType(type)) {
        entry.Cells[k] = CellTextOf(record, column);
        if (type == ColumnType::客户 && !entry.Cells[k].empty())
            CurrentCustomerId = WholeNumber(entry.Cells[k]);
    } else if (type == ColumnType::修改时间) {
        entry.修改时间 = ModificationTimeText(record);
    } else if (type == ColumnType::操作员) {
        entry.操作员 = WholeNumber(FieldText(record, std::string(ColumnType::操作员)));
    }
}

// Times that read as dates are compared as date-times; any other (an empty
// one, say) as text.
bool TimesDiffer(const std::string& pageTime, const std::string& bookTime)
{
    const auto page = ReadDateTime(pageTime);
    const auto book = ReadDateTime(bookTime);
    if (page && book)
        return *page != *book;
    return pageTime != bookTime;
}

bool ChangedRecently(const EntryRecord& entry)
{
    const auto changed = ReadDateTime(entry.修改时间);
    return changed && changed->secsTo(CurrentDateTime()) < EditableSeconds;
}

bool IsStoredText(const SqlStatement& statement, int index)
{
    return sqlite3_column_type(statement.handle(), index) == SQLITE_TEXT;
}

// Whether the time of change stored in the statement's field `index` (-1:
// none) differs from the page's; a time stored as text, as the program
// writes it, is compared where the statement holds it.
bool TimeDiffers(const SqlStatement& statement, int index, const std::string& pageTime)
{
    if (index >= 0 && IsStoredText(statement, index) && statement.ColumnText(index) == pageTime)
        return false;
    const std::string time = index >= 0 ? statement.Column(index, 0).ToText() : std::string();
    return time != pageTime && TimesDiffer(pageTime, time);
}

// Whether the statement's field `index` holds what a cell of a column of
// this type shows; a date or text stored as text is compared where the
// statement holds it.
bool FieldMatchesCell(const SqlStatement& statement, int index, std::string_view type, std::string_view cell)
{
    if ((type == ColumnType::日期 || type == ColumnType::文本) && IsStoredText(statement, index))
        return StoredTextMatchesCell(type, statement.ColumnText(index), cell);
    return StoredMatchesCell(type, statement.Column(index, type == ColumnType::数字 ? DaoType::Currency : 0), cell);
}

std::string_view ResultName(sqlite3_stmt* handle, int index)
{
    const char* name = sqlite3_column_name(handle, index);
    return name ? name : "";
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
    entry.RefreshedAt = ++OutsideChangeCount;
    if (entry.操作员 == CurrentUserId && ChangedRecently(entry))
        entry.EditableFlag = FlagTrue;
    const Currency oldBalance = entry.Balance;
    结算余额(row);
    余额改变(row, oldBalance);
    // An editor opened on the entry shows what the book holds now, or its
    // typed text is checked against it from now on.
    EditPort().CellEditorEntryRefreshed(row);
}

bool BookRowComparison::FoundFor(const SqlStatement& statement) const
{
    const int count = statement.ColumnCount();
    if (static_cast<std::size_t>(count) != resultNames_.size() ||
        static_cast<std::size_t>(std::max(ColumnCount() - 1, 0)) != pageColumns_.size())
        return false;
    for (int i = 0; i < count; ++i)
        if (ResultName(statement.handle(), i) != resultNames_[static_cast<std::size_t>(i)])
            return false;
    for (std::size_t k = 2; k < ColumnAttributes.size(); ++k) {
        const auto& [name, type] = pageColumns_[k - 2];
        if (ColumnAttributes[k].栏目名 != name || ColumnAttributes[k].类型 != type)
            return false;
    }
    return true;
}

void BookRowComparison::FindFields(const SqlStatement& statement)
{
    if (FoundFor(statement))
        return;
    *this = BookRowComparison();
    sqlite3_stmt* handle = statement.handle();
    for (int k = 2; k <= ColumnCount(); ++k) {
        const ColumnRecord& column = ColumnAttributes[static_cast<std::size_t>(k)];
        pageColumns_.emplace_back(column.栏目名, column.类型);
    }
    for (int i = 0, n = statement.ColumnCount(); i < n; ++i) {
        const std::string_view name = ResultName(handle, i);
        resultNames_.emplace_back(name);
        if (SameName(name, "ID"))
            id_ = i;
        else if (SameName(name, "状态"))
            status_ = i;
        else if (SameName(name, ColumnType::操作员))
            operator_ = i;
        else if (SameName(name, ColumnType::修改时间))
            time_ = i;
        for (int k = 2; k <= ColumnCount(); ++k) {
            const ColumnRecord& column = ColumnAttributes[static_cast<std::size_t>(k)];
            if (IsComparedType(column.类型) && SameName(name, column.栏目名))
                columns_.push_back({k, i});
        }
    }
}

bool BookRowComparison::Differs(const SqlStatement& statement, const EntryRecord& entry) const
{
    if (status_ >= 0 && statement.ColumnInteger(status_) != entry.状态)
        return true;
    if (operator_ >= 0 && statement.ColumnInteger(operator_) != entry.操作员)
        return true;
    if (TimeDiffers(statement, time_, entry.修改时间))
        return true;
    for (const auto& [k, index] : columns_)
        if (!FieldMatchesCell(statement, index, ColumnAttributes[static_cast<std::size_t>(k)].类型, entry.Cells.View(k)))
            return true;
    return false;
}

bool RefreshEntryFromBook(int row)
{
    if (row < 1 || row > EntryCount() || PageEntries[static_cast<std::size_t>(row)].ID == 0)
        return false;
    const std::int32_t id = PageEntries[static_cast<std::size_t>(row)].ID;
    try {
        // The book's count of content moves comes with the row, read at the
        // same moment: another computer may have moved entries through the
        // row since the page last looked (while a refusal's box was up, say),
        // and the row would then bring in another entry, one the page may
        // show on another row already.
        const Recordset record = Recordset::Open(
            TheBookDatabase(),
            "SELECT CAST(" + PageOrderValueSql() + " AS INTEGER),* FROM " + QuoteSqlName(BookSchema::EntryTableName(CurrentCategoryId)) +
                " WHERE \"ID\"=?",
            {FieldValue(PageOrderKey()), FieldValue(id)});
        if (record.Eof())
            return false;
        CatchUpWithBookOrder(record.Field(0).ToInteger());
        if (PageRowMovedElsewhere(id))
            return false;
        ApplyBookRecord(row, record);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
