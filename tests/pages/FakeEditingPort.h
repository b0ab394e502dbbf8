/*
 * Stands in for the window by installing itself as the edit port for its own lifetime. A test sets
 * the fields, runs page code that reads them through the overrides, then checks what the setter
 * overrides wrote back into the same fields.
 */
#pragma once
// A main window for page-engine tests: the cell editor, check marks, scroll
// bar and sync switch are plain fields; redraws and refusals are counted.
#include "pages/EditingPort.h"
#include "pages/PageModel.h"

#include <optional>
#include <string>
#include <vector>

class FakeEditingPort : public EditingPort {
public:
    // Keeps what SetEditPort returns so the destructor can put it back; nested fakes must
    // therefore be destroyed in reverse order of construction.
    FakeEditingPort() { previous_ = SetEditPort(this); }
    ~FakeEditingPort() override { SetEditPort(previous_); }
    // A copy's destructor would also call SetEditPort, replacing the port while the original is
    // still alive.
    FakeEditingPort(const FakeEditingPort&) = delete;
    FakeEditingPort& operator=(const FakeEditingPort&) = delete;

    // Puts text into the editor over a cell, as typing there does.
    void Type(int column, int row, const std::string& text)
    {
        // Replaces the whole text and calls no page code; editorStartCell stays as it was.
        editorText = text;
        editorTag = FormatCellAddress({column, row});
    }

    std::string CellEditorText() override { return editorText; }
    std::optional<std::string> CellEditorStartCell() override { return editorStartCell; }
    void CellEditorEntryRefreshed(int row) override { refreshedUnderEditor.push_back(row); }
    std::string CellEditorTag() override { return editorTag; }
    bool AllowModificationChecked() override { return allowModification; }
    // allowModification already starts false, so lockedButton is what shows that a lock was
    // requested.
    void LockModification() override { allowModification = false, lockedButton = true; }
    bool CopyPreviousEntryChecked() override { return copyPrevious; }
    void ShowDeferredRefusal(const std::string& text) override { refusals.push_back(text); }
    int VerticalScrollValue() override { return scrollValue; }
    int VisibleRowCount() override { return visibleRows; }
    void RedrawColumnStrip() override { ++columnRedraws; }
    void RedrawRows() override { ++rowRedraws; }
    bool SyncSwitchDown() override { return syncSwitchDown; }

    void SetVerticalScroll(bool visible, int maximum, int value) override
    {
        // VerticalScrollValue reads this scrollValue back; it is stored as given, not clamped to
        // maximum.
        scrollVisible = visible, scrollMaximum = maximum, scrollValue = value;
    }
    // Only the tag is cleared: editorText survives the close, and the count rises even if the tag
    // was already empty.
    void CloseCellEditor() override { editorTag.clear(), ++editorClosed; }
    void StartSyncTimer() override { syncTimerRunning = true; }
    void StopSyncTimer() override { syncTimerRunning = false; }
    void SetUndoRedoTips(const std::string& undo, const std::string& redo) override { undoTip = undo, redoTip = redo; }

    std::string editorText;
    std::string editorTag;
    std::optional<std::string> editorStartCell; // none: the editor does not say
    std::vector<int> refreshedUnderEditor;      // rows that took in the book's row
    bool allowModification = false;
    bool lockedButton = false;
    bool copyPrevious = false;
    bool syncSwitchDown = false;
    bool syncTimerRunning = false;
    bool scrollVisible = false;
    int scrollMaximum = 0;
    int scrollValue = 0;
    int visibleRows = 20;
    int columnRedraws = 0;
    int rowRedraws = 0;
    int editorClosed = 0;
    std::string undoTip;
    std::string redoTip;
    std::vector<std::string> refusals;

private:
    EditingPort* previous_ = nullptr;
};
