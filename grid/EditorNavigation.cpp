#include "grid/EditorNavigation.h"

#include <algorithm>

namespace {

// How far the rows really moved: none where the scroll bar is hidden.
int ScrollBy(EditorGrid& grid, int entries)
{
    const int before = grid.ScrollValue();
    grid.SetScrollValue(before + entries);
    return grid.ScrollValue() - before;
}

void MoveUp(EditorGrid& grid, int c, int r)
{
    if (r > 1) {
        grid.PressCell(c, r - 1);
        return;
    }
    const int value = grid.ScrollValue();
    if (value > 3) {
        ScrollBy(grid, -3);
        grid.PressCell(c, 3);
    } else if (value >= 1) {
        ScrollBy(grid, -1);
        grid.PressCell(c, 1);
    }
}

void MoveDown(EditorGrid& grid, int c, int r)
{
    if (r >= grid.DrawnRows() - 2 && grid.ScrollValue() < grid.ScrollMaximum() - 6) {
        ScrollBy(grid, 4);
        grid.PressCell(c, r - 3);
    } else if (grid.ScrollValue() + r < grid.EntryCount()) {
        grid.PressCell(c, r + 1);
    }
}

// Enter: right along the row up to column m − 3, then the first column of the
// next row, appending an entry when the editor stands on the last drawn row.
void MoveToNextCell(EditorGrid& grid, int c, int r)
{
    const int m = grid.ColumnCount();
    if (c < m && c + 1 < m - 2) {
        grid.PressCell(c + 1, r);
        return;
    }
    if (c < m) {
        if (grid.EditorTop() > grid.PageAreaHeight() - 175 && grid.ScrollValue() < grid.ScrollMaximum() - 2) {
            r -= ScrollBy(grid, 2);
        }
        if (r == grid.DrawnRows())
            grid.AppendEntry();
    }
    grid.PressCell(1, r + 1);
}

void MoveToEnd(EditorGrid& grid, int c)
{
    grid.SetScrollValue(std::max(0, grid.ScrollMaximum() - 1));
    // With few entries the bar may not move the rows: open the last entry
    // wherever it is drawn.
    const int lastDrawn = std::min(grid.DrawnRows(), grid.EntryCount() - grid.ScrollValue());
    if (lastDrawn >= 1)
        grid.PressCell(c, lastDrawn);
}

} // namespace

void MoveEditor(EditorGrid& grid, EditorMoveKey key, int column, int drawnRow)
{
    const int c = column, r = drawnRow;
    switch (key) {
    case EditorMoveKey::Enter: MoveToNextCell(grid, c, r); break;
    case EditorMoveKey::Up: MoveUp(grid, c, r); break;
    case EditorMoveKey::Down: MoveDown(grid, c, r); break;
    case EditorMoveKey::PageUp: {
        const int n = grid.DrawnRows();
        if (grid.ScrollValue() > n) {
            ScrollBy(grid, -n);
            grid.PressCell(c, r);
        }
        break;
    }
    case EditorMoveKey::PageDown: {
        const int n = grid.DrawnRows();
        if (n + grid.ScrollValue() < grid.ScrollMaximum()) {
            ScrollBy(grid, n);
            grid.PressCell(c, r);
        }
        break;
    }
    case EditorMoveKey::Home:
        grid.SetScrollValue(0);
        grid.PressCell(c, 1);
        break;
    case EditorMoveKey::End: MoveToEnd(grid, c); break;
    case EditorMoveKey::CtrlLeft: grid.PressCell(c - 1, r); break;
    case EditorMoveKey::CtrlRight: grid.PressCell(c + 1, r); break;
    }
}
