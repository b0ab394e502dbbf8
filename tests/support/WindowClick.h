#pragma once
// A click as a user's click arrives: on the control's top-level window, at
// the control's position there (its middle, or `at` in its own coordinates),
// so that whatever the window shows at that point receives it.
#include <QPoint>
#include <QTest>
#include <QWidget>
#include <QWindow>

inline QPoint WindowPointOf(QWidget* control, QPoint at)
{
    return control->mapTo(control->window(), at);
}

inline void ClickThroughWindow(QWidget* control, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(control->window()->windowHandle(), button, Qt::NoModifier, WindowPointOf(control, at));
}

inline void ClickThroughWindow(QWidget* control, Qt::MouseButton button = Qt::LeftButton)
{
    ClickThroughWindow(control, control->rect().center(), button);
}
