#pragma once
// Drives a modal dialog from inside its own event loop: the steps run once
// the dialog of that type is the active modal window and its set-up timer
// has had time to run, as a user would act on it.
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

// Returns the poll, so that a caller whose command ended without showing the
// dialog can stop it before it takes a later command's dialog for its own.
template <typename Dialog>
QPointer<QTimer> WhenShown(std::function<void(Dialog&)> steps, int settleMs = 30)
{
    // Polled from the event loop: the dialog may still be under construction
    // when the first checks run.
    auto* poll = new QTimer;
    poll->setInterval(5);
    auto waited = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, waited, steps, settleMs] {
        auto* found = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!found) {
            if (++*waited * 5 > 2000) {
                ADD_FAILURE() << "no modal dialog of the expected type";
                poll->deleteLater();
                poll->stop();
            }
            return;
        }
        poll->stop();
        poll->deleteLater();
        QPointer<Dialog> dialog(found);
        QTimer::singleShot(settleMs, [dialog, steps] {
            // The dialog must still be waiting once its set-up has run.
            if (!dialog || QApplication::activeModalWidget() != dialog) {
                ADD_FAILURE() << "the dialog ended by itself";
                return;
            }
            steps(*dialog);
        });
    });
    poll->start();
    return poll;
}

// A click with the mouse in the middle of a widget.
inline void ClickOn(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}
