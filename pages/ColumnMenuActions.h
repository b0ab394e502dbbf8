#pragma once
// What the column header's pop-up menus do to a column of the current
// category: hide it, show it again or hide it from the list of columns, and
// switch its printing and its total on or off, in ColumnAttributes and in its
// 类别属性 row together. Each commits the open cell edit first.
#include <string>

// 栏目隐藏: the column's 显示字数 becomes 0; its width is remembered for showing it again.
void HideColumn(int column);
// 栏目显示b: a hidden column is shown again with its remembered width (10
// when none is remembered), a shown one is hidden.
void ToggleColumnShown(int column);
// 栏目允许打印 and 序号允许打印 (column 1): 打印 switches between -1 and 0.
void ToggleColumnPrint(int column);
// 栏目显示总计: 允许结总 switches between -1 and 0.
void ToggleColumnTotal(int column);
