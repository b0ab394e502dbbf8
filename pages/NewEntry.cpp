#include "pages/NewEntry.h"

#include "core/AppGlobals.h"
#include "core/DateText.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/RoleToken.h"
#include "core/ValText.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/Recordset.h"
#include "core/storage/Transaction.h"
#include "pages/Balances.h"
#include "pages/CustomerPage.h"
#include "pages/EditedEntry.h"
#include "pages/EditingPort.h"
#include "pages/EntriesAddedAfterPage.h"
#include "pages/EntryCellDoor.h"
#include "pages/EntryStamp.h"
#include "pages/PageOrder.h"
#include "pages/PageState.h"
#include "pages/PageTree.h"
#include "pages/RowFormulas.h"
#include "pages/RowWrite.h"
#include "pages/StoredNumbers.h"
#include "pages/UndoHistory.h"
#include "pages/WriteFailure.h"

#include <exception>
#include <vector>

namespace {

void CopyCell(EntryRecord& entry, const EntryRecord& previous, const ColumnRecord& column, int i, bool copyPrevious)
{
    if (!copyPrevious && column.类型 == ColumnType::数字) {
        // At the edge of the money range the copy keeps the previous number
        // rather than wrap around to a wrong amount.
        const Currency copied = CellNumber(previous.Cells[i]);
        entry.Cells[i] = copied.checkedAdd(Currency::fromInteger(column.抄袭 - 1)).value_or(copied).toText();
    } else
        entry.Cells[i] = previous.Cells[i];
}

void DefaultCell(EntryRecord& entry, const EntryRecord* previous, const ColumnRecord& column, int i,
                 int pageCustomerId, const QDate& today)
{
    if (column.类型 == ColumnType::日期)
        entry.Cells[i] = DateText(today);
    else if (column.类型 == ColumnType::客户)
        entry.Cells[i] = previous ? previous->Cells[i] : std::to_string(pageCustomerId);
}

// The customer a new entry of the page may take by default. The current
// customer is set by every customer cell read, on whatever page, so it may be
// another category's: such a customer is none of this page's (0). A customer
// the book no longer has is kept, so that the store tells the user it is gone
// rather than add the entry without it. Throws BookError.
int DefaultCustomerOfPage()
{
    if (CurrentCustomerId == 0)
        return 0;
    Recordset customer = TheBookDatabase().OpenRecordset("select 类别ID from 客户 where ID=?",
                                                         {FieldValue(CurrentCustomerId)});
    if (customer.Eof())
        return CurrentCustomerId;
    const auto category = customer.Field("类别ID").ToInteger();
    return category == CurrentCategoryId || category == 0 ? CurrentCustomerId : 0;
}

// The new entry appended as row n, the page's last: stamped, its cells by
// the copy rules from the entry above it, its formula cells computed from
// them as the row writer computes them. (Its copied cells are taken by the
// column's check as the row is written; its balance and totals follow the
// row as stored.)
void AppendNewEntry(int n, int pageCustomerId)
{
    PageEntries.emplace_back();
    EntryRecord& entry = PageEntries[static_cast<std::size_t>(n)];
    StampChange(entry);
    entry.EditableFlag = FlagTrue;
    FillNewEntryCells(entry, n > 1 ? &PageEntries[static_cast<std::size_t>(n) - 1] : nullptr, ColumnAttributes,
                      EditPort().CopyPreviousEntryChecked(), pageCustomerId, Today());
    try {
        RowFormulas(ColumnAttributes).ComputeAll(entry);
    } catch (const EntryCellRefused&) {
        // A result past the range: the row writer refuses the row as it stores it.
    }
}

// The page's rows from `first` on leave it, out of the totals too (but row
// `uncounted`, the new entry before it was stored, which they never held).
void DropRowsFrom(int first, int uncounted)
{
    for (int row = first; row <= EntryCount(); ++row)
        if (row != uncounted)
            CountInTotals(PageEntries[static_cast<std::size_t>(row)], ColumnAttributes, false);
    PageEntries.erase(PageEntries.begin() + first, PageEntries.end());
}

// Appends the new entry and stores it as row n, unless it names a customer
// the book no longer has (deleted here, or on another computer while this
// page stood): then the user is told, the customer leaves the page tree and
// nothing is stored. Entries of the page added elsewhere after its rows come
// in first, as the book orders them, and the new entry follows them. The
// look and the write are one transaction, so no other computer deletes the
// customer in between; whatever is told comes after it ends, so no box holds
// the book while it is up. Not stored, the page is as it was before: the
// entries taken in and the new one leave it again before anything is told.
bool StoreNewEntry(int pageCustomerId, int& n)
{
    std::vector<int> gone;
    std::exception_ptr failure;
    const PageOrderState orderBefore = PageOrderMark;
    const int first = EntryCount() + 1;
    int uncounted = 0; // the new entry's row while the totals do not hold it
    try {
        Transaction transaction;
        n = BeginOwnAppend();
        // Entries taken in were read as a fresh read reads them, the page's
        // customer with them: the new entry follows the page as it stands.
        if (n != first)
            pageCustomerId = DefaultCustomerOfPage();
        AppendNewEntry(n, pageCustomerId);
        uncounted = n;
        EntryRecord& entry = PageEntries[static_cast<std::size_t>(n)];
        CustomerLookup customers;
        for (const int k : ColumnsNamingMissingCustomers(entry, customers))
            gone.push_back(static_cast<int>(Val(entry.Cells[k])));
        if (gone.empty()) {
            ChangedFlag = true;
            AddWholeEntry(entry);
            FollowStoredEntry(n, nullptr);
            uncounted = 0;
            transaction.Commit();
            return true;
        }
    } catch (const std::exception&) {
        failure = std::current_exception();
    }
    DropRowsFrom(first, uncounted);
    PageOrderMark = orderBefore;
    if (failure) {
        AnswerEntryWriteFailure(first, failure);
        return false;
    }
    for (const int customerId : gone)
        DropCustomerNodes(customerId);
    ShowMessage(CustomerDeletedText, "提示", MessageIcon::Warning);
    return false;
}

} // namespace

void FillNewEntryCells(EntryRecord& entry, const EntryRecord* previous, const std::vector<ColumnRecord>& columns,
                       bool copyPrevious, int pageCustomerId, const QDate& today)
{
    for (int i = 2; i < static_cast<int>(columns.size()); ++i) {
        const ColumnRecord& column = columns[static_cast<std::size_t>(i)];
        if (previous && (column.抄袭 > 0 || copyPrevious)) {
            CopyCell(entry, *previous, column, i, copyPrevious);
            if (column.类型 == ColumnType::客户 && CellNumber(entry.Cells[i]) == Currency())
                entry.Cells[i] = std::to_string(pageCustomerId);
        } else {
            DefaultCell(entry, previous, column, i, pageCustomerId, today);
        }
    }
}

bool 新增一条帐目()
{
    // A guest, or a user whose role decodes to none of the four, may not add entries.
    if (!CurrentRoleIsOneOf({"总裁", "经理", "员工"})) {
        EditPort().ShowDeferredRefusal("抱歉，你是【客人】身份的用户，不能修改帐目。");
        EditPort().LockModification();
        return false;
    }
    int pageCustomerId = 0;
    try {
        pageCustomerId = DefaultCustomerOfPage();
    } catch (const std::exception& error) {
        TellWriteFailure(error, ErrorContext{"480", "帐目" + std::to_string(EntryCount() + 1), "新增一条帐目"});
        return false;
    }
    if (PageEntries.empty())
        PageEntries.resize(1);
    int n = 0;
    const EditedEntry edited = EditedEntry::UnderCellEditor();
    if (!StoreNewEntry(pageCustomerId, n)) {
        KeepCellEditorOnItsEntry(edited);
        return false;
    }
    创建为撤消插入操作(n);
    // The bar's rule for the new count may move the rows, which are then
    // drawn at once: the entry is whole by now.
    FitVerticalScrollToEntries(n);
    // The totals strip shows the new count, and the totals and balance of
    // the entries taken in and of a copied entry.
    EditPort().RedrawColumnStrip();
    return true;
}
