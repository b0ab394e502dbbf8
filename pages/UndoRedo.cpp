#include "pages/UndoRedo.h"

#include "core/AppGlobals.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookSchema.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/storage/Transaction.h"
#include "pages/Balances.h"
#include "pages/BookOrderCheck.h"
#include "pages/CellCommit.h"
#include "pages/DeletedCategory.h"
#include "pages/EditingPort.h"
#include "pages/EntriesAddedAfterPage.h"
#include "pages/OrderChanges.h"
#include "pages/PageOrder.h"
#include "pages/PageState.h"
#include "pages/RowWrite.h"
#include "pages/StoredNumbers.h"
#include "pages/UndoHistory.h"
#include "pages/UndoPayload.h"
#include "pages/WriteFailure.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <stdexcept>

namespace {

// Set while an undo or redo runs a step: OutsideChangeCount when that step
// was last applied. An entry that took in another computer's change after it
// is not written by the step (that would undo the other computer's work).
std::uint32_t stepAppliedAt = std::numeric_limits<std::uint32_t>::max();

bool RunningUndoOrRedo() { return stepAppliedAt != std::numeric_limits<std::uint32_t>::max(); }

// After an undo or redo, done or refused, the page shows the book's entries
// of the page in the book's order. A step after which the record of content
// moves cannot vouch for that is refused (in the book's own words where the
// book's judgement of its rows refuses it too): the page is then read again.
void RequirePageShowsBook()
{
    if (PageShowsBookOrder())
        return;
    JudgeNotedOrderChanges();
    throw RowWriteRefused(0, RowWriteRefused::Reason::AddedElsewhere);
}

// A refused step costs that step alone (the page stays, with its history)
// while the page shows the book's entries in the book's order and takes in
// those added or moved elsewhere after its rows: the user sees what the
// book holds, as the refusal says. Otherwise the page is read again, and
// like every load that empties the history, whose steps name rows of the
// page as it was.
void ShowBookAfterStepRefused()
{
    if (!PageTakesInEntriesAddedAfterIt()) {
        ReadPageAgainAfterRefusal();
        return;
    }
    FitVerticalScrollToEntries(EntryCount());
    EditPort().RedrawColumnStrip();
    EditPort().RedrawRows();
}

void FollowBookAfterStepRefused(const RowWriteRefused& refusal)
{
    if (refusal.reordered()) {
        TellRefusal(refusal);
        ShowBookAfterStepRefused();
        return;
    }
    TakeBookRowAfterRefusal(refusal);
    if (!refusal.columnsChanged() && !refusal.categoryDeleted())
        ShowBookAfterStepRefused();
}

// Runs a change of the page (and, when it touches the book, of the book) as one
// whole: on any failure the transaction rolls back, the page and the undo store
// are put back as they were and the failure is reported.
template <typename Change>
bool RunAsOneChange(const std::string& title, bool touchesBook, Change&& change)
{
    std::vector<EntryRecord> entriesBefore = PageEntries;
    std::vector<EntryRecord> storeBefore = UndoStore;
    const bool changedBefore = ChangedFlag;
    const PageOrderState orderBefore = PageOrderMark;
    // Run inside a command of its own (a move), the command puts its page
    // back first and then shows the book's rows: the failure goes up to it,
    // which tells it once its transaction has ended.
    const bool insideCommand = TheBookDatabase().IsOpen() && TheBookDatabase().transactionDepth() > 0;
    try {
        if (touchesBook) {
            Transaction transaction(TheBookDatabase());
            HoldPageCategory();
            change();
            if (RunningUndoOrRedo())
                RequirePageShowsBook();
            transaction.Commit();
        } else {
            change();
            if (RunningUndoOrRedo())
                RequirePageShowsBook();
        }
        return true;
    } catch (const std::exception& error) {
        PageEntries = std::move(entriesBefore);
        UndoStore = std::move(storeBefore);
        ChangedFlag = changedBefore;
        PageOrderMark = orderBefore;
        if (insideCommand)
            throw;
        if (const auto* refusal = dynamic_cast<const RowWriteRefused*>(&error)) {
            FollowBookAfterStepRefused(*refusal);
        } else
            TellWriteFailure(error, ErrorContext{"480", title, title});
        return false;
    }
}

EntryRecord& Entry(int row)
{
    if (row < 1 || row > EntryCount())
        throw std::out_of_range("帐目" + std::to_string(row) + "不在本页");
    return PageEntries[static_cast<std::size_t>(row)];
}

EntryRecord& Slot(int slot)
{
    if (slot < 1 || slot >= static_cast<int>(UndoStore.size()))
        throw std::out_of_range("撤消记录" + std::to_string(slot) + "不存在");
    return UndoStore[static_cast<std::size_t>(slot)];
}

// The step must not write over an entry that took in another computer's
// change since the step was last applied.
void RefuseChangedElsewhere(const EntryRecord& entry)
{
    if (entry.RefreshedAt > stepAppliedAt)
        throw RowWriteRefused(entry.ID, RowWriteRefused::Reason::Changed);
}

// The entry's kept copy stored back into its row as it was: the book takes
// the row the step kept, nothing of it computed anew.
void RestoreRow(RowWriter& writer, int row, const EntryRecord& shown)
{
    ChangedFlag = true;
    writer.Restore(Entry(row), shown);
}

// A row whose contents a move replaced with a neighbour's.
void WriteMovedRow(RowWriter& writer, int row, const EntryRecord& shown)
{
    ChangedFlag = true;
    writer.Replace(Entry(row), shown);
}

// The rows a move touches, as the page showed them before it: each row keeps
// its ID while contents pass through it, so its write is checked against
// what the row held before the whole move.
class RowsBeforeMove {
public:
    explicit RowsBeforeMove(const std::vector<int>& moved)
    {
        if (moved.empty())
            return;
        first_ = std::max(*std::min_element(moved.begin(), moved.end()) - 1, 1);
        const int last = std::min(*std::max_element(moved.begin(), moved.end()), EntryCount());
        for (int row = first_; row <= last; ++row)
            rows_.push_back(Entry(row));
    }
    const EntryRecord& operator[](int row) const { return rows_.at(static_cast<std::size_t>(row - first_)); }

private:
    int first_ = 1;
    std::vector<EntryRecord> rows_;
};

// 状态 of the listed entries' rows moved by `delta` (+200 deletes, -200 revives).
void ShiftStatusInBook(const std::vector<const EntryRecord*>& entries, int delta)
{
    ShiftEntryStatus(entries, delta);
    ChangedFlag = true;
}

void RebalanceFrom(int first)
{
    for (int row = std::max(first, 1); row <= EntryCount(); ++row)
        PageEntries[static_cast<std::size_t>(row)].RowText.clear();
    SettleBalancesFrom(PageEntries, ColumnAttributes, first);
}

void AfterRowCountChange()
{
    CellEditorClosed(EditorClosing::PageChanged);
    FitVerticalScrollToEntries(EntryCount());
    EditPort().RedrawRows();
}

int FirstListedRow(const std::map<int, int>& listed, int last)
{
    const auto it = listed.lower_bound(1);
    return it != listed.end() && it->first <= last ? it->first : 0;
}

// 清除 and 删除: the listed rows leave the page (and, deleting, are marked
// deleted in the book).
bool TakeOffPage(const std::string& step, bool deleteInBook, const std::string& title)
{
    const std::map<int, int> listed = ListedRowSlots(step);
    const int n = EntryCount();
    const int first = FirstListedRow(listed, n);
    if (first == 0)
        return true;
    const bool done = RunAsOneChange(title, deleteInBook, [&] {
        if (deleteInBook) {
            std::vector<const EntryRecord*> deleted;
            for (const auto& [r, slot] : listed)
                if (r <= n) {
                    RefuseChangedElsewhere(Entry(r));
                    deleted.push_back(&Entry(r));
                }
            ShiftStatusInBook(deleted, EntryStatus::DeletedOffset);
        }
        std::vector<EntryRecord> kept(1);
        kept.reserve(static_cast<std::size_t>(n) + 1);
        for (int r = 1; r <= n; ++r)
            if (!listed.count(r))
                kept.push_back(std::move(PageEntries[static_cast<std::size_t>(r)]));
        PageEntries = std::move(kept);
        RebalanceFrom(first);
    });
    AfterRowCountChange();
    return done;
}

// 反清除 and 插入: the listed entries come back at their rows from their slot
// copies (and, inserting, live again in the book).
bool PutBackOnPage(const std::string& step, bool reviveInBook, const std::string& title)
{
    const std::map<int, int> listed = ListedRowSlots(step);
    const int n = EntryCount();
    const int total = n + ListedItemCount(step);
    const int first = FirstListedRow(listed, total);
    if (first == 0)
        return true;
    const bool done = RunAsOneChange(title, reviveInBook, [&] {
        std::vector<const EntryRecord*> revived;
        std::vector<EntryRecord> rows(1);
        rows.reserve(static_cast<std::size_t>(total) + 1);
        int next = 1;
        for (int p = 1; p <= total; ++p) {
            const auto it = listed.find(p);
            if (it != listed.end()) {
                rows.push_back(Slot(it->second));
                revived.push_back(&Slot(it->second));
            } else if (next <= n) {
                rows.push_back(std::move(PageEntries[static_cast<std::size_t>(next++)]));
            }
        }
        while (next <= n)
            rows.push_back(std::move(PageEntries[static_cast<std::size_t>(next++)]));
        if (reviveInBook)
            ShiftStatusInBook(revived, -EntryStatus::DeletedOffset);
        PageEntries = std::move(rows);
        RebalanceFrom(first);
    });
    AfterRowCountChange();
    return done;
}

// An entry inserted at a row moved every later entry's contents down one
// row, through the rows' fixed IDs, into the row it added (whose ID its
// step's copy keeps). Taking it back moves those contents up again and
// deletes the added row, so that every entry stands in the row it had before
// and the page keeps the book's order (a deleted entry brought back later
// fits in between again). Rows after the added one (entries added elsewhere
// since, the page read again) keep their contents. The step's copy keeps the
// taken entry with the ID of the deleted row, where the book keeps it too.
bool TakeInsertedEntryOut(const std::string& step)
{
    const std::vector<UndoItem> items = ParseUndoItems(step);
    const int n = EntryCount();
    if (items.empty() || items.front().row < 1 || items.front().row > n)
        return true;
    const int r = items.front().row;
    const int slot = items.front().slot;
    const bool done = RunAsOneChange("删除操作", true, [&] {
        const std::int32_t addedId = Slot(slot).ID;
        const int m = addedId != 0 ? PageRowOfId(addedId) : 0;
        // The added row is no longer where the contents could move back
        // through (another computer deleted it, or the page is sorted so).
        if (m < r)
            throw RowWriteRefused(addedId, RowWriteRefused::Reason::Reordered);
        const std::vector<EntryRecord> shown(PageEntries.begin() + r, PageEntries.begin() + m + 1); // rows r..m
        const auto before = [&](int row) -> const EntryRecord& { return shown[static_cast<std::size_t>(row - r)]; };
        for (int row = r; row <= m; ++row)
            RefuseChangedElsewhere(Entry(row));
        EntryRecord inserted = Entry(r);
        inserted.ID = addedId;
        inserted.RowText.clear();
        for (int row = r; row < m; ++row) {
            Entry(row) = before(row + 1);
            Entry(row).ID = before(row).ID;
            Entry(row).RowText.clear();
        }
        PageEntries.erase(PageEntries.begin() + m);
        RowWriter writer;
        for (int row = r; row < m; ++row)
            WriteMovedRow(writer, row, before(row));
        writer.Replace(inserted, before(m));
        writer.ShiftStatus(inserted, EntryStatus::DeletedOffset);
        Slot(slot) = inserted;
        RebalanceFrom(r);
    });
    AfterRowCountChange();
    return done;
}

// The insert again: the entry kept by its step goes back in at its row, the
// contents from there on move down one row and the row deleted when the
// insert was taken back lives again after them. Rows with a greater ID than
// that one (entries added elsewhere since, the page read again) stay where
// they are, after it. Rows the page does not show between its shifted rows
// and the row that lives again must not be live in the book: the contents
// would pass them (the book judges them before the commit, BookOrderCheck.h).
bool PutInsertedEntryBack(const std::string& step)
{
    const std::vector<UndoItem> items = ParseUndoItems(step);
    const int n = EntryCount();
    if (items.empty() || items.front().row < 1 || items.front().row > n + 1)
        return true;
    const int r = items.front().row;
    const EntryRecord copy = Slot(items.front().slot);
    const bool done = RunAsOneChange("插入操作", true, [&] {
        int last = n; // the last row whose contents move down
        while (last >= r && Entry(last).ID > copy.ID)
            --last;
        const std::vector<EntryRecord> shown(PageEntries.begin() + r, PageEntries.begin() + last + 1); // rows r..last
        const auto before = [&](int row) -> const EntryRecord& { return shown[static_cast<std::size_t>(row - r)]; };
        for (int row = r; row <= last; ++row)
            RefuseChangedElsewhere(Entry(row));
        PageEntries.insert(PageEntries.begin() + last + 1, copy);
        for (int row = last + 1; row > r; --row) {
            Entry(row) = before(row - 1);
            Entry(row).ID = row <= last ? before(row).ID : copy.ID;
            Entry(row).RowText.clear();
        }
        Entry(r) = copy;
        Entry(r).ID = r <= last ? before(r).ID : copy.ID;
        Entry(r).RowText.clear();
        RowWriter writer;
        writer.ShiftStatus(copy, -EntryStatus::DeletedOffset);
        for (int row = r; row <= last; ++row)
            WriteMovedRow(writer, row, before(row));
        if (r <= last)
            WriteMovedRow(writer, last + 1, copy);
        RebalanceFrom(r);
    });
    AfterRowCountChange();
    return done;
}

// Rows a and b exchange their contents; each keeps its own row ID.
void ExchangeKeepingIds(int a, int b)
{
    EntryRecord& first = Entry(a);
    EntryRecord& second = Entry(b);
    std::swap(first, second);
    std::swap(first.ID, second.ID);
    first.RowText.clear();
    second.RowText.clear();
}

void MovedPair(int r)
{
    RefuseChangedElsewhere(Entry(r - 1));
    RefuseChangedElsewhere(Entry(r));
    ExchangeKeepingIds(r - 1, r);
}

// The balances of a move follow the rows as stored, once every moved row is
// written; contents that only move change no total.
void FollowMovedRows(const std::vector<int>& rows)
{
    if (!rows.empty())
        FollowStoredRows({*std::min_element(rows.begin(), rows.end()) - 1, {}, {}, true});
}

void FinishUndoRedo()
{
    更新撤消与重做提示();
    CellEditorClosed(EditorClosing::PageChanged);
    try {
        重新计算总计();
    } catch (const std::exception&) {
        // Totals that cannot be summed keep their old values.
    }
    EditPort().RedrawColumnStrip();
    EditPort().RedrawRows();
}

void ShowNothingTo(const std::string& title, const std::string& firstLine)
{
    ShowMessage(firstLine + "\r\n\r\n注：撤消与重做操作，只对当前编辑有效，\r\n\r\n也就是筛选、打开客户帐目、改变编辑页后\r\n\r\n"
                            "撤消与重做的内容将被清空。",
                title, MessageIcon::Warning);
}

const std::string& StepText(int step)
{
    static const std::string none;
    return step >= 1 && step < static_cast<int>(UndoOperationList.size())
        ? UndoOperationList[static_cast<std::size_t>(step)]
        : none;
}

} // namespace

bool 修改操作(const std::string& step)
{
    const std::vector<UndoItem> items = ParseUndoItems(step);
    return RunAsOneChange("修改操作", true, [&] {
        RowWriter writer;
        for (const UndoItem& item : items) {
            EntryRecord& entry = Entry(item.row);
            EntryRecord& copy = Slot(item.slot);
            RefuseChangedElsewhere(entry);
            const Currency oldBalance = entry.Balance;
            std::swap(entry, copy);
            // The contents go back into the row that holds the entry now: an
            // insert undone since, or a move, may have passed the entry to
            // another row than the one its copy was taken from. (A copy taken
            // before the entry's first write has no row ID at all.)
            if (copy.ID != 0)
                std::swap(entry.ID, copy.ID);
            std::swap(entry.RefreshedAt, copy.RefreshedAt);
            entry.RowText.clear();
            RestoreRow(writer, item.row, copy);
            结算余额(item.row);
            余额改变(item.row, oldBalance);
        }
    });
}

bool 清除操作(const std::string& step) { return TakeOffPage(step, false, "清除操作"); }
bool 删除操作(const std::string& step) { return TakeOffPage(step, true, "删除操作"); }
bool 反清除操作(const std::string& step) { return PutBackOnPage(step, false, "反清除操作"); }
bool 插入操作(const std::string& step) { return PutBackOnPage(step, true, "插入操作"); }

bool 上移操作(const std::string& step)
{
    const std::vector<int> rows = MovedRows(step);
    return RunAsOneChange("上移操作", true, [&] {
        const RowsBeforeMove shown(rows);
        RowWriter writer;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const int r = rows[i];
            MovedPair(r);
            WriteMovedRow(writer, r - 1, shown[r - 1]);
            if (i + 1 == rows.size() || rows[i + 1] > r + 1)
                WriteMovedRow(writer, r, shown[r]);
        }
        FollowMovedRows(rows);
    });
}

bool 下移操作(const std::string& step)
{
    const std::vector<int> rows = MovedRows(step);
    return RunAsOneChange("下移操作", true, [&] {
        const RowsBeforeMove shown(rows);
        RowWriter writer;
        for (std::size_t i = rows.size(); i-- > 0;) {
            const int r = rows[i];
            MovedPair(r);
            WriteMovedRow(writer, r, shown[r]);
            if (i == 0 || rows[i - 1] < r - 1)
                WriteMovedRow(writer, r - 1, shown[r - 1]);
        }
        FollowMovedRows(rows);
    });
}

namespace {

// Applies one step of the history: as it was done for a redo, reversed for an
// undo (an insert undone is a delete, a move up undone is a move down, a clear
// undone puts the entries back; a change is an exchange either way).
bool RunStep(const std::string& step, bool reversed)
{
    const std::string_view kind = UndoStepKind(step);
    if (kind == "修改")
        return 修改操作(step);
    if (kind == "插入" && InsertsAtARow(step))
        return reversed ? TakeInsertedEntryOut(step) : PutInsertedEntryBack(step);
    if (kind == "插入")
        return reversed ? 删除操作(step) : 插入操作(step);
    if (kind == "删除")
        return reversed ? 插入操作(step) : 删除操作(step);
    if (kind == "上移")
        return reversed ? 下移操作(step) : 上移操作(step);
    if (kind == "下移")
        return reversed ? 上移操作(step) : 下移操作(step);
    if (kind == "清除")
        return reversed ? 反清除操作(step) : 清除操作(step);
    return true;
}

// Runs step number `index` with the entries it may write held to those that
// took in no other computer's change since it was last applied, and the
// entries it brings back judged against the moves made elsewhere since then.
// A step the book refused stays where it was, and so does the rest of the
// history, unless the refusal read the page again (every load empties it) or
// dropped an entry from the page (the steps name rows by number): the user
// has been told why.
bool ApplyStep(int index, bool reversed)
{
    stepAppliedAt = UndoStepMark(index);
    bool done = false;
    {
        const RevivalsJudgedSince since(UndoStepOrderMark(index));
        done = RunStep(StepText(index), reversed);
    }
    stepAppliedAt = std::numeric_limits<std::uint32_t>::max();
    if (done)
        MarkUndoStepApplied(index);
    return done;
}

} // namespace

void 撤消操作()
{
    if (!OpenCellCommitted())
        return;
    if (UndoCount <= 0) {
        ShowNothingTo("没有撤消", "当前没有可撤消的，");
        return;
    }
    if (ApplyStep(UndoCount, true)) {
        UndoCount -= 1;
        RedoCount += 1;
    }
    FinishUndoRedo();
}

void 重做操作()
{
    if (!OpenCellCommitted())
        return;
    if (RedoCount <= 0) {
        ShowNothingTo("没有重做", "当前没有可重做的，");
        return;
    }
    if (ApplyStep(UndoCount + 1, false)) {
        UndoCount += 1;
        RedoCount -= 1;
    }
    FinishUndoRedo();
}
