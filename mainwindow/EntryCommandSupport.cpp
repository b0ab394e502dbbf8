#include "mainwindow/EntryCommandSupport.h"

#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookError.h"
#include "core/storage/BookSchema.h"
#include "core/storage/JetSql.h"
#include "core/storage/TableDef.h"
#include "core/storage/Transaction.h"
#include "pages/Balances.h"
#include "pages/CellCommit.h"
#include "pages/DeletedCategory.h"
#include "pages/EditedEntry.h"
#include "pages/EditingPort.h"
#include "pages/PageOrder.h"
#include "pages/PageState.h"
#include "pages/RowWrite.h"
#include "pages/UndoHistory.h"
#include "pages/WriteFailure.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <iterator>

const char* const AllowModificationRefusalText =
    "当前帐目处于【不允许】修改的状态，\r\n\r\n请点【修改按钮】或在【工具】菜单中点【允许修改】，\r\n\r\n"
    "这是预防帐目被意外修改，\r\n\r\n如果你是【员工】或【客】的身份登入，\r\n\r\n是不允许修改帐目的。";

void ShowAllowModificationRefusal() { ShowHint(AllowModificationRefusalText); }

bool BeginEntryWork(const std::function<void()>& beforeSaving)
{
    EditingPort& port = EditPort();
    port.ShowBusyPointer();
    port.ProcessPendingEvents();
    if (beforeSaving)
        beforeSaving();
    if (OpenCellCommitted())
        return true;
    port.ShowNormalPointer();
    return false;
}

void ShowHint(const std::string& text) { ShowWarning(text, "提示"); }

PageSnapshot PageSnapshot::Take(int firstRow)
{
    PageSnapshot snapshot;
    snapshot.firstRow_ = std::clamp(firstRow, 1, static_cast<int>(PageEntries.size()));
    snapshot.entries_.assign(PageEntries.begin() + snapshot.firstRow_, PageEntries.end());
    snapshot.totals_ = SavedTotals(ColumnAttributes);
    snapshot.undoStoreSize_ = UndoStore.size();
    if (UndoCount + 1 < static_cast<int>(UndoOperationList.size()))
        snapshot.undoTail_.assign(UndoOperationList.begin() + UndoCount + 1, UndoOperationList.end());
    snapshot.undoCount_ = UndoCount;
    snapshot.redoCount_ = RedoCount;
    snapshot.changed_ = ChangedFlag;
    snapshot.orderMark_ = PageOrderMark;
    snapshot.load_ = PageLoadCount;
    snapshot.undoMarks_ = UndoStepMarks;
    return snapshot;
}

void PageSnapshot::Restore()
{
    // A refusal read the page again: that page is the book's, and ours.
    if (PageLoadCount != load_)
        return;
    PageEntries.resize(static_cast<std::size_t>(firstRow_));
    std::move(entries_.begin(), entries_.end(), std::back_inserter(PageEntries));
    totals_.RestoreTo(ColumnAttributes);
    UndoStore.resize(undoStoreSize_);
    UndoOperationList.resize(static_cast<std::size_t>(undoCount_) + 1);
    std::move(undoTail_.begin(), undoTail_.end(), std::back_inserter(UndoOperationList));
    UndoCount = undoCount_;
    RedoCount = redoCount_;
    ChangedFlag = changed_;
    PageOrderMark = orderMark_;
    UndoStepMarks = std::move(undoMarks_);
}

PickedEntries::PickedEntries(const std::vector<int>& rows)
    : load_(PageLoadCount), category_(CurrentCategoryId), rows_(rows)
{
    for (const int row : rows)
        entries_.push_back(PageEntries[static_cast<std::size_t>(row)]);
}

int PickedEntries::RowNow(std::size_t i) const
{
    if (PageLoadCount == load_)
        return rows_[i];
    // An entry never stored (ID 0) is not in a page read from the book.
    const int id = entries_[i].ID;
    return id != 0 ? PageRowOfId(id) : 0;
}

std::vector<PickedEntries::Now> PickedEntries::WhereNow() const
{
    std::vector<Now> now;
    // A page of another category (its own left, deleted elsewhere) holds
    // none of them, whatever its row IDs.
    if (CurrentCategoryId != category_)
        return now;
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (const int row = RowNow(i); row != 0)
            now.push_back({row, &entries_[i]});
    std::sort(now.begin(), now.end(), [](const Now& a, const Now& b) { return a.row < b.row; });
    return now;
}

std::vector<const EntryRecord*> PickedEntries::GoneFromPage() const
{
    std::vector<const EntryRecord*> gone;
    if (CurrentCategoryId != category_)
        return gone;
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (entries_[i].ID != 0 && RowNow(i) == 0)
            gone.push_back(&entries_[i]);
    return gone;
}

void HoldAsShown(RowWriter& writer, const EntryRecord& shown)
{
    // A shift by nothing: the row is checked whole and keeps its status.
    if (shown.ID != 0)
        writer.ShiftStatus(shown, 0);
}

void RefuseGoneFromPage(RowWriter& writer, const EntryRecord& picked)
{
    HoldAsShown(writer, picked);
    // The row still holds it, yet the page read from the book does not
    // show it: nothing tells what became of it.
    throw RowWriteRefused(picked.ID, RowWriteRefused::Reason::Changed);
}

namespace {

// A change of several entries (replace all, batch fill) can change the cell
// under an untouched editor: the editor shows what the change left there, so
// a later typed commit is checked against the cell the user saw.
void EditorFollowsItsRow()
{
    if (const auto address = ParseCellAddress(EditPort().CellEditorTag()))
        EditPort().CellEditorEntryRefreshed(address->row);
}

} // namespace

bool RunAsOneEntryChange(const std::string& title, int firstRow, const std::function<void()>& change,
                         const std::function<void()>& putBack)
{
    return RunAsOneEntryChange(ErrorContext{"480", title, title}, firstRow, change, putBack);
}

bool RunAsOneEntryChange(const ErrorContext& failure, int firstRow, const std::function<void()>& change,
                         const std::function<void()>& putBack)
{
    PageSnapshot before = PageSnapshot::Take(firstRow);
    const EditedEntry edited = EditedEntry::UnderCellEditor();
    const std::uint32_t load = PageLoadCount;
    const auto restore = [&] {
        if (putBack && PageLoadCount == load)
            putBack();
        before.Restore();
    };
    bool done = false;
    try {
        Transaction transaction(TheBookDatabase());
        HoldPageCategory();
        change();
        transaction.Commit();
        done = true;
    } catch (const AlreadyReported&) {
        restore();
    } catch (const RowWriteRefused& refusal) {
        restore();
        TakeBookRowAfterRefusal(refusal);
    } catch (const std::exception& error) {
        restore();
        TellWriteFailure(error, failure);
    }
    if (done)
        EditorFollowsItsRow();
    else
        KeepCellEditorOnItsEntry(edited);
    更新撤消与重做提示();
    return done;
}

void RecomputeAllTotals()
{
    try {
        重新计算总计();
    } catch (const std::exception&) {
        // Totals that cannot be summed keep their old values.
    }
}
