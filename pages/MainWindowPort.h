#pragma once
// What the page engine asks of the main window: redraw hooks, the progress
// bar, the grid's scroll bar, the sync timer, the undo and redo tool-tips and
// enabling the window during long work. The main window implements it and
// installs itself; without one the engine runs headless and these do nothing.
#include <string>

class MainWindowPort {
public:
    virtual ~MainWindowPort() = default;

    // 窗口状态: enables or disables the grid and the book menus.
    virtual void SetWindowEnabled(bool enabled) { (void)enabled; }
    virtual void StopSyncTimer() {}
    virtual void StartSyncTimer() {}
    // Hides the cell editor and its outline and forgets the cell under edit.
    virtual void CloseCellEditor() {}
    virtual void ClearGrid() {}
    virtual void HideVerticalScroll() {}
    virtual void SetVerticalScroll(bool visible, int maximum, int value) { (void)visible, (void)maximum, (void)value; }
    // The progress bar across the middle of the window (left 32, as wide as
    // the window less 80 pixels), with its caption and range.
    virtual void ShowProgress(const std::string& caption, int minimum, int maximum) { (void)caption, (void)minimum, (void)maximum; }
    virtual void SetProgress(int value) { (void)value; }
    virtual void HideProgress() {}
    // The normal mouse pointer again after long work.
    virtual void ShowNormalPointer() {}
    // Lets pending window messages run once (repaints during long work).
    virtual void ProcessPendingEvents() {}
    virtual void SetUndoRedoTips(const std::string& undoTip, const std::string& redoTip) { (void)undoTip, (void)redoTip; }
    // 帐目总宽设置: the grid recomputes its total width after the columns were read.
    virtual void RecomputeTotalWidth() {}
    // The open book is unusable: close it through the normal close path.
    virtual void CloseBookAfterFatalError() {}
    // The page left its category: the windows bound to it close
    // (PageCategoryBinding.h).
    virtual void CloseCategoryWindows() {}
};

// The installed port (a do-nothing one when none is installed).
MainWindowPort& PagePort();
// Installs a port; nullptr restores the do-nothing one. Returns the previous one.
MainWindowPort* SetPagePort(MainWindowPort* port);
