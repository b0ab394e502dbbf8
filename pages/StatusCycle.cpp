#include "pages/StatusCycle.h"

#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/RoleToken.h"
#include "pages/Balances.h"
#include "pages/EntryRefresh.h"
#include "pages/EntryStamp.h"
#include "pages/PageState.h"
#include "pages/RowFields.h"
#include "pages/RowWrite.h"
#include "pages/UndoHistory.h"
#include "pages/WriteFailure.h"

#include <exception>

namespace {

EntryRecord& Entry(int row) { return PageEntries[static_cast<std::size_t>(row)]; }

void StoreStatus(EntryRecord& entry, const EntryRecord& shown)
{
    if (entry.ID == 0) {
        // Never stored: the whole row goes in, or its cells vanish at the next load.
        AddWholeEntry(entry);
        return;
    }
    WriteEntryFields(entry, StatusFields(entry), shown);
}

// The book refused the change: the page shows again what the book holds.
void GoBackToBook(int row, const EntryRecord& before, const SavedTotals& totals)
{
    if (before.ID != 0 && RefreshEntryFromBook(row))
        return;
    const Currency changedBalance = Entry(row).Balance;
    Entry(row) = before;
    Entry(row).RowText.clear();
    totals.RestoreTo(ColumnAttributes);
    try {
        余额改变(row, changedBalance);
    } catch (const std::exception&) {
        // Later balances that cannot be carried keep their values.
    }
}

} // namespace

StatusClickResult ClickStatusMark(int row, bool allowModification)
{
    if (row < 1 || row > EntryCount())
        return {StatusClickResult::Kind::Ignored, 0};
    EntryRecord& entry = Entry(row);
    if (!entry.EditableFlag && !allowModification)
        return {StatusClickResult::Kind::Ignored, entry.状态};

    const int level = RoleLevel(CurrentRoleName());
    const int status = entry.状态;
    if (status >= EntryStatus::ProtectedStaff && level < status) {
        ShowMessage(ProtectedEntryMessage(status), ProtectedEntryTitle, MessageIcon::Error);
        return {StatusClickResult::Kind::Refused, status};
    }
    const EntryRecord before = entry;
    // The totals of the "数字" columns, which only a voided entry stays out of.
    const SavedTotals totals(ColumnAttributes);
    if (status == EntryStatus::Normal) {
        CountInTotals(entry, ColumnAttributes, false);
        entry.状态 = EntryStatus::Voided;
    } else if (status == EntryStatus::Voided) {
        // A guest has no level to protect at: the entry stays voided, but is
        // still stamped and stored as the user's touch.
        if (level >= EntryStatus::ProtectedStaff) {
            entry.状态 = static_cast<std::uint8_t>(level);
            CountInTotals(entry, ColumnAttributes, true);
        }
    } else {
        entry.状态 = EntryStatus::Normal;
    }
    entry.EditableFlag = FlagTrue;
    StampChange(entry);

    try {
        StoreStatus(entry, before);
    } catch (const RowWriteRefused& refusal) {
        Entry(row) = before;
        Entry(row).RowText.clear();
        totals.RestoreTo(ColumnAttributes);
        TakeBookRowAfterRefusal(refusal);
        const int shownRow = PageRowOfId(before.ID);
        return {StatusClickResult::Kind::WriteFailed, shownRow ? Entry(shownRow).状态 : 0};
    } catch (const std::exception& error) {
        // A busy book is told in plain words, as every other write tells it.
        TellWriteFailure(error, ErrorContext{"480", "Picture2_MouseDown", "保存帐目"});
        GoBackToBook(row, before, totals);
        return {StatusClickResult::Kind::WriteFailed, Entry(row).状态};
    }
    // Only a change the book took is a step to undo and a reason to back up at the close.
    创建为撤消修改操作(row, before);
    ChangedFlag = true;
    const Currency previousBalance = entry.Balance;
    结算余额(row);
    余额改变(row, previousBalance);
    const bool unchanged = entry.状态 == status;
    return {unchanged ? StatusClickResult::Kind::Unchanged : StatusClickResult::Kind::Changed, entry.状态};
}
