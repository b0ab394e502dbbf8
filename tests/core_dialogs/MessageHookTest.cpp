/*
 * Checks the hook that watches one window and turns its wheel turns, copied data and application
 * messages into signals. A user names the window with 被拦截ID, starts with 开始拦截消息 and ends with
 * 停止拦截消息; size limits can be set before the start or while the hook is active. The wheel signals
 * come later from the event loop, so the tests send events directly and then let the loop run.
 */
#include "core/dialogs/MessageHook.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A window that counts the wheel events it receives itself.
class WheelCountingWindow : public QWidget
{
public:
    int wheels = 0;

protected:
    void wheelEvent(QWheelEvent* event) override
    {
        ++wheels;
        event->accept();
    }
};

// sendEvent delivers before it returns, so the window's own count is right straight after each
// call. The sign of delta gives the direction, and global is the position the signal reports.
void Turn(QWidget& window, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
          QPoint global = QPoint(300, 200))
{
    QWheelEvent wheel(QPointF(10, 10), QPointF(global), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&window, &wheel);
}

} // namespace

TEST(MessageHook, WheelTurnsAreRaisedLaterInArrivalOrder)
{
    WheelCountingWindow window;
    MessageHook hook;
    hook.被拦截ID(&window);
    hook.开始拦截消息();
    QSignalSpy spy(&hook, &MessageHook::wheelTurned);

    Turn(window, 120, Qt::NoModifier, QPoint(-5, 7));
    Turn(window, -120, Qt::ControlModifier);
    Turn(window, 120, Qt::ShiftModifier);
    Turn(window, -240);
    Turn(window, 120);
    EXPECT_EQ(spy.count(), 0) << "never raised inside the window's own event handling";
    EXPECT_EQ(window.wheels, 5) << "the window still gets every turn";

    // The wait ends with the first signal, so the count of five also demands that the pending
    // turns come out together.
    ASSERT_TRUE(spy.wait(5000));
    ASSERT_EQ(spy.count(), 5);
    // One entry for each turn sent: -240 is a single backward turn, not two.
    const QList<bool> forward{true, false, true, false, true};
    const QList<int> keys{0, WheelKeyState::Control, WheelKeyState::Shift, 0, 0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(spy[i][1].toBool(), forward[i]) << i;
        EXPECT_EQ(spy[i][0].toInt(), keys[i]) << i;
    }
    // The first turn lies left of the screen's origin, so its negative position must keep its
    // sign.
    EXPECT_EQ(spy[0][2].toInt(), -5);
    EXPECT_EQ(spy[0][3].toInt(), 7);
}

TEST(MessageHook, NothingIsRaisedWhenUnhookedOrWithoutAWindow)
{
    WheelCountingWindow window;
    MessageHook hook;
    QSignalSpy spy(&hook, &MessageHook::wheelTurned);
    hook.开始拦截消息(); // no window given: nothing to hook
    EXPECT_FALSE(hook.isHooked());

    hook.被拦截ID(&window);
    hook.开始拦截消息();
    hook.停止拦截消息();
    Turn(window, 120);
    // Time for a delayed signal to appear, since an immediate count would be 0 in either case.
    QTest::qWait(50);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(window.wheels, 1);
}

TEST(MessageHook, SizeLimitsHoldWhileHookedAndGoWithTheHook)
{
    QWidget window;
    window.resize(800, 600);
    MessageHook hook;
    hook.被拦截ID(&window);
    // The order is greatest width, greatest height, least width, least height. A greatest size of
    // 0 means no limit, so Qt's own maximum stays.
    hook.限制窗口大小(0, 0, 466, 420);
    hook.开始拦截消息();
    EXPECT_EQ(window.minimumSize(), QSize(466, 420));
    EXPECT_EQ(window.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    window.resize(100, 100);
    EXPECT_EQ(window.size(), QSize(466, 420));

    // New limits given while hooked take effect at once, without another start.
    hook.限制窗口大小(1000, 900, 300, 200);
    EXPECT_EQ(window.minimumSize(), QSize(300, 200));
    EXPECT_EQ(window.maximumSize(), QSize(1000, 900));

    hook.停止拦截消息();
    EXPECT_EQ(window.minimumSize(), QSize(0, 0));
    EXPECT_EQ(window.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

TEST(MessageHook, AllLimitsZeroLeaveTheWindowsOwn)
{
    QWidget window;
    // With no limits given, starting the hook must not reset a minimum the window already had.
    window.setMinimumSize(50, 60);
    MessageHook hook;
    hook.被拦截ID(&window);
    hook.开始拦截消息();
    EXPECT_EQ(window.minimumSize(), QSize(50, 60));
}

TEST(MessageHook, CopyDataAndApplicationMessagesBecomeSignals)
{
    QWidget window;
    MessageHook hook;
    hook.被拦截ID(&window);
    hook.开始拦截消息();
    QSignalSpy data(&hook, &MessageHook::dataReceived);
    QSignalSpy user(&hook, &MessageHook::userMessage);

    // The four GBK bytes reach the signal decoded to two characters; the event without data still
    // raises a signal, with an empty text.
    CopyDataEvent text(7, 99, QByteArray("\xC4\xE4\xC3\xFB"));
    CopyDataEvent empty(8, 1, QByteArray());
    UserMessageEvent low(1024, 1, 2);
    UserMessageEvent high(1025, 3, 4);
    for (QEvent* event : std::initializer_list<QEvent*>{&text, &empty, &low, &high})
        QApplication::sendEvent(&window, event);

    ASSERT_TRUE(data.wait(5000));
    ASSERT_EQ(data.count(), 2);
    EXPECT_EQ(data[0][3].toString(), QStringLiteral("匿名"));
    EXPECT_EQ(data[1][3].toString(), QString());
    EXPECT_EQ(data[0][0].value<QWidget*>(), &window);
    // The signal may already have come during the wait for data; wait counts only new ones and
    // would then run into its timeout.
    if (user.isEmpty()) {
        ASSERT_TRUE(user.wait(5000));
    }
    ASSERT_EQ(user.count(), 1) << "only numbers above 1024 are application messages";
}
