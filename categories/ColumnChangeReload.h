#pragma once
// What the main window does once the category editors changed the columns of
// the book: the book counts as changed, the current category's columns and
// header are read again and the page is reloaded and drawn, every page kept
// in the page cache is freed and the windows that hold columns of their own
// are closed. The current category stays; when it is gone (deleted in the
// manager), the page shows the book's first category as a page of a missing
// category does, and the book stays open.
void ReloadPageAfterColumnChange();
