#pragma once
// Reading the columns and the page-header fields of the current category.

// 读取栏目属性: fills ColumnAttributes (totals 0) and ColumnKeywordLists (N empty
// texts) from 类别属性 in 栏目位置 order, and the header texts and positions
// from the category's 类别 row; the page takes the book's count of column
// changes with them (ColumnMark.h). A category deleted on another computer
// (its 类别 row gone) is told and left (DeletedCategory.h; false). A category
// row without columns leaves the book unusable: the user is told and the book
// is closed through the main window's normal close path (false). Any other
// failure goes to the error report (false); the arrays keep what was filled
// so far.
bool 读取栏目属性();
