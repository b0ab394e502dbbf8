#pragma once
// What the tests of the drawn controls at rest share: the platform's report
// that the pointer left a control, and a count of the timer events the whole
// program receives (a control at rest under the pointer, or a hidden one, runs none).
#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

inline void SendPointerLeave(QWidget& control)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&control, &leave);
}

struct TimerEventCounter : QObject {
    int count = 0;
    TimerEventCounter() { qApp->installEventFilter(this); }
    ~TimerEventCounter() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Timer)
            ++count;
        return false;
    }
};
