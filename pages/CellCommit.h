#pragma once
// 保存帐条: the one path by which the text of the in-place cell editor reaches
// the page and the book. Customer and goods cells take the row ID of the
// typed name (or "number_name"); every other cell takes the text, with its
// total, formula columns, balances, operator and time of change following.
#include <optional>
#include <string>

// Commits the cell editor: does nothing while the editor holds no uncommitted
// change. A text that is the cell's already (for a customer or goods cell, a
// name of the row it holds) writes nothing, stamps nothing and is no step to
// undo. The text passes the column's one check of a value (TakeValueForCell):
// a number cell stores a plain number within its range, as the book stores it;
// a text cell its text cut to what its field keeps. A date that names no date,
// a number cell's text that is no such number and a customer or goods name
// that matches nothing are told and refused: the typed text stays in the
// editor, uncommitted. A write the book refuses is reported, and the page goes back
// to what the book holds. When another computer changed, moved or deleted the entry
// meanwhile, nothing is written: the user is told, the page shows the book's
// row (or drops the entry, or is read again) and the typed text stays on its
// own entry, still uncommitted: in the editor, or offered again where the
// entry is now. An entry that can no longer be found gets no text, and none
// goes elsewhere: the message shows the typed text. When another computer
// held the book beyond the busy timeout, the user is told the book is busy
// and the typed text stays in the editor, uncommitted. False whenever the
// typed text stays in the editor: a caller that would move the editor
// elsewhere then leaves it where it is, so the text is corrected or offered
// again there and never taken for a change of another cell.
bool 保存帐条();

// How a step that begins by committing the open cell meets a refused commit.
enum class OnRefusal {
    // The step stops: the typed text stays in view on its own entry (or was
    // shown in the message, its entry gone), to be corrected or committed
    // again there.
    Stop,
    // The step cannot stop (the book closes): a typed text the commit left
    // in the editor is shown in a message, and the editor gives it up.
    ShowText,
};

// The one way in for every step that begins by committing the open cell
// (a page switch, a reload, a filter, a customer's page, 帐目编辑, the
// category manager, a user switch, an entry command...): commits it as
// 保存帐条 does. True when the step may go on: nothing typed waits in the
// editor. False, with OnRefusal::Stop, while a typed text stays in the
// editor uncommitted (a refused date, an entry changed meanwhile on another
// computer), and whenever the commit was refused, wherever its text went
// (offered again on its own entry, or shown in the message as the page was
// read again): the step then does not go ahead, so the text is offered again
// where it is and nothing acts on a page the user has not seen yet. With
// OnRefusal::ShowText always true, the text shown when it was not stored.
[[nodiscard]] bool OpenCellCommitted(OnRefusal refusal = OnRefusal::Stop);

// Told, followed by the typed text, when a refused text has no place left on
// its own entry (the entry, or its column, can no longer be found).
inline constexpr const char* UnplacedTypedTextNote = "你输入的内容是：";

// Told, followed by the typed text, when a text typed while changes were
// allowed meets its commit after 允许修改 was switched off: it cannot be stored.
inline constexpr const char* TypedBeforeLockText =
    "当前帐目处于【不允许】修改的状态（【允许修改】已经关闭），你输入的内容没有保存。";

// How the cell editor leaves its cell for a step that closes it.
enum class EditorClosing {
    // The step may still stop (nothing of it done yet): a typed text is
    // committed first (OpenCellCommitted); refused, it stays in view and
    // the step stops.
    Stop,
    // The step goes on whatever the commit answers (the book closes): a
    // typed text is committed first; one not stored is shown in a message.
    ShowText,
    // The page under the editor changes now (entries dropped or read again,
    // the category left, the columns or the user's rights changed): a typed
    // text can no longer be committed where it was typed; a message shows
    // it. A refused commit that reads the page again keeps its own text
    // (offered again on its entry, or shown): nothing more is said of it.
    PageChanged,
};

// The one door by which the cell editor closes for a step (a row dropped,
// the page read again, a page shown, an undo, a delete, the book closed):
// with no typed text waiting it simply closes. With one, it does as `how`
// says, and a text shown is added to `told` (the message the step shows
// here anyway, when given) so the user gets one box. The editor's mark of a
// typed text (EditorDirty) is cleared only here and by a stored commit.
// False only with EditorClosing::Stop, when the commit was refused and the
// text stays in view: the step then stops.
bool CellEditorClosed(EditorClosing how, const char* told = nullptr);
