// SetTopmost (declared in AppGlobals.h) lives apart from the shared state so
// that the state itself needs no windows.
#include "core/AppGlobals.h"

#include <QWidget>
#include <QWindow>

void SetTopmost(QWidget* window, bool on)
{
    if (!window || !window->isWindow())
        return; // only a top-level window has a band to be in
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on)
        return;
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    QWindow* handle = window->windowHandle();
    if (!window->isVisible() || !handle) {
        window->setWindowFlags(flags); // not shown yet: only the flag changes
        return;
    }
    // A shown window changes band in place: setWindowFlags would re-create it
    // hidden, which ends a modal dialog's wait and loses activation and focus.
    window->overrideWindowFlags(flags);
    handle->setFlags(flags);
}
