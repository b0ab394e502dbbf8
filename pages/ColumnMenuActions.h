#pragma once
// What the column header's pop-up menus do to a column of the current
// category: hide it, show it again, and switch its printing and its total on
// or off, in ColumnAttributes and in its 类别属性 row together. Each commits
// the open cell edit first. Hiding and showing then close the cell editor
// and redraw the page; when the commit leaves the typed text in the editor
// (a refused date, an entry changed meanwhile on another computer) they do
// nothing. A
// column whose row is gone from the book is reported and left as it is. None
// of them counts as a change of the book.
#include <array>
#include <cstdint>

// The width each column number had when it was last hidden (0: none kept),
// while the program runs. Kept by number alone, so a width kept on one
// category serves the column of that number in any category.
extern std::array<std::int16_t, 101> HiddenColumnWidths;

// 栏目隐藏: the column's 显示字数 becomes 0; its width is kept for showing it again.
void HideColumn(int column);
// 栏目显示b: the column gets its kept width, or 15 when none is kept; it
// never hides a column (a shown one takes that width too).
void ShowColumn(int column);
// 栏目允许打印 and 序号允许打印 (column 1): 打印 switches between -1 and 0.
void ToggleColumnPrint(int column);
// 栏目显示总计: 允许结总 switches between -1 and 0.
void ToggleColumnTotal(int column);
