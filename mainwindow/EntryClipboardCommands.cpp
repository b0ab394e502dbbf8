#include "mainwindow/EntryClipboardCommands.h"

#include "core/AppGlobals.h"
#include "mainwindow/EntryClipboardText.h"
#include "mainwindow/EntryCommandSupport.h"
#include "mainwindow/PastedEntryCells.h"
#include "pages/ArrivingCellValues.h"
#include "pages/CellCommit.h"
#include "pages/CustomerPage.h"
#include "pages/EditingPort.h"
#include "pages/EntriesAddedAfterPage.h"
#include "pages/PageState.h"
#include "pages/RowWrite.h"
#include "pages/StoredNumbers.h"
#include "pages/UndoHistory.h"

namespace {

constexpr const char* NoEntriesOnClipboardText = "Windeow粘贴板中没有澄岚记簿8的数据，请先复制帐目。";
constexpr const char* ColumnMismatchText =
    "帐目类别不匹配！！！！\r\n\r\nWindeow粘贴板中的帐目类别与当前编辑的\r\n\r\n帐目类别对不上。不同类别的帐目\r\n\r\n"
    "存在栏目区别，所以只有相同类别的帐目\r\n\r\n才能互相复制粘贴。";

// Values a column of the same name but another type cannot take (a text
// pasted into a date or number column, a customer the category cannot name)
// refuse the whole paste.
std::string RefusedValuesText(const std::vector<RefusedCell>& refused)
{
    return "Windows粘贴板中有 " + std::to_string(refused.size()) +
           " 处内容不能粘贴到当前编辑的帐目中，所以没有粘贴任何帐目：\r\n" + RefusedCellLines(refused, ColumnAttributes) +
           "\r\n\r\n请更正复制的帐目以后再粘贴。";
}

// Customer cells naming a customer the book no longer has are emptied (the
// entries were copied before it was deleted): no entry is stored naming it.
// Read inside the paste's transaction, so no other computer deletes one
// between this look and the rows' writes. True when a cell was emptied.
bool EmptyCellsOfMissingCustomers(std::vector<EntryRecord>& entries)
{
    CustomerLookup customers;
    bool emptied = false;
    for (EntryRecord& entry : entries)
        for (const int k : ColumnsNamingMissingCustomers(entry, customers)) {
            entry.Cells[k].clear();
            emptied = true;
        }
    return emptied;
}

// True when a customer cell was emptied.
bool AppendEntries(std::vector<EntryRecord>& entries)
{
    const bool emptied = EmptyCellsOfMissingCustomers(entries);
    const int first = BeginOwnAppend();
    for (EntryRecord& entry : entries)
        PageEntries.push_back(std::move(entry));
    // The formula cells follow this category's formulas, whatever the
    // category the entries were copied from held there: the row writer
    // computes them as it stores each row, and the balances follow them.
    RowWriter().AddAll(PageEntries, static_cast<std::size_t>(first));
    FollowAddedRows(first);
    std::string payload;
    for (int row = first; row <= EntryCount(); ++row)
        payload += std::to_string(row) + "," + std::to_string(AppendUndoCopy(PageEntries[static_cast<std::size_t>(row)])) + "|";
    PushUndoStep("插入：从Windows粘贴板中粘贴了帐目," + payload);
    ChangedFlag = true;
    return emptied;
}

// The source of the copied entries; none when the book cannot be read now
// (the paste then takes the text alone, as a text typed by hand).
std::string CopiedEntriesSource()
{
    try {
        return WriteEntryClipboardSource(DescribeCopiedEntries(PageEntries, ColumnAttributes, CurrentCategoryId));
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

bool CopySelectedEntries(const std::function<void(const EntryClipboardContents&)>& put)
{
    EditingPort& port = EditPort();
    port.ShowBusyPointer();
    port.ProcessPendingEvents();
    bool any = false;
    for (int row = 1; row <= EntryCount(); ++row) {
        EntryRecord& entry = PageEntries[static_cast<std::size_t>(row)];
        if (!entry.Selected)
            continue;
        any = true;
        if (RemoveCarriageReturns(entry, ColumnCount()))
            entry.RowText.clear();
    }
    if (!any) {
        ShowHint("因为没有帐目被选取，所以也没有帐目被复制。");
    } else {
        put({WriteEntryClipboardText(PageEntries, ColumnAttributes), CopiedEntriesSource()});
        ShowHint("复制完成...........。\r\n\r\n请在需要粘贴的地方按下［粘贴］按钮，\r\n\r\n会将这些帐目追加到后面。");
    }
    port.ShowNormalPointer();
    return any;
}

bool PasteEntries(bool allowModification, const std::optional<EntryClipboardContents>& clipboard,
                  const std::function<void()>& releaseSyncSwitch)
{
    if (!allowModification) {
        ShowAllowModificationRefusal();
        return false;
    }
    if (!BeginEntryWork(releaseSyncSwitch))
        return false;
    EditingPort& port = EditPort();

    EntryClipboardReading reading;
    std::optional<EntryClipboardSource> source;
    if (clipboard) {
        reading = ReadEntryClipboardText(clipboard->text, ColumnAttributes);
        source = ReadEntryClipboardSource(clipboard->source, ColumnCount());
    }
    if (reading.result != EntryClipboardReading::Result::Entries) {
        port.ShowNormalPointer();
        ShowHint(reading.result == EntryClipboardReading::Result::ColumnMismatch ? ColumnMismatchText
                                                                                 : NoEntriesOnClipboardText);
        return false;
    }
    std::vector<RefusedCell> refused;
    bool emptied = false;
    // The customers and goods are looked up in the transaction that writes
    // the rows, so no other computer changes them in between.
    const bool done = RunAsOneEntryChange("帐目粘贴", EntryCount() + 1, [&] {
        refused = TakePastedCells(reading.entries, ColumnAttributes, CurrentCategoryId, source ? &*source : nullptr);
        if (!refused.empty())
            throw AlreadyReported{}; // told below, once the book is let go
        emptied = AppendEntries(reading.entries);
    });
    if (done)
        FitVerticalScrollToEntries(EntryCount());
    port.RedrawColumnStrip();
    port.RedrawRows();
    port.ShowNormalPointer();
    if (!refused.empty())
        ShowHint(RefusedValuesText(refused));
    if (done && emptied)
        ShowHint(PastedCustomersDeletedText);
    return done;
}
