#include "core/dialogs/ModalDialog.h"

#include "core/AppGlobals.h"

#include <QWindow>

void ModalDialog::makeTopmost()
{
    QWindow* handle = windowHandle();
    if (!isVisible() || !handle) {
        SetTopmost(this, true); // not shown yet: only the flag changes
        return;
    }
    const Qt::WindowFlags flags = windowFlags() | Qt::WindowStaysOnTopHint;
    overrideWindowFlags(flags);
    handle->setFlags(flags);
}
