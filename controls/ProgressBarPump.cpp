/*
 * Lets waiting Qt events run while holding back user input meant for widgets outside a given list.
 * RunPendingEvents puts an InputGate on the application for the length of one processEvents call,
 * so the gate sees events before their receivers do. The gate passes what isUserInput does not
 * name, and for the rest finds the receiver's widget and checks it against the list.
 */
#include "controls/ProgressBarPump.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>

namespace {

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
    case QEvent::Gesture:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        // Paint, timer and other events not named above pass, which keeps windows up to date
        // during a long loop.
        return false;
    }
}

// The widget an object belongs to: itself, or its nearest widget ancestor
// (a shortcut or an action belongs to the widget that owns it).
QWidget* owningWidget(QObject* object)
{
    for (QObject* o = object; o; o = o->parent())
        if (o->isWidgetType())
            return static_cast<QWidget*>(o);
    return nullptr;
}

class InputGate : public QObject {
public:
    explicit InputGate(const QList<QPointer<QWidget>>& allowed) : allowed_(allowed) {}

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        // Tested before isUserInput, which does not list Close and would let it through.
        if (type == QEvent::Close && event->spontaneous()) {
            event->ignore(); // the user's close button waits for the loop to end
            return true;
        }
        if (!isUserInput(type))
            return false;
        // A top-level window hands its input on to its widgets, which are
        // judged one by one.
        if (receiver->isWindowType())
            return false;
        if (isAllowed(owningWidget(receiver)))
            return false;
        event->ignore();
        return true;
    }

private:
    bool isAllowed(const QWidget* widget) const
    {
        // Input for an object with no widget among its ancestors is dropped.
        if (!widget)
            return false;
        // Children of an allowed widget count as allowed too. Null entries are passed over, so a
        // list holding only an unset button lets no widget input through.
        for (const QPointer<QWidget>& allowed : allowed_)
            if (allowed && (allowed == widget || allowed->isAncestorOf(widget)))
                return true;
        return false;
    }

    // A QPointer turns null when its widget is deleted, which a handler may do while events run.
    QList<QPointer<QWidget>> allowed_;
};

} // namespace

void RunPendingEvents(const QList<QPointer<QWidget>>& allowedInput)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    InputGate gate(allowedInput);
    // In a nested run the outer gate is still installed, so input has to pass both.
    app->installEventFilter(&gate);
    // Returns once nothing is pending instead of waiting for more, so the caller's loop goes on.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // The gate lives on the stack and must come off before the function ends, or input would stay
    // blocked for as long as it was installed.
    app->removeEventFilter(&gate);
}
