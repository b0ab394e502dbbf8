#include "pages/RowWrite.h"

#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookSchema.h"
#include "core/storage/JetSql.h"
#include "core/storage/SqlStatement.h"
#include "core/storage/TableDef.h"
#include "pages/Balances.h"
#include "pages/EditingPort.h"
#include "pages/EntryRefresh.h"
#include "pages/PageState.h"
#include "pages/RowCheck.h"
#include "pages/UndoHistory.h"

#include <algorithm>

namespace {

constexpr const char* StatusField = "状态";

// The column whose stored field has this name, or nullptr.
const ColumnRecord* ColumnOfField(const std::string& name, int* index)
{
    for (int k = 2; k <= ColumnCount(); ++k) {
        const ColumnRecord& column = ColumnAttributes[static_cast<std::size_t>(k)];
        if (IsComparedType(column.类型) && SameColumnName(column.栏目名, name)) {
            *index = k;
            return &column;
        }
    }
    return nullptr;
}

// Why the checked update changed no row: the row is gone or deleted, or its
// fields no longer hold what the page showed.
[[noreturn]] void ThrowRefusal(const std::string& table, int id)
{
    SqlStatement read = TheBookDatabase().Prepare("SELECT " + QuoteSqlName(StatusField) + " FROM " + table +
                                                 " WHERE " + QuoteSqlName("ID") + "=?");
    read.Bind(1, FieldValue(id));
    const bool found = read.Step();
    const bool live = found && read.ColumnInteger(0) < EntryStatus::DeletedOffset;
    read.Reset();
    throw RowWriteRefused(id, !live);
}

// The entry is no longer live in the book: it leaves the page, and with it
// the cell editor (its row number now names another entry) and the undo
// history (its steps name rows by number).
void DropEntry(int row)
{
    PagePort().CloseCellEditor();
    EditorDirty = false;
    PageEntries.erase(PageEntries.begin() + row);
    for (int r = row; r <= EntryCount(); ++r)
        PageEntries[static_cast<std::size_t>(r)].RowText.clear();
    SettleBalancesFrom(PageEntries, ColumnAttributes, row);
    try {
        重新计算总计();
    } catch (const std::exception&) {
        // Totals that cannot be summed keep their values.
    }
    ClearUndoHistory();
    FitVerticalScrollToEntries(EntryCount());
}

} // namespace

RowWriteRefused::RowWriteRefused(int id, bool deleted)
    : BookError(deleted ? JetError::RecordDeleted : JetError::WriteConflict,
                deleted ? DeletedElsewhereText : ChangedElsewhereText),
      id_(id), deleted_(deleted)
{
}

RowWriter::RowWriter() : table_(QuoteSqlName(BookSchema::EntryTableName(CurrentCategoryId)))
{
    const TableDef table = TheBookDatabase().GetTableDef(BookSchema::EntryTableName(CurrentCategoryId));
    for (const char* name : {"操作员", "修改时间"})
        if (!table.Find(name))
            missingStamps_.emplace_back(name);
}

bool RowWriter::Keeps(const StoredField& field) const
{
    // A category may keep no operator or time of change: its table is written
    // without them.
    return !IsStampField(field.name) ||
           std::find(missingStamps_.begin(), missingStamps_.end(), field.name) == missingStamps_.end();
}

void RowWriter::Insert(EntryRecord& entry, const std::vector<StoredField>& fields)
{
    std::string names, marks;
    SqlParams values;
    for (const StoredField& field : fields) {
        if (!Keeps(field))
            continue;
        names += (names.empty() ? "" : ",") + QuoteSqlName(field.name);
        marks += marks.empty() ? "?" : ",?";
        values.push_back(field.value);
    }
    BookDatabase& db = TheBookDatabase();
    db.RunSql("INSERT INTO " + table_ + " (" + names + ") VALUES (" + marks + ")", values);
    entry.ID = static_cast<int>(db.LastInsertRowId());
}

void RowWriter::Update(const EntryRecord& entry, const std::vector<StoredField>& fields, const EntryRecord& shown)
{
    std::string sets, checks = " WHERE " + QuoteSqlName("ID") + "=? AND coalesce(" + QuoteSqlName(StatusField) + ",0)=?";
    SqlParams values, checked{FieldValue(entry.ID), FieldValue(static_cast<int>(shown.状态))};
    for (const StoredField& field : fields) {
        if (!Keeps(field))
            continue;
        const std::string name = QuoteSqlName(field.name);
        sets += (sets.empty() ? "" : ",") + name + "=?";
        values.push_back(field.value);
        int k = 0;
        if (const ColumnRecord* column = ColumnOfField(field.name, &k)) {
            checks += " AND " + ComparedFieldSql(column->类型, name) + "=?";
            checked.push_back(ComparedCellValue(column->类型, shown.Cells[k]));
        }
    }
    if (sets.empty())
        return;
    values.insert(values.end(), checked.begin(), checked.end());
    if (TheBookDatabase().RunSql("UPDATE " + table_ + " SET " + sets + checks, values) != 1)
        ThrowRefusal(table_, entry.ID);
}

void RowWriter::WriteWhole(EntryRecord& entry, const EntryRecord& shown)
{
    NormaliseCellsForWrite(entry, ColumnAttributes);
    if (entry.ID == 0) {
        Insert(entry, StoredRowFields(entry, ColumnAttributes));
        return;
    }
    std::vector<StoredField> fields;
    if (entry.状态 != shown.状态)
        fields.push_back({StatusField, FieldValue(static_cast<int>(entry.状态))});
    fields.push_back({std::string(ColumnType::操作员), FieldValue(static_cast<int>(entry.操作员))});
    fields.push_back({std::string(ColumnType::修改时间), ModificationTimeValue(entry.修改时间)});
    for (int k = 2; k <= ColumnCount(); ++k) {
        const ColumnRecord& column = ColumnAttributes[static_cast<std::size_t>(k)];
        if (IsComparedType(column.类型) && !SameStoredValue(column.类型, entry.Cells[k], shown.Cells[k]))
            fields.push_back(*StoredCellField(column, entry.Cells[k]));
    }
    Update(entry, fields, shown);
}

void RowWriter::WriteFields(EntryRecord& entry, const std::vector<StoredField>& fields, const EntryRecord& shown)
{
    if (entry.ID != 0) {
        Update(entry, fields, shown);
        return;
    }
    std::vector<StoredField> row{{StatusField, FieldValue(static_cast<int>(entry.状态))}};
    for (const StoredField& field : fields)
        if (field.name != StatusField)
            row.push_back(field);
    Insert(entry, row);
}

void WriteWholeEntry(EntryRecord& entry, const EntryRecord& shown)
{
    EntryRecord stored = entry;
    RowWriter().WriteWhole(stored, shown);
    entry = std::move(stored);
}

void WriteEntryFields(EntryRecord& entry, const std::vector<StoredField>& fields, const EntryRecord& shown)
{
    RowWriter().WriteFields(entry, fields, shown);
}

void ReportRowWriteFailure(int row, const std::string& title, const std::exception& error)
{
    出错报告::报告(ErrorContext{"480", "帐目" + std::to_string(row), title}, error.what());
}

void TakeBookRowAfterRefusal(const RowWriteRefused& refusal)
{
    ShowMessage(refusal.what(), "提示", MessageIcon::Warning);
    const int row = PageRowOfId(refusal.id());
    if (row != 0) {
        if (refusal.deletedElsewhere() || !RefreshEntryFromBook(row))
            DropEntry(row);
    }
    EditPort().RedrawColumnStrip();
    EditPort().RedrawRows();
}

bool 直接保存帐目(int row, const EntryRecord& shown)
{
    ChangedFlag = true;
    if (row < 1 || row > EntryCount())
        return false;
    EntryRecord& entry = PageEntries[static_cast<std::size_t>(row)];
    try {
        WriteWholeEntry(entry, shown);
        return true;
    } catch (const RowWriteRefused& refusal) {
        TakeBookRowAfterRefusal(refusal);
        return false;
    } catch (const std::exception& error) {
        ReportRowWriteFailure(row, "直接保存帐目", error);
        if (entry.ID != 0)
            RefreshEntryFromBook(row);
        return false;
    }
}

void ShiftEntryStatus(const std::vector<int>& ids, int delta)
{
    // SQLite takes at most 32766 bound values in one statement.
    constexpr std::size_t IdsPerStatement = 30000;
    const std::string sql = TranslateJetSql("update " + JetName(BookSchema::EntryTableName(CurrentCategoryId)) +
                                            " set [状态]=[状态]+? where [ID] in (");
    for (std::size_t start = 0; start < ids.size(); start += IdsPerStatement) {
        const std::size_t end = std::min(ids.size(), start + IdsPerStatement);
        std::string marks;
        SqlParams params{FieldValue(delta)};
        for (std::size_t i = start; i < end; ++i) {
            marks += i == start ? "?" : ",?";
            params.emplace_back(ids[i]);
        }
        TheBookDatabase().RunSql(sql + marks + ")", params);
    }
}
