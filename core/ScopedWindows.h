#pragma once
// Windows that must not outlive what they show register here while they are
// open, each with its scope:
// - WindowScope::Book: a window over the open book's rows or acting for its
//   logged-in user. Closing the book, switching the user and unloading the
//   main window close it, so no command of it reaches another book or
//   another user's rights.
// - WindowScope::Columns: a window that also holds a category's columns in
//   its own lists (the detailed filter, the candidate texts). A change of the
//   columns closes it, so none goes on with a column that no longer is; being
//   over the book too, it closes with the book as well.
// - WindowScope::Category: a window bound to the page's category (the entry
//   editor, batch fill, the column settings). The page leaving that category
//   closes it, so none saves one category's fields into another's columns;
//   it closes with the book as well.
#include <functional>

class QWidget;

enum class WindowScope { Book, Columns, Category };

// Registers `window` until it is destroyed. `unload` closes it the way the
// window itself wants (forgets its state, hides or deletes it); without one
// the window is closed and deleted later. Either way its timers stop first. Registering a window again gives it
// the new scope and unload.
void RegisterScopedWindow(QWidget* window, WindowScope scope, std::function<void()> unload = {});

// Closes every registered window of `scope` that still exists, newest first.
// The book's scope takes every window with it and forgets them all; a window
// that outlives its columns' or category's closing stays registered with the
// book.
void CloseScopedWindows(WindowScope scope);

// How many registered windows still exist (for tests).
int ScopedWindowCount();
