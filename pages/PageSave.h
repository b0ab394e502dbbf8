#pragma once
// 保存页: the page on screen goes back into the book's settings (its filter
// and name; with its category also the category, the page to show at the
// next opening and the category's header layout), so the page list outlasts
// the program and other computers see it. Every command that leaves or
// changes the current page calls it first.

// Does nothing while no page is on screen. A failure is reported and ends it.
void 保存页(bool withCategory);

// What every command that replaces the page on screen stores first: the cell
// editor's change, the page's settings with its category, and its cache slot.
// False, nothing stored, when the commit of the cell editor was refused: the
// command then stops, the typed text in view (OpenCellCommitted).
[[nodiscard]] bool StoreCurrentPage();
