#include "core/ScopedWindows.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

struct ScopedWindow {
    QPointer<QWidget> window;
    WindowScope scope;
    std::function<void()> unload;
};

std::vector<ScopedWindow>& Registry()
{
    static std::vector<ScopedWindow> windows;
    return windows;
}

void ForgetDestroyed()
{
    std::erase_if(Registry(), [](const ScopedWindow& w) { return w.window.isNull(); });
}

void Unload(const ScopedWindow& entry)
{
    if (entry.window.isNull())
        return;
    // A window being unloaded starts nothing more: a modal one lives on until
    // its loop returns, and a first tick still due (its set-up reading the
    // book, say) must not run meanwhile on what is closing.
    for (QTimer* timer : entry.window->findChildren<QTimer*>())
        timer->stop();
    if (entry.unload) {
        entry.unload();
        return;
    }
    entry.window->close();
    entry.window->deleteLater();
}

} // namespace

void RegisterScopedWindow(QWidget* window, WindowScope scope, std::function<void()> unload)
{
    if (window == nullptr)
        return;
    ForgetDestroyed();
    std::erase_if(Registry(), [window](const ScopedWindow& w) { return w.window == window; });
    Registry().push_back({window, scope, std::move(unload)});
}

void CloseScopedWindows(WindowScope scope)
{
    // Taken out first: an unload may open or register another window.
    std::vector<ScopedWindow> closing;
    if (scope == WindowScope::Book) {
        closing = std::exchange(Registry(), {});
    } else {
        for (ScopedWindow& entry : Registry())
            if (entry.scope == scope) {
                closing.push_back(entry);
                entry.scope = WindowScope::Book;
            }
    }
    for (auto it = closing.rbegin(); it != closing.rend(); ++it)
        Unload(*it);
}

int ScopedWindowCount()
{
    ForgetDestroyed();
    return static_cast<int>(Registry().size());
}
