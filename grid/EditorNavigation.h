#pragma once
// Where the cell editor's keys move it while the candidate list is closed:
// Enter to the next cell (and the next entry's first column, appending an
// entry at the page's end), Up and Down, Page Up and Page Down, Home and End
// with the scrolling each needs, and Ctrl+Left / Ctrl+Right. The editor
// stands on an entry, not on a screen row: each move names the entry it goes
// to, and the grid finds where that entry is drawn once the rows have moved
// (a scroll, an appended entry and the scroll bar's rule for it).
enum class EditorMoveKey { Enter, Up, Down, PageUp, PageDown, Home, End, CtrlLeft, CtrlRight };

// What the moves need of the grid; the page view implements it.
class EditorGrid {
public:
    virtual ~EditorGrid() = default;
    virtual int ScrollValue() = 0;            // VScroll1.Value: entries scrolled past
    virtual int ScrollMaximum() = 0;          // VScroll1.Max
    virtual void SetScrollValue(int value) = 0; // redraws the rows; a hidden bar stays put
    virtual int DrawnRows() = 0;              // rows drawn now (RowBottoms upper bound)
    // Rows drawn whole above the totals strip: now, and with the rows drawn
    // from entry `top` + 1 on.
    virtual int WhollyShownRows() = 0;
    virtual int WhollyShownRowsFrom(int top) = 0;
    virtual int EntryCount() = 0;
    virtual int ColumnCount() = 0;
    virtual int EditorTop() = 0;              // the editor's top in grid pixels
    virtual int PageAreaHeight() = 0;         // Picture1's height
    // 新增一条帐目, then 显示: the new entry's row (entries added elsewhere
    // may have come in before it), 0 when none was added.
    virtual int AppendEntry() = 0;
    // Opens the editor on column `column` of entry `entry` wherever the rows
    // now draw it (brought into view first); entry count + 1 is the band
    // under the last entry.
    virtual void OpenEntry(int column, int entry) = 0;
};

// Moves the editor that stands on column `column` of entry `entry`.
void MoveEditor(EditorGrid& grid, EditorMoveKey key, int column, int entry);
