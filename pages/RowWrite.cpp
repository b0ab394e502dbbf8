#include "pages/RowWrite.h"

#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookSchema.h"
#include "core/storage/JetSql.h"
#include "core/storage/SqlStatement.h"
#include "core/storage/TableDef.h"
#include "core/storage/Transaction.h"
#include "core/ValText.h"
#include "pages/Balances.h"
#include "pages/CellCommit.h"
#include "pages/ColumnMark.h"
#include "pages/DeletedCategory.h"
#include "pages/EditingPort.h"
#include "pages/EntryCellDoor.h"
#include "pages/EntryLock.h"
#include "pages/EntryRefresh.h"
#include "pages/OrderChanges.h"
#include "pages/PageOrder.h"
#include "pages/PageState.h"
#include "pages/PageSync.h"
#include "pages/ReferenceNotFound.h"
#include "pages/RowCheck.h"
#include "pages/RowFields.h"
#include "pages/UndoHistory.h"
#include "pages/WriteFailure.h"

#include <sqlite3.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <utility>

namespace {

constexpr const char* StatusField = "状态";
// The keys of 状态 and the stamps among the written and checked fields
// (column numbers start at 1).
constexpr int StatusKey = -1, OperatorKey = -2, TimeKey = -3;
std::string_view StampOfKey(int key) { return key == OperatorKey ? ColumnType::操作员 : ColumnType::修改时间; }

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

// Whether some column of the page names the field: a field no column names
// (one added elsewhere by a program that keeps no count of column changes)
// would stay behind when contents move through the rows.
bool PageNamesField(const std::string& name)
{
    if (SameColumnName(name, "ID") || SameColumnName(name, StatusField) || IsStampField(name))
        return true;
    for (int k = 2; k <= ColumnCount(); ++k)
        if (SameColumnName(ColumnAttributes[static_cast<std::size_t>(k)].栏目名, name))
            return true;
    return false;
}

// Why the checked update changed no row: the row is gone or deleted, its
// fields no longer hold what the page showed, or (`moved`) another computer
// moved contents through it since the page was read. A row expected deleted
// (an entry brought back) that is not as expected was changed. A moved row
// that is deleted now may have passed its entry on to another row before
// (an insert taken back deletes the last row of those it moved): that is a
// move, after which the page is read again and finds the entry if it lives.
// For an entry's own change (`own`), a live row whose status, as the book
// holds it, protects the entry from the write is told as protected: a
// change elsewhere that protected it is what the user needs to know.
[[noreturn]] void ThrowRefusal(const std::string& table, int id, bool expectedDeleted, bool moved = false,
                               std::optional<EntryWrite> own = std::nullopt)
{
    if (moved)
        throw RowWriteRefused(id, RowWriteRefused::Reason::Reordered);
    SqlStatement read = TheBookDatabase().Prepare("SELECT coalesce(" + QuoteSqlName(StatusField) + ",0) FROM " +
                                                 table + " WHERE " + QuoteSqlName("ID") + "=?");
    read.Bind(1, FieldValue(id));
    const bool found = read.Step();
    const int status = found ? static_cast<int>(read.ColumnInteger(0)) : 0;
    const bool live = found && status < EntryStatus::DeletedOffset;
    read.Reset();
    if (live && own && EntryLockRefuses(status, *own))
        throw RowWriteRefused::Protected(id, status);
    throw RowWriteRefused(id, !live && !expectedDeleted ? RowWriteRefused::Reason::Deleted
                                                        : RowWriteRefused::Reason::Changed);
}

// What an entry's own change does to its row: a change of a column field
// changes its cells; else only its status and stamps change.
EntryWrite EntryWriteOf(const std::vector<RowWriter::Change>& changes)
{
    const bool cells = std::any_of(changes.begin(), changes.end(),
                                   [](const RowWriter::Change& change) { return change.column != 0; });
    return cells ? EntryWrite::Cells : EntryWrite::Status;
}

// The entry is no longer live in the book: it leaves the page, and with it
// the cell editor (its row number now names another entry) and the undo
// history (its steps name rows by number).
void DropEntry(int row)
{
    CellEditorClosed(EditorClosing::PageChanged);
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

const char* RefusalText(RowWriteRefused::Reason reason)
{
    switch (reason) {
    case RowWriteRefused::Reason::Deleted: return DeletedElsewhereText;
    case RowWriteRefused::Reason::ColumnsChanged: return ColumnsChangedElsewhereText;
    case RowWriteRefused::Reason::Reordered: return MovedElsewhereText;
    case RowWriteRefused::Reason::AddedElsewhere: return AddedElsewhereText;
    case RowWriteRefused::Reason::CategoryDeleted: return CategoryDeletedWriteText;
    default: return ChangedElsewhereText;
    }
}

// The fields of the current category's entry table. A table that went with
// its category (deleted elsewhere) refuses the write.
TableDef PageTableDef()
{
    try {
        return TheBookDatabase().GetTableDef(BookSchema::EntryTableName(CurrentCategoryId));
    } catch (const BookError&) {
        HoldPageCategory();
        throw;
    }
}

// A carried cell's field (contents moving through the rows): what the row it
// came from stored, as the page read it. An empty cell is an empty field, as
// it was read, not the 0, blank or today that an empty cell the user writes
// stores.
FieldValue CarriedCellValue(const ColumnRecord& column, const std::string& cell)
{
    return cell.empty() ? FieldValue() : StoredCellField(column, cell)->value;
}

// The fields of carried contents stored into a new row.
std::vector<StoredField> CarriedRowFields(const EntryRecord& entry)
{
    std::vector<StoredField> fields = StatusFields(entry);
    for (int k = 2; k <= ColumnCount(); ++k) {
        const ColumnRecord& column = ColumnAttributes[static_cast<std::size_t>(k)];
        if (IsComparedType(column.类型))
            fields.push_back({column.栏目名, CarriedCellValue(column, entry.Cells[k])});
    }
    return fields;
}

} // namespace

RowWriteRefused::RowWriteRefused(int id, Reason reason) : RowWriteRefused(id, reason, RefusalText(reason)) {}

RowWriteRefused::RowWriteRefused(int id, Reason reason, const std::string& text)
    : BookError(reason == Reason::Deleted ? JetError::RecordDeleted : JetError::WriteConflict, text), id_(id),
      reason_(reason)
{
}

RowWriteRefused RowWriteRefused::Protected(int id, int status)
{
    return RowWriteRefused(id, Reason::Protected, ProtectedEntryMessage(status));
}

RowWriter::RowWriter() : table_(QuoteSqlName(BookSchema::EntryTableName(CurrentCategoryId)))
{
    const TableDef table = PageTableDef();
    for (const char* name : {"操作员", "修改时间"})
        if (!table.Find(name))
            missingStamps_.emplace_back(name);
    unnamedField_ = std::any_of(table.fields.begin(), table.fields.end(),
                                [](const FieldDef& field) { return !PageNamesField(field.name); });
}

template <typename Write>
void RowWriter::Holding(Write&& write)
{
    // Within one transaction the book's columns, once found as the page's,
    // cannot change: no other computer writes meanwhile.
    BookDatabase& db = TheBookDatabase();
    if (sqlite3_get_autocommit(db.handle()) == 0) {
        if (!columnsHeld_)
            HoldPageColumns();
        columnsHeld_ = true;
        write();
        return;
    }
    // A lone write: the check and the write in one transaction of their own,
    // so no column change falls between them.
    Transaction transaction(db);
    HoldPageColumns();
    write();
    // The order and the columns found within this transaction hold only until it ends.
    orderConfirmed_ = false;
    columnsHeld_ = false;
    transaction.Commit();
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
    Holding([&] {
        InsertHeld(entry, fields);
    });
}

void RowWriter::AddAll(std::vector<EntryRecord>& entries, std::size_t first)
{
    if (first >= entries.size())
        return;
    Holding([&] {
        for (std::size_t i = first; i < entries.size(); ++i) {
            EntryRecord& entry = entries[i];
            TakeWrittenCells(entry, entry, Rewrite::Changes, nullptr);
            InsertHeld(entry, StoredRowFields(entry, ColumnAttributes));
        }
    });
}

void RowWriter::InsertHeld(EntryRecord& entry, const std::vector<StoredField>& fields)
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
    // The fields outlive the run: their texts are bound without copies.
    int position = 1;
    for (const StoredField* field : kept)
        insert_->BindKept(position++, field->value);
    insert_->Run();
    insert_->Reset();
    entry.ID = static_cast<int>(TheBookDatabase().LastInsertRowId());
    NoteOrderChange(OrderChange::Added, entry.ID);
}

namespace {

// A written field as a key: its column number, or the key of 状态, the
// operator or the time of change; 0 for a name that is none of these.
int FieldKey(const RowWriter::Change& change)
{
    if (change.column != 0)
        return change.column;
    if (change.field.name == StatusField)
        return StatusKey;
    if (change.field.name == ColumnType::操作员)
        return OperatorKey;
    return change.field.name == ColumnType::修改时间 ? TimeKey : 0;
}

// The condition of a checked field, with what the page showed bound as
// parameter number `parameter` (the next after those before it).
std::string CheckSql(int key, int parameter)
{
    if (key == OperatorKey || key == TimeKey)
        return StampCheckSql(StampOfKey(key), QuoteSqlName(std::string(StampOfKey(key))));
    const ColumnRecord& column = ColumnAttributes[static_cast<std::size_t>(key)];
    return ComparedFieldCheckSql(column.类型, QuoteSqlName(column.栏目名), parameter);
}

} // namespace

SqlStatement& RowWriter::UpdateOf(const std::vector<Change>& changes, const std::vector<Check>& checks, bool checkOrder)
{
    // The key is built in the writer's own vector: a command's rows look up
    // their statement without an allocation each.
    std::vector<int>& key = updateKey_;
    key.clear();
    for (const Change& change : changes)
        key.push_back(FieldKey(change));
    const bool otherName = std::find(key.begin(), key.end(), 0) != key.end();
    // The checked columns follow, after a mark of whether the order is checked.
    key.push_back(std::numeric_limits<int>::min() + (checkOrder ? 1 : 0));
    for (const Check& check : checks)
        key.push_back(check.column);
    if (!otherName) {
        // The rows of a command mostly write the same fields as the row before.
        if (lastUpdate_ && key == lastUpdateKey_)
            return *lastUpdate_;
        const auto found = updates_.find(key);
        if (found != updates_.end()) {
            lastUpdateKey_ = key;
            lastUpdate_ = &found->second;
            return found->second;
        }
    }
    std::string sets;
    for (const Change& change : changes)
        sets.append(sets.empty() ? "" : ",").append(QuoteSqlName(change.field.name)).append("=?");
    std::string where = " WHERE \"ID\"=? AND coalesce(" + QuoteSqlName(StatusField) + ",0)=?";
    int parameter = static_cast<int>(changes.size()) + 2;
    for (const Check& check : checks)
        where.append(" AND ").append(CheckSql(check.column, ++parameter));
    if (checkOrder)
        where.append(" AND ").append(PageOrderConditionSql());
    SqlStatement update = TheBookDatabase().Prepare("UPDATE " + table_ + " SET " + sets + where);
    // A field of another name is written by its own statement, kept apart.
    if (otherName)
        key.assign(1, static_cast<int>(updates_.size()) + 1000000);
    SqlStatement& added = updates_.emplace(key, std::move(update)).first->second;
    if (!otherName) {
        lastUpdateKey_ = key;
        lastUpdate_ = &added;
    }
    return added;
}

bool RowWriter::DeletedAsShown(const EntryRecord& shown)
{
    EntryRecord deleted = shown;
    deleted.状态 = static_cast<decltype(deleted.状态)>(shown.状态 + EntryStatus::DeletedOffset);
    return HoldsShown(deleted);
}

bool RowWriter::HoldsShown(const EntryRecord& shown)
{
    const std::vector<Check> checks = WholeRowChecks(shown);
    std::string sql = "SELECT 1 FROM " + table_ + " WHERE \"ID\"=? AND coalesce(" + QuoteSqlName(StatusField) + ",0)=?";
    int parameter = 2;
    for (const Check& check : checks)
        sql.append(" AND ").append(CheckSql(check.column, ++parameter));
    SqlStatement read = TheBookDatabase().Prepare(sql);
    int position = 1;
    read.Bind(position++, FieldValue(shown.ID));
    read.Bind(position++, FieldValue(static_cast<int>(shown.状态)));
    for (const Check& check : checks)
        read.Bind(position++, check.shown);
    const bool holds = read.Step();
    read.Reset();
    return holds;
}

void RowWriter::Update(int id, std::vector<Change>& changes, const std::vector<Check>& checks, int expectedStatus,
                       const EntryRecord* shown, bool own, std::optional<OrderChange> orderChange)
{
    changes.erase(std::remove_if(changes.begin(), changes.end(), [this](const Change& change) { return !Keeps(change.field); }),
                  changes.end());
    if (changes.empty())
        return;
    Holding([&] {
        UpdateHeld(id, changes, checks, expectedStatus, shown, own);
        if (orderChange)
            NoteOrderChange(*orderChange, id);
    });
}

void RowWriter::UpdateHeld(int id, const std::vector<Change>& changes, const std::vector<Check>& checks,
                           int expectedStatus, const EntryRecord* shown, bool own)
{
    // Within one transaction the book's count of content moves, once found
    // as the page has checked it, cannot change: no other computer writes
    // meanwhile.
    BookDatabase& db = TheBookDatabase();
    const bool inTransaction = sqlite3_get_autocommit(db.handle()) == 0;
    const bool expectedDeleted = expectedStatus >= EntryStatus::DeletedOffset;
    const std::optional<EntryWrite> ownWrite = own ? std::optional<EntryWrite>(EntryWriteOf(changes)) : std::nullopt;
    // The update writes only a row holding the status the page showed: a
    // status that refuses the write refuses it as the book holds it now.
    if (ownWrite && EntryLockRefuses(expectedStatus, *ownWrite))
        ThrowRefusal(table_, id, expectedDeleted, false, ownWrite);
    std::vector<Check> wholeRow;
    for (;;) {
        // Another computer touched this row since the page was read. Where
        // it carried entries through the row (or the record cannot tell),
        // the row may hold another entry: an entry's own change is refused
        // as moved, as only the record of moves tells which entry a row
        // stands for, never what the row holds (a copy may hold the same).
        // A row only added, deleted or brought back in place still holds its
        // entry; it, and contents moving through the rows, find their row
        // while it holds every stored field and the status the page showed
        // (an entry moved away and back again).
        const bool moved = PageRowMovedElsewhere(id);
        if (moved && !shown)
            ThrowRefusal(table_, id, expectedDeleted, true);
        // Nothing is written; the refusal tells an entry deleted where it
        // stood (a delete elsewhere counts as a move too) as deleted.
        if (moved && own && PageOrderMovedPast({id})) {
            if (!expectedDeleted && DeletedAsShown(*shown))
                throw RowWriteRefused(id, RowWriteRefused::Reason::Deleted);
            ThrowRefusal(table_, id, expectedDeleted, true);
        }
        if (moved && wholeRow.empty())
            wholeRow = WholeRowChecks(*shown);
        const std::vector<Check>& held = moved ? wholeRow : checks;
        const bool checkOrder = !(orderConfirmed_ && inTransaction);
        SqlStatement& update = UpdateOf(changes, held, checkOrder);
        // The changes and checks outlive the run: their texts are bound
        // without copies.
        int position = 1;
        for (const Change& change : changes)
            update.BindKept(position++, change.field.value);
        update.Bind(position++, FieldValue(id));
        update.Bind(position++, FieldValue(expectedStatus));
        for (const Check& check : held)
            update.BindKept(position++, check.shown);
        if (checkOrder)
            for (const FieldValue& value : PageOrderValues())
                update.Bind(position++, value);
        update.Run();
        update.Reset();
        if (db.Changes() == 1)
            break;
        // The count moved on: once the page knows which rows moved, the
        // write tries again (or is refused above).
        if (!checkOrder || !CatchUpWithBookOrder()) {
            // A delete elsewhere counts as a move too; the page's entry
            // itself, deleted where it stood, is told as deleted.
            if (moved && !expectedDeleted && DeletedAsShown(*shown))
                throw RowWriteRefused(id, RowWriteRefused::Reason::Deleted);
            ThrowRefusal(table_, id, expectedDeleted, moved, ownWrite);
        }
    }
    orderConfirmed_ = inTransaction;
}

std::vector<RowWriter::Check> RowWriter::ChecksOf(std::vector<Change>& changes)
{
    std::vector<Check> checks;
    checks.reserve(changes.size());
    for (Change& change : changes)
        if (change.column != 0)
            checks.push_back({change.column, std::move(change.shown)});
    return checks;
}

std::vector<StoredField> RowWriter::StatusFieldsOf(const EntryRecord& entry) const
{
    if (timeText_.empty() || entry.修改时间 != timeText_) {
        timeValue_ = ModificationTimeValue(entry.修改时间);
        timeText_ = entry.修改时间;
    }
    return StatusFields(entry, timeValue_);
}

const std::vector<int>& RowWriter::ComparedColumns() const
{
    if (comparedColumns_.empty())
        for (int k = 2; k <= ColumnCount(); ++k)
            if (IsComparedType(ColumnAttributes[static_cast<std::size_t>(k)].类型))
                comparedColumns_.push_back(k);
    return comparedColumns_;
}

std::vector<RowWriter::Check> RowWriter::WholeRowChecks(const EntryRecord& shown) const
{
    std::vector<Check> checks;
    checks.reserve(ComparedColumns().size() + 2);
    for (const int k : ComparedColumns())
        checks.push_back({k, ComparedCellValue(ColumnAttributes[static_cast<std::size_t>(k)].类型, shown.Cells.View(k))});
    // Two entries alike in every column may differ in their stamps alone:
    // those are compared too (after the columns, in the order ChangesOf reads).
    for (const int key : {OperatorKey, TimeKey})
        if (std::find(missingStamps_.begin(), missingStamps_.end(), StampOfKey(key)) == missingStamps_.end())
            checks.push_back({key, ComparedStampValue(StampOfKey(key), shown)});
    return checks;
}

std::vector<RowWriter::Change> RowWriter::ChangesOf(EntryRecord& entry, const EntryRecord& shown,
                                                    const std::vector<Check>* shownValues,
                                                    ComparedRow* entryValues, bool carried,
                                                    const ColumnSet* differing) const
{
    std::vector<Change> changes;
    changes.reserve(ComparedColumns().size() + 3);
    // The compared values of `shown`, and of the other row, when already
    // worked out, in column order.
    auto known = shownValues ? shownValues->begin() : std::vector<Check>::const_iterator();
    auto other = entryValues ? entryValues->checks.begin() : std::vector<Check>::iterator();
    for (StoredField& field : StatusFieldsOf(entry))
        if (field.name != StatusField || entry.状态 != shown.状态)
            changes.push_back({std::move(field), 0, {}});
    const CellTexts& cells = std::as_const(entry).Cells; // read only: the entry's cells stay compact
    for (const int k : ComparedColumns()) {
        const ColumnRecord& column = ColumnAttributes[static_cast<std::size_t>(k)];
        const Check* check = shownValues && known != shownValues->end() && known->column == k ? &*known++ : nullptr;
        Check* otherCheck = entryValues && other != entryValues->checks.end() && other->column == k ? &*other++ : nullptr;
        if (differing && !differing->test(static_cast<std::size_t>(k)))
            continue;
        const std::string_view cell = cells.View(k);
        const std::string_view was = shown.Cells.View(k);
        if (cell == was)
            continue;
        FieldValue worked;
        const FieldValue& before = check ? check->shown : (worked = ComparedCellValue(column.类型, was));
        // The other row's value is this cell's where it holds the same text.
        FieldValue after = otherCheck && entryValues->cells.View(k) == cell ? std::move(otherCheck->shown)
                                                                            : ComparedCellValue(column.类型, cell);
        // Compared, an empty cell is as good as a 0 or a blank; stored, a
        // field holding nothing is not one holding 0 (it reads back as an
        // empty cell), and carried contents keep every empty field they had.
        const bool emptiness = cell.empty() != was.empty() && (carried || column.类型 != ColumnType::文本);
        if (after == before && !emptiness)
            continue;
        // A number's compared value is the value its field stores, and so is
        // a text's, the cell normalised (never empty): a carried cell that
        // holds something is converted once, its date cells apart.
        if (carried && (cell.empty() || after.IsNull() || column.类型 == ColumnType::日期))
            after = CarriedCellValue(column, std::string(cell));
        else if (!carried && (after.IsNull() || column.类型 == ColumnType::日期 || (column.类型 == ColumnType::文本 && cell.empty())))
            after = StoredCellField(column, std::string(cell))->value;
        // Held whole by `shownValues`, the row needs no check of its own per change.
        changes.push_back({{column.栏目名, std::move(after)}, k, check ? FieldValue() : before});
    }
    return changes;
}

namespace {

// Whether an empty cell a change gives stores what the row holds: an empty
// number, customer or goods cell where the row holds 0, an empty date where
// it holds the day an empty one stores (today). It then writes nothing (nor
// does it count as a column written, which formula cells would follow).
// Contents carried to another row or put back keep their empty fields.
bool EmptyStoresWhatIsHeld(std::string_view type, std::string_view cell, std::string_view held)
{
    if (!cell.empty() || held.empty())
        return false;
    if (type == ColumnType::日期)
        return NormalisedDate(std::string()) == NormalisedDate(std::string(held));
    return CellNumber(held).raw() == 0 &&
           (type == ColumnType::数字 || type == ColumnType::客户 || type == ColumnType::物品);
}

} // namespace

// Every cell the write stores goes through the door of an entry's cells
// (EntryCellDoor.h): all of a new row's, and of an existing row those the
// user wrote (the others are the book's already). A cell already in its
// stored form passes as it is. Of an existing row, the write takes from the
// entry only the columns the user wrote (`userWritten`): whatever the page
// or the entry editor worked out in the others is no write, and they hold
// what `shown` holds. Then the formula cells are settled (RowFormulas.h): a
// formula cell written is stored as written, the others follow the columns
// written, as taken; no path stores a row whose formula cells it computed on
// its own, or not at all. An undo's kept row is stored as kept, like
// contents that move. Contents that only move through the rows are no write
// of their cells: they pass the door as they are (they are the book's
// already), and then stay exactly as stored, their formula cells too (an
// empty cell empty, a result its formula would now give otherwise as it
// was): nothing of them is computed or normalised.
void RowWriter::TakeWrittenCells(EntryRecord& entry, const EntryRecord& shown, Rewrite rewrite,
                                 const ColumnSet* userWritten)
{
    if (!formulas_)
        formulas_.emplace(ColumnAttributes);
    const bool newRow = entry.ID == 0 || &entry == &shown;
    const bool computed = rewrite == Rewrite::Changes || rewrite == Rewrite::New;
    // The formula cells the user wrote, settled below with the others.
    ColumnSet writtenFormulas;
    // The cells are compared with the row once: the columns written are
    // noted for the steps that follow.
    written_.reset();
    for (int k = 2; k <= ColumnCount(); ++k) {
        const std::string_view cell = std::as_const(entry).Cells.View(k);
        const std::string_view held = shown.Cells.View(k);
        const ColumnRecord& column = ColumnAttributes[static_cast<std::size_t>(k)];
        if (userWritten && !newRow && !userWritten->test(static_cast<std::size_t>(k))) {
            if (cell != held && IsComparedType(column.类型))
                entry.Cells[k] = std::string(held);
            continue;
        }
        if (!newRow && cell == held)
            continue;
        if (userWritten && !newRow && EmptyStoresWhatIsHeld(column.类型, cell, held)) {
            entry.Cells[k] = std::string(held);
            continue;
        }
        if (computed && formulas_->Computes(k)) {
            writtenFormulas.set(static_cast<std::size_t>(k));
            continue;
        }
        written_.set(static_cast<std::size_t>(k));
        if (CellAsStored(column, cell))
            continue;
        std::string taken(cell);
        TakeEntryCell(column, taken);
        if (taken == cell)
            continue;
        // Taken as its field stores it, the cell may hold what the row
        // holds: then it writes nothing.
        if (!newRow && taken == held)
            written_.reset(static_cast<std::size_t>(k));
        entry.Cells[k] = std::move(taken);
    }
    changed_ = written_;
    held_.reset();
    // A kept row's results were computed from its other numbers: stored
    // again, they are right while the row holds those as the page shows them.
    if (rewrite == Rewrite::Kept && !newRow)
        held_ = formulas_->ReadFor(changed_) & ~changed_;
    if (rewrite != Rewrite::Changes && rewrite != Rewrite::New)
        return;
    // New contents are stored whole; of an existing entry, the cells written
    // and the formula cells that follow them: only those are normalised.
    const bool whole = rewrite == Rewrite::New || newRow;
    const RowFormulas::Settled settled =
        formulas_->Settle(entry, whole ? nullptr : &shown, written_ | writtenFormulas);
    written_ |= settled.kept;
    // A result computed from a column the write leaves is right only while
    // the row holds what the page showed there: the update holds it.
    if (!whole)
        held_ = settled.read & ~written_ & ~settled.computed;
    for (int k = 2; k <= ColumnCount(); ++k) {
        if (formulas_->Computes(k) && (whole || std::as_const(entry).Cells.View(k) != shown.Cells.View(k)))
            changed_.set(static_cast<std::size_t>(k));
        if (!whole && !changed_.test(static_cast<std::size_t>(k)))
            continue;
        const std::string_view type = ColumnAttributes[static_cast<std::size_t>(k)].类型;
        NormaliseCellForWrite(entry, k, type);
        // An empty number, customer or goods cell written is stored as 0, and
        // reads so from then on, as the row read back gives it: the page never
        // shows an empty cell for a field holding 0, so contents that later move
        // through the rows are carried as stored.
        if (std::as_const(entry).Cells.View(k).empty() && (newRow || !shown.Cells.View(k).empty()) &&
            (type == ColumnType::数字 || type == ColumnType::客户 || type == ColumnType::物品))
            entry.Cells[k].assign(1, '0');
    }
}

bool RowWriter::WritesReference() const
{
    if (!referenceColumns_) {
        referenceColumns_.emplace();
        for (int k = 2; k <= ColumnCount(); ++k)
            if (IsReferenceColumn(ColumnAttributes[static_cast<std::size_t>(k)]))
                referenceColumns_->set(static_cast<std::size_t>(k));
    }
    return (written_ & *referenceColumns_).any();
}

void RowWriter::Store(EntryRecord& entry, const EntryRecord& shown, Rewrite rewrite, const ColumnSet* userWritten)
{
    TakeWrittenCells(entry, shown, rewrite, userWritten);
    const bool wholeRow = rewrite == Rewrite::Moved || rewrite == Rewrite::New;
    if (entry.ID == 0 || !wholeRow) {
        const auto write = [&] {
            if (entry.ID == 0) {
                const bool carried = rewrite == Rewrite::MovedIntoNewRow || rewrite == Rewrite::Kept;
                Insert(entry, carried ? CarriedRowFields(entry) : StoredRowFields(entry, ColumnAttributes));
                return;
            }
            std::vector<Change> changes =
                ChangesOf(entry, shown, nullptr, nullptr, rewrite == Rewrite::Kept, &changed_);
            std::vector<Check> checks = ChecksOf(changes);
            if (!changes.empty())
                for (const int k : ComparedColumns())
                    if (held_.test(static_cast<std::size_t>(k)))
                        checks.push_back(
                            {k, ComparedCellValue(ColumnAttributes[static_cast<std::size_t>(k)].类型, shown.Cells.View(k))});
            Update(entry.ID, changes, checks, shown.状态, &shown, true);
        };
        // Contents passing through the rows carry the references the book
        // held already; an entry's own change may name a row deleted
        // meanwhile, looked at in the write's own transaction.
        const std::vector<StoredReference> references =
            wholeRow || !WritesReference() ? std::vector<StoredReference>() : NewReferences(entry, shown);
        if (references.empty())
            write();
        else
            Holding([&] {
                RequireReferencedRows(references);
                write();
            });
        return;
    }
    // Contents passing through the rows carry only the fields the page's
    // columns name: a field none names would stay in its row.
    if (unnamedField_)
        throw RowWriteRefused(entry.ID, RowWriteRefused::Reason::ColumnsChanged);
    std::vector<Check> checks = WholeRowChecks(shown);
    // The contents are often those the last such write showed (taken out:
    // a write that fails leaves no value behind).
    std::optional<ComparedRow> contents = std::exchange(lastShown_, std::nullopt);
    std::vector<Change> changes =
        ChangesOf(entry, shown, &checks, contents ? &*contents : nullptr, rewrite == Rewrite::Moved);
    // Rewritten by the same stamps it holds, a row taking another's
    // contents is still checked.
    if (changes.empty())
        changes.push_back({{StatusField, FieldValue(static_cast<int>(shown.状态))}, 0, {}});
    Update(entry.ID, changes, checks, shown.状态, &shown, false, OrderChange::Moved);
    // Shown here, the row's cells are those of the next write's contents
    // (kept in the memory the last ones took).
    if (!contents)
        contents.emplace();
    contents->cells = shown.Cells;
    contents->checks = std::move(checks);
    lastShown_ = std::move(contents);
}

void RowWriter::ShiftStatus(const EntryRecord& shown, int delta)
{
    // Taking an entry back (delta below 0) finds its row deleted.
    const int expected = shown.状态 + (delta < 0 ? -delta : 0);
    std::vector<Change> changes{{{StatusField, FieldValue(expected + delta)}, 0, {}}};
    // A shift by nothing holds the row as the page shows it: no entry comes
    // or goes, so the order is not judged by it nor its row recorded.
    std::optional<OrderChange> orderChange;
    if (delta != 0)
        orderChange = delta > 0 ? OrderChange::Deleted : OrderChange::Revived;
    Update(shown.ID, changes, WholeRowChecks(shown), expected, &shown, false, orderChange);
}

void RowWriter::WriteFields(EntryRecord& entry, const std::vector<StoredField>& fields, const EntryRecord& shown)
{
    std::vector<StoredField> admitted = fields;
    for (StoredField& field : admitted) {
        int k = 0;
        if (const ColumnRecord* column = ColumnOfField(field.name, &k))
            AdmitEntryField(column->类型, column->栏目名, field.value);
    }
    WriteAdmittedFields(entry, admitted, shown);
}

void RowWriter::WriteAdmittedFields(EntryRecord& entry, const std::vector<StoredField>& fields, const EntryRecord& shown)
{
    const auto write = [&] {
        if (entry.ID != 0) {
            std::vector<Change> changes;
            for (const StoredField& field : fields) {
                int k = 0;
                const ColumnRecord* column = ColumnOfField(field.name, &k);
                changes.push_back(
                    {field, column ? k : 0, column ? ComparedCellValue(column->类型, shown.Cells[k]) : FieldValue()});
            }
            Update(entry.ID, changes, ChecksOf(changes), shown.状态, &shown, true);
            return;
        }
        std::vector<StoredField> row{{StatusField, FieldValue(static_cast<int>(entry.状态))}};
        for (const StoredField& field : fields)
            if (field.name != StatusField)
                row.push_back(field);
        Insert(entry, row);
    };
    std::vector<StoredReference> references;
    for (const StoredField& field : fields) {
        int k = 0;
        if (const ColumnRecord* column = ColumnOfField(field.name, &k))
            AddNewReference(references, *column, field.value.ToText(), shown.Cells[k]);
    }
    if (references.empty())
        write();
    else // the rows named are looked at in the write's own transaction
        Holding([&] {
            RequireReferencedRows(references);
            write();
        });
}

void WriteWholeEntry(EntryRecord& entry, const EntryRecord& shown, const ColumnSet& written)
{
    EntryRecord stored = entry;
    RowWriter().WriteWhole(stored, shown, written);
    entry = std::move(stored);
}

void AddWholeEntry(EntryRecord& entry)
{
    EntryRecord stored = entry;
    RowWriter().Add(stored);
    entry = std::move(stored);
}

void WriteEntryFields(EntryRecord& entry, const std::vector<StoredField>& fields, const EntryRecord& shown)
{
    RowWriter().WriteFields(entry, fields, shown);
}

void ReportRowWriteFailure(int row, const std::string& title, const std::exception& error)
{
    if (const auto* refused = dynamic_cast<const EntryCellRefused*>(&error)) {
        TellRefusedCell(*refused);
        return;
    }
    出错报告::报告(ErrorContext{"480", "帐目" + std::to_string(row), title}, error.what());
}

void TakeBookRowAfterRefusal(const RowWriteRefused& refusal)
{
    if (refusal.categoryDeleted()) {
        LeaveDeletedCategory(refusal.what());
        return;
    }
    TellRefusal(refusal);
    FollowBookAfterRefusal(refusal);
}

void TellRefusal(const RowWriteRefused& refusal, const std::string& more)
{
    if (refusal.protectedEntry())
        ShowMessage(refusal.what() + more, ProtectedEntryTitle, MessageIcon::Error);
    else
        ShowMessage(refusal.what() + more, "提示", MessageIcon::Warning);
}

void FollowBookAfterRefusal(const RowWriteRefused& refusal)
{
    if (refusal.columnsChanged()) {
        ReadPageColumnsAgain();
        return;
    }
    if (refusal.reordered()) {
        ReadPageAgainAfterRefusal();
        return;
    }
    const int row = PageRowOfId(refusal.id());
    if (row != 0 && (refusal.deletedElsewhere() || !RefreshEntryFromBook(row))) {
        // Entries moved through the row meanwhile: it is not the refused
        // entry's any more, and the page is read in the book's order.
        if (!refusal.deletedElsewhere() && PageRowMovedElsewhere(refusal.id())) {
            ReadPageAgainAfterRefusal();
            return;
        }
        DropEntry(row);
    }
    EditPort().RedrawColumnStrip();
    EditPort().RedrawRows();
}

void ReadPageAgainAfterRefusal()
{
    ReloadPageKeepingScroll();
    EditPort().RedrawColumnStrip();
    EditPort().RedrawRows();
}

bool 直接保存帐目(int row, const EntryRecord& shown, const ColumnSet& written)
{
    ChangedFlag = true;
    if (row < 1 || row > EntryCount())
        return false;
    try {
        WriteWholeEntry(PageEntries[static_cast<std::size_t>(row)], shown, written);
        return true;
    } catch (const std::exception&) {
        AnswerEntryWriteFailure(row, std::current_exception());
        return false;
    }
}

void ShiftEntryStatus(const std::vector<const EntryRecord*>& entries, int delta)
{
    RowWriter writer;
    for (const EntryRecord* entry : entries)
        if (entry->ID != 0)
            writer.ShiftStatus(*entry, delta);
}
