#pragma once
// The mouse as a user's mouse arrives: through the top-level window, at the
// place of a control in it, so the window finds the widget under the point
// (a widget over the control takes the click, and a widget that lets the
// press through hands it to the one beneath). Points are in the control's
// own coordinates; without one, the control's middle.
#include <QPoint>
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <optional>

inline QPoint WindowPointOf(QWidget* control, QPoint at) { return control->mapTo(control->window(), at); }

// The point of the top-level window where the click lands; a failure when
// the control is not shown there (something else lies over it).
inline QPoint PointOnWindow(QWidget* control, std::optional<QPoint> at)
{
    QWidget* top = control->window();
    const QPoint inWindow = WindowPointOf(control, at.value_or(control->rect().center()));
    EXPECT_TRUE(control->isVisible()) << control->objectName().toStdString() << " is not shown";
    if (control != top) {
        QWidget* found = top->childAt(inWindow);
        EXPECT_TRUE(found == control || control->isAncestorOf(found))
            << "the window shows " << (found ? found->metaObject()->className() : "nothing") << " there, not "
            << control->objectName().toStdString();
    }
    return inWindow;
}

inline void ClickThroughWindow(QWidget* control, std::optional<QPoint> at = std::nullopt,
                               Qt::MouseButton button = Qt::LeftButton)
{
    const QPoint point = PointOnWindow(control, at);
    QTest::mouseClick(control->window()->windowHandle(), button, Qt::NoModifier, point);
}

inline void DoubleClickThroughWindow(QWidget* control, std::optional<QPoint> at = std::nullopt)
{
    const QPoint point = PointOnWindow(control, at);
    QTest::mouseDClick(control->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, point);
}

// The mouse moved, without a button, to `at` inside `control`.
inline void MoveThroughWindow(QWidget* control, QPoint at)
{
    QTest::mouseMove(control->window()->windowHandle(), WindowPointOf(control, at));
}

// One wheel notch (delta 120 away from the user, -120 towards) over `at`
// inside `control`, as the platform hands it on: to the widget under the
// pointer, then to each parent in turn while the one before leaves it
// unhandled, up to the top-level window.
inline void WheelThroughWindow(QWidget* control, QPoint at, int delta)
{
    QWidget* top = control->window();
    const QPoint global = top->mapToGlobal(PointOnWindow(control, at));
    QWidget* under = top->childAt(top->mapFromGlobal(global));
    for (QWidget* widget = under ? under : top; widget; widget = widget->parentWidget()) {
        QWheelEvent wheel(QPointF(widget->mapFromGlobal(global)), QPointF(global), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget, &wheel);
        if (wheel.isAccepted() || widget == top)
            return;
    }
}

// Text dragged in from another program and dropped at `at` inside `control`:
// the drag enters, moves and drops, each event to the widget the window shows
// under the point.
inline void DropThroughWindow(QWidget* control, QPoint at, const QString& text)
{
    QWidget* top = control->window();
    const QPoint inWindow = PointOnWindow(control, at);
    QWidget* under = top->childAt(inWindow);
    QWidget* target = under ? under : top;
    const QPoint local = target->mapFrom(top, inWindow);
    QMimeData data;
    data.setText(text);
    QDragEnterEvent enter(local, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(local, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(local), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}
