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

void MoveUp(EditorGrid& grid, int c, int e)
{
    if (e <= 1)
        return;
    // From the top row the rows scroll down a little, so that the entry
    // above comes in with some of those before it.
    if (e - grid.ScrollValue() <= 1) {
        const int value = grid.ScrollValue();
        ScrollBy(grid, value > 3 ? -3 : -1);
    }
    grid.OpenEntry(c, e - 1);
}

void MoveDown(EditorGrid& grid, int c, int e)
{
    if (e >= grid.EntryCount())
        return;
    // Low on the screen the rows scroll up a little, so that the entry below
    // comes in with some of those after it.
    if (e - grid.ScrollValue() >= grid.DrawnRows() - 2 && grid.ScrollValue() < grid.ScrollMaximum() - 6)
        ScrollBy(grid, 4);
    grid.OpenEntry(c, e + 1);
}

// Enter: right along the row up to column m − 3, then the first column of the
// next entry, appending one when the editor stands on the page's last entry.
// An entry refused goes nowhere: the row after the last may be another
// computer's entry by then (the page read again), and the editor stays where
// the refusal left it, on its own entry or closed.
void MoveToNextCell(EditorGrid& grid, int c, int e)
{
    const int m = grid.ColumnCount();
    if (c < m && c + 1 < m - 2) {
        grid.OpenEntry(c + 1, e);
        return;
    }
    if (c < m) {
        if (grid.EditorTop() > grid.PageAreaHeight() - 175 && grid.ScrollValue() < grid.ScrollMaximum() - 2)
            ScrollBy(grid, 2);
        if (e == grid.EntryCount()) {
            if (const int added = grid.AppendEntry(); added != 0)
                grid.OpenEntry(1, added);
            return;
        }
    }
    grid.OpenEntry(1, e + 1);
}

void MoveToEnd(EditorGrid& grid, int c)
{
    grid.SetScrollValue(std::max(0, grid.ScrollMaximum() - 1));
    if (grid.EntryCount() >= 1)
        grid.OpenEntry(c, grid.EntryCount());
}

// Page Down: the first entry not wholly shown becomes the top one, so the
// step is the number of rows wholly shown and none is passed over. Where the
// last entry is shown already the editor goes to it.
void PageDown(EditorGrid& grid, int c, int e)
{
    const int n = grid.EntryCount();
    const int top = grid.ScrollValue();
    const int shown = std::max(grid.WhollyShownRows(), 1);
    const int moved = top + shown < n ? ScrollBy(grid, std::min(shown, grid.ScrollMaximum() - top)) : 0;
    if (moved <= 0) {
        grid.OpenEntry(c, n);
        return;
    }
    const int newTop = grid.ScrollValue();
    const int last = std::min(n, newTop + std::max(grid.WhollyShownRows(), 1));
    grid.OpenEntry(c, std::clamp(e + moved, newTop + 1, last));
}

// Page Up: the entry just above the top one becomes the last one wholly
// shown, so the entries passed over above are all shown now. At the top the
// editor goes to the first entry.
void PageUp(EditorGrid& grid, int c, int e)
{
    const int top = grid.ScrollValue();
    int newTop = top - 1;
    while (newTop > 0 && grid.WhollyShownRowsFrom(newTop - 1) >= top - (newTop - 1))
        --newTop;
    const int moved = top > 0 ? -ScrollBy(grid, std::max(newTop, 0) - top) : 0;
    if (moved <= 0) {
        grid.OpenEntry(c, 1);
        return;
    }
    const int now = grid.ScrollValue();
    const int last = std::min(grid.EntryCount(), now + std::max(grid.WhollyShownRows(), 1));
    grid.OpenEntry(c, std::clamp(e - moved, now + 1, last));
}

} // namespace

void MoveEditor(EditorGrid& grid, EditorMoveKey key, int column, int entry)
{
    const int c = column, e = entry;
    switch (key) {
    case EditorMoveKey::Enter: MoveToNextCell(grid, c, e); break;
    case EditorMoveKey::Up: MoveUp(grid, c, e); break;
    case EditorMoveKey::Down: MoveDown(grid, c, e); break;
    case EditorMoveKey::PageUp: PageUp(grid, c, e); break;
    case EditorMoveKey::PageDown: PageDown(grid, c, e); break;
    case EditorMoveKey::Home:
        grid.SetScrollValue(0);
        grid.OpenEntry(c, 1);
        break;
    case EditorMoveKey::End: MoveToEnd(grid, c); break;
    case EditorMoveKey::CtrlLeft: grid.OpenEntry(c - 1, e); break;
    case EditorMoveKey::CtrlRight: grid.OpenEntry(c + 1, e); break;
    }
}
