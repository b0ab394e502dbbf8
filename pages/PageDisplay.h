#pragma once
// 显示页内容: switches the grid to edit page N (0..99), or shows the current
// page afresh. The page left behind is saved (and cached while caching is
// on); the new page's filter and category are those this program shows it
// with (ShownPages.h), its entries come from its cache slot or the book, and
// the header, column strip and rows are drawn.
#include <string>

// A refused commit of the cell editor stops it first: the page stays as it
// is, the typed text in view (OpenCellCommitted); false then.
bool 显示页内容(int page);

// The text shown once when the book has no category at all.
inline constexpr const char* NoCategoryMessage =
    "此帐本还没有一个类别，\r\n\r\n类别是帐目的分类，所以必须先创建一个类别。";
