/*
 * Turns wheel, copy-data and application events of one window into signals raised later from
 * timers. eventFilter copies what a signal needs into a closure, enqueue puts it into the queue of
 * its kind, and raisePending runs it on a tick. 开始拦截消息 also saves the window's size limits before
 * applying its own, and 停止拦截消息 or the destructor puts them back.
 */
#include "core/dialogs/MessageHook.h"

#include "core/Gbk.h"

#include <QWheelEvent>
#include <QWidget>

namespace {
constexpr int RaiseIntervalMs = 10;

// Combines buttons and modifiers into one number: the left button with Ctrl gives 0x1 | 0x8 = 9.
int KeyStateOf(const QWheelEvent& wheel)
{
    int state = 0;
    const Qt::MouseButtons buttons = wheel.buttons();
    const Qt::KeyboardModifiers modifiers = wheel.modifiers();
    if (buttons & Qt::LeftButton)
        state |= WheelKeyState::LeftButton;
    if (buttons & Qt::RightButton)
        state |= WheelKeyState::RightButton;
    if (buttons & Qt::MiddleButton)
        state |= WheelKeyState::MiddleButton;
    if (modifiers & Qt::ShiftModifier)
        state |= WheelKeyState::Shift;
    if (modifiers & Qt::ControlModifier)
        state |= WheelKeyState::Control;
    return state;
}
}

CopyDataEvent::CopyDataEvent(std::uintptr_t sender_, std::uint32_t dataWord_, QByteArray gbkData_)
    : QEvent(eventType()), sender(sender_), dataWord(dataWord_), gbkData(std::move(gbkData_))
{
}

QEvent::Type CopyDataEvent::eventType()
{
    // registerEventType hands out a new number per call, so the static keeps the one that senders
    // and eventFilter have to share.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

UserMessageEvent::UserMessageEvent(std::uint32_t message_, std::uintptr_t wParam_, std::uintptr_t lParam_)
    : QEvent(eventType()), message(message_), wParam(wParam_), lParam(lParam_)
{
}

QEvent::Type UserMessageEvent::eventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

MessageHook::MessageHook(QObject* parent) : QObject(parent)
{
    initQueue(wheel_);
    initQueue(copyData_);
    initQueue(userMessages_);
}

MessageHook::~MessageHook()
{
    停止拦截消息();
}

void MessageHook::initQueue(Queue& queue)
{
    queue.timer.setInterval(RaiseIntervalMs);
    // The reference stays valid because the queues are members of the hook and their timers go
    // with them.
    connect(&queue.timer, &QTimer::timeout, this, [&queue] { raisePending(queue); });
}

void MessageHook::开始拦截消息()
{
    if (!target_ || hooked_)
        return; // one window at a time
    hooked_ = target_;
    savedMinimum_ = hooked_->minimumSize();
    savedMaximum_ = hooked_->maximumSize();
    hooked_->installEventFilter(this);
    applyLimits();
}

void MessageHook::停止拦截消息()
{
    // Also null when the window has been destroyed, as hooked_ is a QPointer; then nothing is left
    // to restore.
    if (!hooked_)
        return;
    hooked_->removeEventFilter(this);
    restoreLimits();
    hooked_ = nullptr;
}

void MessageHook::限制窗口大小(int maximumWidth, int maximumHeight, int minimumWidth, int minimumHeight)
{
    maximumWidth_ = maximumWidth;
    maximumHeight_ = maximumHeight;
    minimumWidth_ = minimumWidth;
    minimumHeight_ = minimumHeight;
    if (hooked_) {
        // Back to the saved limits first, or a maximum set earlier would stay when the new values
        // carry none.
        restoreLimits();
        applyLimits();
    }
}

// The limits count the whole window, frame included; Qt's count its inside.
void MessageHook::applyLimits()
{
    if (maximumWidth_ + maximumHeight_ + minimumWidth_ + minimumHeight_ < 1)
        return;
    // With a frame of 16 by 39, a maximum of 800 by 600 becomes 784 by 561 inside.
    const QSize frame = hooked_->frameGeometry().size() - hooked_->size();
    if (maximumWidth_ != 0 && maximumHeight_ != 0)
        hooked_->setMaximumSize(QSize(maximumWidth_, maximumHeight_) - frame);
    // A minimum smaller than the frame would turn negative, so it is raised to 0.
    hooked_->setMinimumSize((QSize(minimumWidth_, minimumHeight_) - frame).expandedTo(QSize(0, 0)));
}

void MessageHook::restoreLimits()
{
    hooked_->setMinimumSize(savedMinimum_);
    hooked_->setMaximumSize(savedMaximum_);
}

void MessageHook::enqueue(Queue& queue, std::function<void()> raise)
{
    queue.pending.push_back(std::move(raise));
    queue.timer.start();
}

void MessageHook::raisePending(Queue& queue)
{
    if (queue.pending.empty()) {
        queue.timer.stop(); // a tick that raised nothing ends the timer
        return;
    }
    // Only what was waiting at the tick; what a handler causes waits for the next.
    for (std::size_t n = queue.pending.size(); n > 0 && !queue.pending.empty(); --n) {
        // Taken out before it runs: a handler that opens a nested event loop lets further ticks
        // in, and they must not raise it twice. The loop rechecks for an empty queue for the same
        // reason.
        const std::function<void()> raise = std::move(queue.pending.front());
        queue.pending.pop_front();
        raise();
    }
}

bool MessageHook::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != hooked_)
        return false;
    QWidget* window = hooked_;
    if (event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const int delta = wheel->angleDelta().y();
        // A purely sideways turn has a y of 0 and raises no signal.
        if (delta != 0) {
            const QPoint at = wheel->globalPosition().toPoint();
            const int keyState = KeyStateOf(*wheel);
            enqueue(wheel_, [this, keyState, forward = delta > 0, at] {
                emit wheelTurned(keyState, forward, at.x(), at.y());
            });
        }
    } else if (event->type() == CopyDataEvent::eventType()) {
        const auto* data = static_cast<CopyDataEvent*>(event);
        const QString text = QString::fromStdString(
            GbkDecode(std::string_view(data->gbkData.constData(), data->gbkData.size())));
        // The event is gone by the tick, so its data is copied; the QPointer yields null if the
        // window has gone too.
        enqueue(copyData_, [this, window = QPointer<QWidget>(window), sender = data->sender,
                            word = data->dataWord, text] { emit dataReceived(window, sender, word, text); });
    } else if (event->type() == UserMessageEvent::eventType()) {
        const auto* message = static_cast<UserMessageEvent*>(event);
        // 1024 is dropped, 1025 goes through.
        if (message->message > 1024)
            enqueue(userMessages_, [this, window = QPointer<QWidget>(window), number = message->message,
                                    w = message->wParam, l = message->lParam] {
                emit userMessage(window, number, w, l);
            });
    }
    return false; // the window handles the event as well
}
