/*
 * Lets pending events run while holding back user input, except for chosen widgets and their
 * children. An application-wide filter is in place just for the one processEvents call.
 */
#include "core/EventPump.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>

namespace {

class InputGate : public QObject {
public:
    explicit InputGate(const std::vector<QPointer<QWidget>>& allowed) : allowed_(allowed) {}

    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        // A spontaneous close comes from the window system and is swallowed even for an allowed
        // widget; a close made by the program passes.
        if (event->type() == QEvent::Close && event->spontaneous()) return true;
        if (!IsUserInputEvent(event->type())) return false;
        // Window-level input is passed on to the widget under it, and judged there.
        if (qobject_cast<QWindow*>(receiver)) return false;
        auto* widget = qobject_cast<QWidget*>(receiver);
        return !(widget && Allowed(widget));
    }

private:
    bool Allowed(const QWidget* widget) const
    {
        // The guarded pointers turn null when their widget is destroyed, which can happen while
        // events run, so such entries are skipped.
        for (const QPointer<QWidget>& w : allowed_)
            if (w && (w == widget || w->isAncestorOf(widget))) return true;
        return false;
    }

    // A reference, not a copy: the caller's list must outlive the gate.
    const std::vector<QPointer<QWidget>>& allowed_;
};

}  // namespace

bool IsUserInputEvent(int type)
{
    // Mouse moves are not listed, so they still get through.
    switch (QEvent::Type(type)) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

void PumpEventsWithoutUserInput(const std::vector<QPointer<QWidget>>& allowed)
{
    auto* app = QCoreApplication::instance();
    if (!app) return;
    InputGate gate(allowed);
    app->installEventFilter(&gate);
    // Handles what is pending and returns without waiting for more.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    app->removeEventFilter(&gate);
}
