#pragma once
// What committing cells, adding entries, undo and redo and the sync timer ask
// of the main window besides the loader's port: the cell editor's text and
// cell address, the check marks of the entry menu, the grid's scroll position
// and redraws, the deferred refusal box and the sync switch. The main window
// implements both ports (this one extends the loader's) and installs itself
// in both; without one the engine runs headless with an empty editor.
#include "pages/MainWindowPort.h"

#include <optional>
#include <string>

class EditingPort : public MainWindowPort {
public:
    // The in-place cell editor Text1: its text and its tag (the cell address).
    virtual std::string CellEditorText() { return {}; }
    virtual std::string CellEditorTag() { return {}; }
    // Opens the cell editor on entry `row`, column `column`, holding a text
    // the user typed that could not be stored (to be committed again).
    virtual void OfferCellText(int column, int row, const std::string& text) { (void)column, (void)row, (void)text; }
    // The cell, as the page held it, that the open editor's text started from:
    // what it showed when it opened (or last took in the book's row). A typed
    // commit is stored only while the book still holds it. nullopt: not known,
    // the page's cell counts.
    virtual std::optional<std::string> CellEditorStartCell() { return std::nullopt; }
    // Entry `row` took in its row from the book. An untouched editor on it
    // shows the new cell; a typed text stays and stands over the new cell
    // from now on (the row under a typed text is taken in only after its
    // commit was refused and the user told so).
    virtual void CellEditorEntryRefreshed(int row) { (void)row; }
    // A typed text whose commit was refused stays in the cell editor: the
    // editor is brought into view on its cell (it may have been scrolled
    // away), so nothing is later committed from an editor the user cannot see.
    virtual void BringCellEditorIntoView() {}

    // 帐目允许修改: entries may be changed whatever their editable flag.
    virtual bool AllowModificationChecked() { return false; }
    // Removes the allow-modification mark and shows toolbar button 8 locked.
    virtual void LockModification() {}
    // 帐目抄写上一条: a new entry copies every cell of the previous one.
    virtual bool CopyPreviousEntryChecked() { return false; }

    // Timer5: shows the text a moment later in a system-modal box titled "出错".
    virtual void ShowDeferredRefusal(const std::string& text) { (void)text; }

    // The grid's vertical scroll bar (its value is the number of rows scrolled
    // past) and the number of rows that fit.
    virtual int VerticalScrollValue() { return 0; }
    virtual int VisibleRowCount() { return 0; }

    // 显示栏目 (column band and totals strip) and 显示 (the rows).
    virtual void RedrawColumnStrip() {}
    virtual void RedrawRows() {}

    // ToolTab(24): the sync switch is down.
    virtual bool SyncSwitchDown() { return false; }

    // Showing another page: the page tree's node of page N (key 100 + N) gets
    // or loses its mark, the tree is repainted; the number of page nodes and
    // a page node's text (its name).
    virtual void MarkPageNode(int page, bool marked) { (void)page, (void)marked; }
    virtual void RepaintPageTree() {}
    virtual int PageNodeCount() { return 0; }
    virtual std::string PageNodeText(int page) { (void)page; return {}; }
    // The hourglass pointer during long work (ShowNormalPointer ends it).
    virtual void ShowBusyPointer() {}
    // 显示帐头: the page header.
    virtual void RedrawHeader() {}
    // The scroll bars' positions, which the page cache keeps with a page.
    virtual int VerticalScrollMaximum() { return 0; }
    virtual int HorizontalScrollValue() { return 0; }
    virtual int HorizontalScrollMaximum() { return 0; }
    virtual void SetHorizontalScroll(int maximum, int value) { (void)maximum, (void)value; }
    // RedrawSuppressed: while set, moving the vertical scroll bar draws nothing.
    virtual void SetRedrawSuppressed(bool suppressed) { (void)suppressed; }
};

// The installed port (a do-nothing one when none is installed).
EditingPort& EditPort();
// Installs the port here and as the loader's port; nullptr restores the
// do-nothing ones. Returns the previous one.
EditingPort* SetEditPort(EditingPort* port);

// A page of fewer entries has no vertical scroll bar: it stands at 0.
inline constexpr int ScrollBarFromEntries = 6;
// The grid's vertical scroll bar after the page's entry count changed: hidden
// at value 0 below six entries, otherwise shown up to the last entry with its
// value kept within the new range.
void FitVerticalScrollToEntries(int entries);
// The same, with the bar's value taken from `position` (a restored page).
void FitVerticalScrollToEntries(int entries, int position);
