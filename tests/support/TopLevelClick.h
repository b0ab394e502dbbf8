#pragma once
// The mouse as a user's mouse arrives: through the top-level window, at the
// place of a control in it, so the window finds the widget under the point
// (and a widget that lets the press through hands it to the one beneath).
#include <QPoint>
#include <QTest>
#include <QWidget>
#include <QWindow>

// A click at `at` inside `control` (its centre by default).
inline void ClickThroughWindow(QWidget* control, QPoint at = {}, Qt::MouseButton button = Qt::LeftButton)
{
    if (at.isNull())
        at = control->rect().center();
    QWidget* top = control->window();
    QTest::mouseClick(top->windowHandle(), button, {}, control->mapTo(top, at));
}

// A double click at `at` inside `control` (its centre by default).
inline void DoubleClickThroughWindow(QWidget* control, QPoint at = {})
{
    if (at.isNull())
        at = control->rect().center();
    QWidget* top = control->window();
    QTest::mouseDClick(top->windowHandle(), Qt::LeftButton, {}, control->mapTo(top, at));
}

// The mouse moved, without a button, to `at` inside `control`.
inline void MoveThroughWindow(QWidget* control, QPoint at)
{
    QWidget* top = control->window();
    QTest::mouseMove(top->windowHandle(), control->mapTo(top, at));
}
