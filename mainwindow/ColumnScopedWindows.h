#pragma once
// Windows that hold a category's columns in their own lists (the detailed
// filter, the candidate texts) register here while they are open. The
// category editors close them all after they changed the columns, so none
// goes on with a column that no longer is. Such windows also show rows of
// the open book, so registering here registers them as book-scoped windows
// too (BookScopedWindows.h): closing the book or switching the user closes
// them as well.
#include <functional>

class QWidget;

// `unload` closes the window the way it wants; without one it is closed and
// deleted later. A window is forgotten once it is destroyed.
void RegisterColumnScopedWindow(QWidget* window, std::function<void()> unload = {});

// Closes every registered window that still exists, newest first.
void CloseColumnScopedWindows();
