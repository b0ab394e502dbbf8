/*
 * Keeps a list of windows, each with an optional unload function, and closes them together, newest
 * first. The list holds weak pointers and does not own the windows, so entries of destroyed ones
 * are dropped before registering and counting.
 */
#include "core/BookScopedWindows.h"

#include <QPointer>
#include <QWidget>

#include <utility>
#include <vector>

namespace {

struct ScopedWindow {
    QPointer<QWidget> window;
    std::function<void()> unload;
};

std::vector<ScopedWindow>& Registry()
{
    static std::vector<ScopedWindow> windows;
    return windows;
}

void ForgetDestroyed()
{
    auto& windows = Registry();
    std::erase_if(windows, [](const ScopedWindow& w) { return w.window.isNull(); });
}

} // namespace

void RegisterBookScopedWindow(QWidget* window, std::function<void()> unload)
{
    if (window == nullptr)
        return;
    ForgetDestroyed();
    // Registering a window again changes nothing: its first unload function and its place in the
    // order stay.
    for (const ScopedWindow& known : Registry())
        if (known.window == window)
            return;
    Registry().push_back({window, std::move(unload)});
}

void CloseBookScopedWindows()
{
    // Taken out first: an unload may open or register another window.
    std::vector<ScopedWindow> windows = std::exchange(Registry(), {});
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        // Checked at each step, since an earlier unload may have destroyed this window.
        if (it->window.isNull())
            continue;
        // An unload function replaces the default closing entirely. Without one, deleteLater
        // removes the window even if it refuses to close.
        if (it->unload) {
            it->unload();
        } else {
            it->window->close();
            it->window->deleteLater();
        }
    }
}

int BookScopedWindowCount()
{
    ForgetDestroyed();
    return static_cast<int>(Registry().size());
}
