#pragma once
// Windows that show rows of the open book, or act for its logged-in user,
// register here while they are open. Closing the book, switching the user and
// unloading the main window close every one of them, so no command of such a
// window can reach another book or another user's rights.
#include <functional>

class QWidget;

// Registers `window` until it is destroyed. `unload` closes it the way the
// window itself wants (forgets its state, hides or deletes it); without one
// the window is closed and deleted later.
void RegisterBookScopedWindow(QWidget* window, std::function<void()> unload = {});

// Closes every registered window that still exists, newest first, and forgets
// them all.
void CloseBookScopedWindows();

// How many registered windows still exist (for tests).
int BookScopedWindowCount();
