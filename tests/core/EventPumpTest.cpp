/*
 * Checks that the pump runs timers and lets through clicks on the widgets it is given, while other
 * user input is discarded. Each test shows its widgets and drains the queue first, then posts
 * input by hand and calls the pump once, so the counters show what that single call let through.
 */
#include "core/EventPump.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

void PostClick(QWidget* w)
{
    // Inside the 60 by 20 buttons; a push button emits clicked only when press and release both
    // land on it. The event queue owns the posted events and deletes them.
    const QPointF at(5, 5);
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton,
                                                   Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton,
                                                   Qt::NoButton, Qt::NoModifier));
}

TEST(EventPump, TimersRunStopButtonWorksOtherInputIsDropped)
{
    QWidget window;
    auto* stop = new QPushButton("停止", &window);
    auto* other = new QPushButton("删除", &window);
    stop->setGeometry(0, 0, 60, 20);
    other->setGeometry(70, 0, 60, 20);
    window.show();
    QCoreApplication::processEvents();

    int stops = 0, others = 0, ticks = 0;
    QObject::connect(stop, &QPushButton::clicked, [&] { ++stops; });
    QObject::connect(other, &QPushButton::clicked, [&] { ++others; });
    QTimer::singleShot(0, [&] { ++ticks; });
    // Queued ahead of the click on stop, so the pump has to get past unwanted input to reach the
    // allowed one.
    PostClick(other);
    PostClick(stop);
    QCoreApplication::postEvent(other, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " "));

    PumpEventsWithoutUserInput({stop});
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(others, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(others, 0);  // dropped, not kept for later
}

TEST(EventPump, WithoutAllowedWidgetsNoInputGetsThrough)
{
    QPushButton button("x");
    button.show();
    QCoreApplication::processEvents();
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    PostClick(&button);
    PumpEventsWithoutUserInput();
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(IsUserInputEvent(QEvent::Wheel));
    EXPECT_FALSE(IsUserInputEvent(QEvent::Paint));
    EXPECT_FALSE(IsUserInputEvent(QEvent::Timer));
}

}  // namespace
