#include "pages/CellCommit.h"

#include "core/AppGlobals.h"
#include "core/DateText.h"
#include "core/MessageBoxes.h"
#include "core/TrimBlanks.h"
#include "pages/ArrivingCellValues.h"
#include "pages/Balances.h"
#include "pages/EditedEntry.h"
#include "pages/EditingPort.h"
#include "pages/EntryCellDoor.h"
#include "pages/EntryStamp.h"
#include "pages/MainWindowPort.h"
#include "pages/PageOrder.h"
#include "pages/PageState.h"
#include "pages/ReferenceLookup.h"
#include "pages/ReferenceNotFound.h"
#include "pages/RowWrite.h"
#include "pages/StoredNumbers.h"
#include "pages/UndoHistory.h"
#include "pages/WriteFailure.h"

#include <exception>
#include <optional>
#include <string>
#include <utility>

namespace {

// Set while a refused commit takes the book's rows in under its typed text:
// the commit keeps that text itself (offered again on its entry, or shown),
// so the editor closed meanwhile gives up nothing.
bool typedTextHeld = false;
class TypedTextHeld {
public:
    TypedTextHeld() : was_(std::exchange(typedTextHeld, true)) {}
    ~TypedTextHeld() { typedTextHeld = was_; }
    TypedTextHeld(const TypedTextHeld&) = delete;
    TypedTextHeld& operator=(const TypedTextHeld&) = delete;

private:
    bool was_;
};

// The editor closes; a typed text it held, still waiting for a commit, is
// shown after `told` (when given) in one message, so it is never given up
// unseen.
void CloseShowingTypedText(const char* told)
{
    std::string shown = told != nullptr ? told : "";
    if (EditorDirty && !typedTextHeld)
        shown += (shown.empty() ? "" : "\r\n\r\n") + std::string(UnplacedTypedTextNote) + EditPort().CellEditorText();
    EditorDirty = false;
    PagePort().CloseCellEditor();
    if (!shown.empty())
        ShowMessage(shown, "提示", MessageIcon::Warning);
}

// A typed text that a refused commit offers again: the entry it was typed
// for as the page showed it under the editor (its cell there the one the
// text was typed over), its column, and what the page held then of its
// column and order.
struct TypedText {
    EntryRecord entry;
    int column = 0;
    std::string text;
    std::string columnName;
    PageOrderState order;
};
TypedText TypedTextOf(const EntryRecord& entry, int column, const std::string& text)
{
    return {entry, column, text, ColumnAttributes[static_cast<std::size_t>(column)].栏目名, PageOrderMark};
}

// The column that now has the name, or 0.
int ColumnNamed(const std::string& name)
{
    for (int k = 2; k <= ColumnCount(); ++k)
        if (SameColumnName(ColumnAttributes[static_cast<std::size_t>(k)].栏目名, name))
            return k;
    return 0;
}

// Where the typed text goes again once the page was read again: on the
// entry it was typed for, or nowhere. Entries moved elsewhere: the entry is
// found by its row ID while the book's record of moves shows that no move
// touched that row since the text was typed; otherwise nothing tells where
// the entry is now (never its contents: a copy may hold the same). An entry
// not yet in the book is on no page read again. Columns changed elsewhere:
// the entry is found by its row ID while no entries moved, in its column
// when it still exists.
std::optional<CellAddress> PlaceOfTypedText(const RowWriteRefused& refusal, const TypedText& typed)
{
    int row = 0;
    int column = typed.column;
    if (refusal.reordered()) {
        if (typed.entry.ID != 0 && RowIdStillHoldsItsEntry(typed.entry.ID, typed.order))
            row = PageRowOfId(typed.entry.ID);
    } else if (refusal.columnsChanged()) {
        column = ColumnNamed(typed.columnName);
        if (column != 0 && typed.entry.ID != 0 && PageOrderMark.readAt == typed.order.readAt)
            row = PageRowOfId(typed.entry.ID);
    }
    if (row < 1)
        return std::nullopt;
    return CellAddress{column, row};
}

// What the book now holds in the cell the typed text covers, when another
// computer changed it: the editor over it hides that change from the user.
// Told after the refusal ("另一台电脑上存的是：…"); nothing when the cell
// holds what the text was typed over, or is a customer or goods cell (its
// stored row ID says nothing to the user).
std::string StoredElsewhere(const TypedText& typed, const std::optional<CellAddress>& place)
{
    if (!place || place->column != typed.column || place->row < 1 || place->row > EntryCount())
        return {};
    const ColumnRecord& column = ColumnAttributes[static_cast<std::size_t>(place->column)];
    const std::string& stored = PageEntries[static_cast<std::size_t>(place->row)].Cells[place->column];
    if (IsReferenceColumn(column) || stored == typed.entry.Cells[typed.column])
        return {};
    return std::string("\r\n\r\n") + StoredElsewhereNote + stored;
}

// After a refused commit the page follows the book and the user is told;
// the typed text stays on the entry it was typed for: in the editor, when
// the entry's row was taken in under it, or offered again where the entry
// is found, the message naming what the book holds now in the cell it
// covers. When the entry can no longer be found (deleted, or moved and
// changed elsewhere), the text goes on no other entry: the message shows
// it. An entry protected meanwhile takes no text: the editor shows the
// book's cell, locked, and the message shows the text.
void KeepTypedTextAfterRefusal(const RowWriteRefused& refusal, const TypedText& typed)
{
    // With its category the entry is gone: the page leaves it.
    if (refusal.categoryDeleted()) {
        TakeBookRowAfterRefusal(refusal);
        return;
    }
    const std::string unplaced = UnplacedTypedTextNote + typed.text;
    if (refusal.protectedEntry()) {
        EditorDirty = false;
        FollowBookAfterRefusal(refusal);
        TellRefusal(refusal, "\r\n\r\n" + unplaced);
        return;
    }
    {
        const TypedTextHeld held;
        FollowBookAfterRefusal(refusal);
    }
    // An editor still dirty stands on its own entry, refreshed under it.
    const bool inEditor = EditorDirty;
    const std::optional<CellAddress> place =
        inEditor ? ParseCellAddress(EditPort().CellEditorTag()) : PlaceOfTypedText(refusal, typed);
    const bool found = inEditor || place;
    TellRefusal(refusal, found ? StoredElsewhere(typed, place) : "\r\n\r\n" + unplaced);
    if (inEditor)
        return;
    // Found again after the message, which the sync may outlast.
    if (const auto again = PlaceOfTypedText(refusal, typed))
        EditPort().OfferCellText(again->column, again->row, typed.text);
    else if (found)
        ShowMessage(unplaced, "提示", MessageIcon::Warning);
}

// What the page showed under the editor: the entry as it stands, the edited
// cell as the editor's text started from. When that cell changed since (the
// book row taken in under an editor that did not follow), the write is
// refused rather than replacing a change the user never saw.
EntryRecord ShownUnderEditor(const EntryRecord& entry, int column)
{
    EntryRecord shown = entry;
    if (const auto start = EditPort().CellEditorStartCell())
        shown.Cells[column] = *start;
    return shown;
}

// How a commit ended: Unchanged means the text was the cell's already, so
// nothing was written; Kept means the editor keeps its text and stays dirty
// (a name that matches nothing, a row another computer changed meanwhile);
// Failed means the write failed and was reported, the entry as it was.
// Locked means the entry may not be changed now (允许修改 was switched off
// after the text was typed): the text was shown and given up.
enum class CommitOutcome { Done, Unchanged, Kept, Refused, Failed, Locked };

// The book was busy: nothing was stored and the typed text stays in the
// editor where it was, as after a refusal, to be committed again later.
CommitOutcome KeptWhileBusy()
{
    TellBookBusy();
    return CommitOutcome::Refused;
}

// A customer or goods cell: the typed name becomes the row ID, and only that
// ID, the operator and the time of change are stored. Unchanged when the name
// is the one the cell holds; Kept when nothing matched; Refused when the
// book's row no longer holds what the page showed (the page then shows the
// book's row).
CommitOutcome CommitReference(int row, int column)
{
    EntryRecord& entry = PageEntries[static_cast<std::size_t>(row)];
    const ColumnRecord& attributes = ColumnAttributes[static_cast<std::size_t>(column)];
    std::optional<int> id;
    try {
        id = LookupReferenceRow(ReferenceTable(attributes.类型),
                                std::string(TrimSpaces(EditPort().CellEditorText())), CurrentCategoryId);
    } catch (const std::exception&) {
        id.reset();
    }
    if (!id) {
        ShowReferenceNotFound(attributes);
        return CommitOutcome::Kept;
    }
    if (std::to_string(*id) == entry.Cells[column])
        return CommitOutcome::Unchanged;
    const EntryRecord before = entry;
    const EntryRecord shown = ShownUnderEditor(before, column);
    entry.RowText.clear();
    entry.Cells[column] = std::to_string(*id);
    StampChange(entry);
    ChangedFlag = true;
    try {
        WriteEntryFields(entry,
                         {{std::string(ColumnType::操作员), FieldValue(static_cast<int>(entry.操作员))},
                          {std::string(ColumnType::修改时间), ModificationTimeValue(entry.修改时间)},
                          {attributes.栏目名, FieldValue(*id)}},
                         shown);
    } catch (const RowWriteRefused& refusal) {
        const TypedText typed = TypedTextOf(shown, column, EditPort().CellEditorText());
        entry = before;
        KeepTypedTextAfterRefusal(refusal, typed);
        return CommitOutcome::Refused;
    } catch (const ReferenceRowMissing& missing) {
        // Deleted on another computer since the name was looked up.
        entry = before;
        ShowReferenceNotFound(missing);
        return CommitOutcome::Kept;
    } catch (const std::exception& error) {
        entry = before;
        if (BookWasBusy(error))
            return KeptWhileBusy();
        ReportRowWriteFailure(row, "保存帐条", error);
        entry.EditableFlag = FlagTrue;
        entry.RowText.clear();
        return CommitOutcome::Failed;
    }
    return CommitOutcome::Done;
}

// A write that did not happen: the entry and the later balances as they were
// before the commit (the totals move only once it is stored).
void PutBack(int row, const EntryRecord& before)
{
    EntryRecord& entry = PageEntries[static_cast<std::size_t>(row)];
    const Currency committedBalance = entry.Balance;
    entry = before;
    entry.EditableFlag = FlagTrue;
    entry.RowText.clear();
    try {
        余额改变(row, committedBalance);
    } catch (const std::exception&) {
        // Later balances that cannot be carried keep their values.
    }
}

// Every other cell takes `text`, as the column's check took it: an unchanged
// text writes nothing (Unchanged); a changed one stamps the entry and is
// stored, the formula cells following it computed by the row writer; the
// balances and column totals follow what was stored.
CommitOutcome CommitValue(int row, int column, const std::string& text)
{
    EntryRecord& entry = PageEntries[static_cast<std::size_t>(row)];
    if (text == entry.Cells[column])
        return CommitOutcome::Unchanged;

    const EntryRecord before = entry;
    entry.Cells[column] = text;
    StampChange(entry);
    ChangedFlag = true;
    std::optional<RowWriteRefused> refused;
    const EntryRecord shown = ShownUnderEditor(before, column);
    try {
        // The typed cell is the write; the row writer works out the formula
        // cells that follow it, and the page then shows what was stored.
        WriteWholeEntry(entry, shown, ColumnsOf({column}));
    } catch (const RowWriteRefused& refusal) {
        refused = refusal;
    } catch (const EntryCellRefused& refusal) {
        // A formula cell that follows the value cannot take its result (past
        // the range): told, and the typed text stays in the editor.
        PutBack(row, before);
        TellRefusedCell(refusal);
        return CommitOutcome::Kept;
    } catch (const std::exception& error) {
        PutBack(row, before);
        if (BookWasBusy(error))
            return KeptWhileBusy();
        ReportRowWriteFailure(row, "保存帐条", error);
        return CommitOutcome::Failed;
    }
    if (refused) {
        const TypedText typed = TypedTextOf(shown, column, text);
        PutBack(row, before);
        KeepTypedTextAfterRefusal(*refused, typed);
        return CommitOutcome::Refused;
    }
    // The row writer computed the formula cells from the row it stored (a
    // formula cell typed over, a row stored before its formulas): the
    // balances and totals follow what it stored.
    FollowStoredEntry(row, &before);
    entry.RowText.clear();
    return CommitOutcome::Done;
}

// A text typed before 允许修改 was switched off cannot be stored: the user
// is told so with the text, as with every refused text that has no place,
// and the editor gives it up, showing the cell as the page holds it.
void GiveUpTypedTextWhileLocked(int row)
{
    const std::string text = EditPort().CellEditorText();
    EditorDirty = false;
    EditPort().CellEditorEntryRefreshed(row);
    ShowMessage(std::string(TypedBeforeLockText) + "\r\n\r\n" + UnplacedTypedTextNote + text, "提示",
                MessageIcon::Warning);
}

bool CellOnPage(const CellAddress& address)
{
    return address.row >= 1 && address.row <= EntryCount() && address.column >= 2 && address.column <= ColumnCount();
}

void FinishCommit()
{
    EditorDirty = false;
    EditPort().RedrawColumnStrip();
    EditPort().RedrawRows();
}

// Commits the cell editor (see 保存帐条). Unchanged too when nothing typed
// waited; Kept too when the column refused the typed value.
CommitOutcome CommitOpenCell()
{
    if (!EditorDirty)
        return CommitOutcome::Unchanged;
    const auto address = ParseCellAddress(EditPort().CellEditorTag());
    if (!address) {
        EditorDirty = false;
        return CommitOutcome::Unchanged;
    }
    if (!CellOnPage(*address)) {
        FinishCommit();
        return CommitOutcome::Unchanged;
    }
    EntryRecord& entry = PageEntries[static_cast<std::size_t>(address->row)];
    if (!EditPort().AllowModificationChecked() && !entry.EditableFlag) {
        GiveUpTypedTextWhileLocked(address->row);
        return CommitOutcome::Locked;
    }
    // A value the column refuses (no date, no number, beyond its range) is
    // told, and the editor keeps the text to be corrected and stays dirty, on
    // its own cell: no undo step, nothing written. The page then holds what
    // the book stores: a number as stored, a text cut to its field.
    const ColumnRecord& column = ColumnAttributes[static_cast<std::size_t>(address->column)];
    std::string value = EditPort().CellEditorText();
    if (!TakeValueForCell(column, value, entry.Cells[address->column]))
        return CommitOutcome::Kept;
    const EntryRecord unchanged = entry;
    entry.EditableFlag = FlagTrue;
    const CommitOutcome outcome = IsReferenceColumn(column) ? CommitReference(address->row, address->column)
                                                            : CommitValue(address->row, address->column, value);
    // Only what was stored is a step to undo. Undoing a refused commit would
    // put back what another computer replaced; an unchanged, kept or failed
    // one changed nothing.
    if (outcome == CommitOutcome::Done)
        创建为撤消修改操作(address->row, unchanged);
    if (outcome == CommitOutcome::Unchanged)
        FinishCommit();
    if (outcome == CommitOutcome::Done || outcome == CommitOutcome::Failed) {
        // An editor that stays on the cell stands over what was stored now,
        // so text typed on is checked against it, not against the cell it
        // first showed.
        EditPort().CellEditorEntryRefreshed(address->row);
        FinishCommit();
    }
    return outcome;
}

// Commits the cell editor; a typed text the commit refused (told, or
// offered again) is left in an editor brought into view on its cell: it may
// have been scrolled away, and the next commit writes only what the user saw.
CommitOutcome CommitOpenCellInView()
{
    const CommitOutcome outcome = CommitOpenCell();
    if ((outcome == CommitOutcome::Refused || outcome == CommitOutcome::Kept) && EditorDirty)
        EditPort().BringCellEditorIntoView();
    return outcome;
}

} // namespace

bool 保存帐条()
{
    const CommitOutcome outcome = CommitOpenCellInView();
    // The typed text stays in the editor (unless its entry left the page).
    return outcome == CommitOutcome::Refused || outcome == CommitOutcome::Kept ? !EditorDirty : true;
}

bool OpenCellCommitted(OnRefusal refusal)
{
    const CommitOutcome outcome = CommitOpenCellInView();
    // A text typed before the switch to allow changes went off was shown
    // and given up: the step stops once, as after every refusal.
    const bool committed = outcome != CommitOutcome::Refused && outcome != CommitOutcome::Kept &&
                           outcome != CommitOutcome::Locked && !EditorDirty;
    if (committed || refusal == OnRefusal::Stop)
        return committed;
    // The step goes on without the editor: what it holds is shown, once.
    if (EditorDirty)
        CloseShowingTypedText(nullptr);
    return true;
}

bool CellEditorClosed(EditorClosing how, const char* told)
{
    if (EditorDirty && !typedTextHeld && how != EditorClosing::PageChanged) {
        if (!OpenCellCommitted(how == EditorClosing::Stop ? OnRefusal::Stop : OnRefusal::ShowText))
            return false;
    }
    CloseShowingTypedText(told);
    return true;
}
