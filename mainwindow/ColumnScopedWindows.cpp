/*
 * Keeps one process-wide list of open windows and their close routines. Registering adds a window
 * here and to the book-scoped windows; closing empties the list, newest first.
 */
#include "mainwindow/ColumnScopedWindows.h"

#include "core/BookScopedWindows.h"

#include <QPointer>
#include <QWidget>

#include <utility>
#include <vector>

namespace {

struct ColumnWindow {
    QPointer<QWidget> window;
    std::function<void()> unload;
};

std::vector<ColumnWindow>& Registered()
{
    static std::vector<ColumnWindow> windows;
    return windows;
}

void Unload(ColumnWindow& entry)
{
    if (entry.unload) {
        entry.unload();
        return;
    }
    entry.window->close();
    entry.window->deleteLater();
}

} // namespace

void RegisterColumnScopedWindow(QWidget* window, std::function<void()> unload)
{
    if (window == nullptr)
        return;
    RegisterBookScopedWindow(window, unload);
    // Drops destroyed windows and any earlier entry of this one, so a second registration leaves
    // one entry with the new unload.
    std::erase_if(Registered(), [window](const ColumnWindow& w) { return w.window.isNull() || w.window == window; });
    Registered().push_back({window, std::move(unload)});
}

void CloseColumnScopedWindows()
{
    // Taken out first: an unload may open or register another window.
    std::vector<ColumnWindow> windows = std::exchange(Registered(), {});
    // An earlier unload may have destroyed this window, hence the check.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (!it->window.isNull())
            Unload(*it);
}
