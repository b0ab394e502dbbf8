#pragma once
// The message-hook control: watches one window and, for it, enforces a
// minimum and maximum size and turns mouse-wheel turns, copy-data messages
// and application messages into signals. The window still handles every
// event itself; the signals follow from the event loop (a 10 ms timer per
// kind), never from inside the window's own event handling, in arrival order.
#include <QByteArray>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <deque>
#include <functional>


// Key state of a wheel turn, in the bits the handlers test.
namespace WheelKeyState {
inline constexpr int LeftButton = 0x1;
inline constexpr int RightButton = 0x2;
inline constexpr int Shift = 0x4;
inline constexpr int Control = 0x8;
inline constexpr int MiddleButton = 0x10;
}

// Data handed to a window by another part of the program (or another
// program's bridge): a sender, a data word and GBK bytes.
class CopyDataEvent : public QEvent
{
public:
    CopyDataEvent(std::uintptr_t sender, std::uint32_t dataWord, QByteArray gbkData);
    static QEvent::Type eventType();
    std::uintptr_t sender;
    std::uint32_t dataWord;
    QByteArray gbkData;
};

// An application message; numbers from 1025 on.
class UserMessageEvent : public QEvent
{
public:
    UserMessageEvent(std::uint32_t message, std::uintptr_t wParam, std::uintptr_t lParam);
    static QEvent::Type eventType();
    std::uint32_t message;
    std::uintptr_t wParam;
    std::uintptr_t lParam;
};

class MessageHook : public QObject
{
    Q_OBJECT
public:
    explicit MessageHook(QObject* parent = nullptr);
    ~MessageHook() override;

    // The window to watch; set before 开始拦截消息.
    QWidget* 被拦截ID() const { return target_; }
    void 被拦截ID(QWidget* window) { target_ = window; }

    void 开始拦截消息();
    void 停止拦截消息();
    bool isHooked() const { return hooked_ != nullptr; }

    // Pixels; a maximum applies only when both maximum values are non-zero,
    // and all four 0 leave the window's own limits alone.
    void 限制窗口大小(int maximumWidth, int maximumHeight, int minimumWidth, int minimumHeight);

signals:
    // 滚轮动作: forward is a turn away from the user; x, y in screen pixels.
    void wheelTurned(int keyState, bool forward, int x, int y);
    // 数据接收
    void dataReceived(QWidget* window, std::uintptr_t sender, std::uint32_t dataWord, const QString& text);
    // 自定消息
    void userMessage(QWidget* window, std::uint32_t message, std::uintptr_t wParam, std::uintptr_t lParam);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Events waiting for their timer tick, with the timer that raises them.
    struct Queue
    {
        std::deque<std::function<void()>> pending;
        QTimer timer;
    };
    void initQueue(Queue& queue);
    void enqueue(Queue& queue, std::function<void()> raise);
    static void raisePending(Queue& queue);
    void applyLimits();
    void restoreLimits();

    QPointer<QWidget> target_;
    QPointer<QWidget> hooked_;
    int maximumWidth_ = 0, maximumHeight_ = 0, minimumWidth_ = 0, minimumHeight_ = 0;
    QSize savedMinimum_, savedMaximum_;
    Queue wheel_, copyData_, userMessages_;
};

using 窗口消息拦截 = MessageHook;
