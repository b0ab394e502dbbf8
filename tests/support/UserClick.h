#pragma once
// A click as a user's click arrives: pressed on the top-level window at the
// control's place, so the window decides which control takes it (a click
// sent to a control itself skips whatever lies over it).
#include <QPoint>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <optional>

inline void ClickAsUser(QWidget* control, std::optional<QPoint> at = std::nullopt)
{
    QWidget* top = control->window();
    const QPoint point = control->mapTo(top, at.value_or(control->rect().center()));
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, point);
}
