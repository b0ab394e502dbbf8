#pragma once
// The category of the page on screen deleted on another computer. A category
// goes whole (its 类别 row, its columns and its entry table in one
// transaction), so the page's entries are no longer anywhere in the book and
// nothing of the page can be written. Every write of the page's rows checks,
// inside its transaction and before any statement names the entry table,
// that the category is still there (RowWriteRefused, category deleted); the
// sync tick reads it with the visible rows; a load or a reading of the
// columns that finds it gone says so. The user is told, and the page goes on
// as a change to it would show it with its category missing: the book's
// first category, the page tree built again without the deleted one.
#include <string>

// 1 while the category's 类别 row is there, else 0, as an SQL value for a
// statement that reads it with other things; its one "?" takes the ID.
std::string CategoryThereSql();

// Whether the book still has the category's 类别 row (throws when the book
// cannot answer).
bool CategoryThere(int categoryId);
// True only when the book answers that the category's 类别 row is gone.
bool CategoryGone(int categoryId);

// Throws RowWriteRefused (category deleted) when the current category is
// gone. Called within the transaction of the write it guards.
void HoldPageCategory();

// The page leaves its deleted category: the windows bound to it close
// (PageCategoryBinding.h); after `told` (when given) is shown, followed by
// a text typed in the cell editor and not committed (it has nowhere to go:
// the message shows it), the cell editor closes, the cached pages
// are freed, the page tree is built again and the current page is shown
// afresh, as a change of page shows it. While it leaves (its box up too),
// nothing leaves again: a sync tick in the box tells nothing twice.
void LeaveDeletedCategory(const char* told = nullptr);

inline constexpr const char* CategoryDeletedElsewhereText =
    "这一页的类别刚在另一台电脑上被删除，它的帐目已不在帐本中。\r\n\r\n现在显示的是帐本中其它类别的帐目。";
