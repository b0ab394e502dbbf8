#pragma once
// 保存页: the page on screen is this program's page as it shows it
// (ShownPages.h), and goes back into the book's settings (its filter and
// name; with its category also the category, the page to show at the next
// opening and the category's header layout), so the page list outlasts the
// program. Every command that leaves or changes the current page calls it
// first. A page put up for a look is written as the program's bookkeeping.
#include "pages/ShownPages.h"

// Does nothing while no page is on screen. A failure is reported and ends it.
void 保存页(bool withCategory);

// A page's settings set by a command (a page added, renamed or emptied, a
// view of the page tree put on page 0): this program's page from now on, and
// written to the book for the next opening; those of a page put up for a
// look as the program's bookkeeping. A failed write is told
// (WriteBookSetting).
void StorePageSettings(int page, const ShownPage& settings);

// What every command that replaces the page on screen stores first: the cell
// editor's change, the page's settings with its category, and its cache slot.
// False, nothing stored, when the commit of the cell editor was refused: the
// command then stops, the typed text in view (OpenCellCommitted).
[[nodiscard]] bool StoreCurrentPage();
