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
#include <iterator>
#include <utility>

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
    std::vector<const StoredField*> kept;
    kept.reserve(fields.size());
    for (const StoredField& field : fields)
        if (Keeps(field))
            kept.push_back(&field);
    // The rows of one command add the same fields: one statement serves them.
    const bool same = insert_ && insertNames_.size() == kept.size() &&
                      std::equal(kept.begin(), kept.end(), insertNames_.begin(),
                                 [](const StoredField* field, const std::string& name) { return field->name == name; });
    if (!same) {
        std::string names, marks;
        insertNames_.clear();
        for (const StoredField* field : kept) {
            names.append(names.empty() ? "" : ",").append(QuoteSqlName(field->name));
            marks.append(marks.empty() ? "?" : ",?");
            insertNames_.push_back(field->name);
        }
        insert_.reset();
        insert_.emplace(TheBookDatabase().Prepare("INSERT INTO " + table_ + " (" + names + ") VALUES (" + marks + ")"));
    }
    int position = 1;
    for (const StoredField* field : kept)
        insert_->Bind(position++, field->value);
    insert_->Run();
    insert_->Reset();
    entry.ID = static_cast<int>(TheBookDatabase().LastInsertRowId());
}

namespace {

// A written field as a key: its column number, or -1, -2, -3 for 状态, the
// operator and the time of change; 0 for a name that is none of these.
int FieldKey(const RowWriter::Change& change)
{
    if (change.column != 0)
        return change.column;
    if (change.field.name == StatusField)
        return -1;
    if (change.field.name == ColumnType::操作员)
        return -2;
    return change.field.name == ColumnType::修改时间 ? -3 : 0;
}

} // namespace

SqlStatement& RowWriter::UpdateOf(const std::vector<Change>& changes)
{
    std::vector<int> key;
    key.reserve(changes.size());
    for (const Change& change : changes)
        key.push_back(FieldKey(change));
    const auto found = updates_.find(key);
    if (found != updates_.end())
        return found->second;
    std::string sets, checks = " WHERE \"ID\"=? AND coalesce(" + QuoteSqlName(StatusField) + ",0)=?";
    for (const Change& change : changes) {
        const std::string name = QuoteSqlName(change.field.name);
        sets.append(sets.empty() ? "" : ",").append(name).append("=?");
        if (change.column != 0)
            checks.append(" AND ")
                .append(ComparedFieldSql(ColumnAttributes[static_cast<std::size_t>(change.column)].类型, name))
                .append("=?");
    }
    SqlStatement update = TheBookDatabase().Prepare("UPDATE " + table_ + " SET " + sets + checks);
    // A field of another name is written by its own statement, kept apart.
    if (std::find(key.begin(), key.end(), 0) != key.end())
        key.assign(1, static_cast<int>(updates_.size()) + 1000000);
    return updates_.emplace(std::move(key), std::move(update)).first->second;
}

void RowWriter::Update(const EntryRecord& entry, std::vector<Change>& changes, const EntryRecord& shown)
{
    changes.erase(std::remove_if(changes.begin(), changes.end(), [this](const Change& change) { return !Keeps(change.field); }),
                  changes.end());
    if (changes.empty())
        return;
    SqlStatement& update = UpdateOf(changes);
    int position = 1;
    for (const Change& change : changes)
        update.Bind(position++, change.field.value);
    update.Bind(position++, FieldValue(entry.ID));
    update.Bind(position++, FieldValue(static_cast<int>(shown.状态)));
    for (const Change& change : changes)
        if (change.column != 0)
            update.Bind(position++, change.shown);
    update.Run();
    update.Reset();
    if (TheBookDatabase().Changes() != 1)
        ThrowRefusal(table_, entry.ID);
}

void RowWriter::WriteWhole(EntryRecord& entry, const EntryRecord& shown)
{
    NormaliseCellsForWrite(entry, ColumnAttributes);
    if (entry.ID == 0) {
        Insert(entry, StoredRowFields(entry, ColumnAttributes));
        return;
    }
    std::vector<Change> changes;
    for (StoredField& field : StatusFields(entry))
        if (field.name != StatusField || entry.状态 != shown.状态)
            changes.push_back({std::move(field), 0, {}});
    const CellTexts& cells = std::as_const(entry).Cells; // read only: the entry's cells stay compact
    for (int k = 2; k <= ColumnCount(); ++k) {
        const ColumnRecord& column = ColumnAttributes[static_cast<std::size_t>(k)];
        if (!IsComparedType(column.类型) || cells.View(k) == shown.Cells.View(k))
            continue;
        FieldValue before = ComparedCellValue(column.类型, shown.Cells[k]);
        FieldValue after = ComparedCellValue(column.类型, cells[k]);
        if (after == before)
            continue;
        // A number's compared value is the value its field stores.
        if (after.IsNull() || column.类型 == ColumnType::日期 || column.类型 == ColumnType::文本)
            after = StoredCellField(column, cells[k])->value;
        changes.push_back({{column.栏目名, std::move(after)}, k, std::move(before)});
    }
    Update(entry, changes, shown);
}

void RowWriter::WriteFields(EntryRecord& entry, const std::vector<StoredField>& fields, const EntryRecord& shown)
{
    if (entry.ID != 0) {
        std::vector<Change> changes;
        for (const StoredField& field : fields) {
            int k = 0;
            const ColumnRecord* column = ColumnOfField(field.name, &k);
            changes.push_back({field, column ? k : 0, column ? ComparedCellValue(column->类型, shown.Cells[k]) : FieldValue()});
        }
        Update(entry, changes, shown);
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
