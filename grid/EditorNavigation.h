#pragma once
// Where the cell editor's keys move it while the candidate list is closed:
// Enter to the next cell (and the next row's first column, appending an entry
// at the page's end), Up and Down, Page Up and Page Down, Home and End with
// the scrolling each needs, and Ctrl+Left / Ctrl+Right. Every move ends in a
// press on a cell (模拟按下), which commits the cell being left.
enum class EditorMoveKey { Enter, Up, Down, PageUp, PageDown, Home, End, CtrlLeft, CtrlRight };

// What the moves need of the grid; the page view implements it.
class EditorGrid {
public:
    virtual ~EditorGrid() = default;
    virtual int ScrollValue() = 0;            // VScroll1.Value: entries scrolled past
    virtual int ScrollMaximum() = 0;          // VScroll1.Max
    virtual void SetScrollValue(int value) = 0; // redraws the rows; a hidden bar stays put
    virtual int DrawnRows() = 0;              // rows drawn now (RowBottoms upper bound)
    virtual int EntryCount() = 0;
    virtual int ColumnCount() = 0;
    virtual int EditorTop() = 0;              // the editor's top in grid pixels
    virtual int PageAreaHeight() = 0;         // Picture1's height
    virtual void AppendEntry() = 0;           // 新增一条帐目, then 显示
    virtual void PressCell(int column, int drawnRow) = 0; // 模拟按下
};

// Moves the editor that stands on `column`, drawn row `drawnRow`.
void MoveEditor(EditorGrid& grid, EditorMoveKey key, int column, int drawnRow);
