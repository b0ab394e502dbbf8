#pragma once
// Drives a modal dialog from inside its own event loop: the steps run once
// the dialog of that type is the active modal window (and its set-up timer
// has had time to run), as a user would act on it.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

template <typename Dialog>
void WhenShown(std::function<void(Dialog&)> steps, int settleMs = 30)
{
    QTimer::singleShot(0, [steps, settleMs] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no modal dialog of the expected type";
            return;
        }
        QTest::qWait(settleMs);
        steps(*dialog);
    });
}

// A click with the mouse in the middle of a widget.
inline void ClickOn(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}
