/*
 * Sends each message to the installed answerer, or failing that to the default box function, or
 * failing that to the log. Answerer and function sit in two process-wide slots that the Set
 * functions change at run time. ScopedMessageRecorder fills the answerer slot for its lifetime, so
 * the code under test calls ShowMessage as usual.
 */
#include "core/MessageBoxes.h"

#include "core/ShowingWatch.h"

#include <QtGlobal>

#include <utility>

namespace {

std::shared_ptr<MessageAnswerer>& AnswererSlot()
{
    // A local static is built on first use, so the slot also works when called while other static
    // objects are being initialised.
    static std::shared_ptr<MessageAnswerer> answerer;
    return answerer;
}

MessageBoxFunction& DefaultBoxSlot()
{
    static MessageBoxFunction show = nullptr;
    return show;
}

// Without a screen (a program that links no windows) a message goes to the
// log and is answered as if it had been closed without a choice.
MessageAnswer LogMessage(const MessageRequest& request)
{
    // The texts go in as arguments, so a "%" in a message is not read as a format.
    qWarning("message [%s]: %s", request.title.c_str(), request.text.c_str());
    return DismissAnswer(request.buttons);
}

} // namespace

MessageAnswer DismissAnswer(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::OkCancel:
    case MessageButtons::YesNoCancel:
    case MessageButtons::RetryCancel: return MessageAnswer::Cancel;
    case MessageButtons::YesNo: return MessageAnswer::No;
    case MessageButtons::AbortRetryIgnore: return MessageAnswer::Abort;
    case MessageButtons::Ok: break;
    }
    // Also reached by a value outside the enumeration, so there is an answer for any input.
    return MessageAnswer::Ok;
}

MessageAnswer ShowMessage(const MessageRequest& request)
{
    // Called before the handler is chosen, so it gets the text whichever way the message is
    // answered.
    WatchShowing(request.text);
    auto answerer = AnswererSlot(); // a copy: the answerer may replace itself
    if (!answerer) {
        const MessageBoxFunction show = DefaultBoxSlot();
        return show ? show(request) : LogMessage(request);
    }
    return answerer->Answer(request);
}

void ShowWarning(const std::string& text, const std::string& title) { ShowMessage(text, title, MessageIcon::Warning); }

MessageAnswer ShowMessage(const std::string& text, const std::string& title, MessageIcon icon, MessageButtons buttons)
{
    // defaultButton keeps its initial 1; a caller who needs another button must fill in a
    // MessageRequest.
    MessageRequest request;
    request.text = text;
    request.title = title;
    request.icon = icon;
    request.buttons = buttons;
    return ShowMessage(request);
}

void SetMessageAnswerer(std::shared_ptr<MessageAnswerer> answerer)
{
    AnswererSlot() = std::move(answerer);
}

MessageBoxFunction SetDefaultMessageBox(MessageBoxFunction show)
{
    // Handing back the old function lets the caller restore it later.
    return std::exchange(DefaultBoxSlot(), show);
}

MessageAnswer FirstButtonAnswer(MessageButtons buttons)
{
    // Differs from DismissAnswer where the box offers a way out: YesNo gives Yes here and No
    // there.
    switch (buttons) {
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel: return MessageAnswer::Yes;
    case MessageButtons::RetryCancel: return MessageAnswer::Retry;
    case MessageButtons::AbortRetryIgnore: return MessageAnswer::Abort;
    case MessageButtons::Ok:
    case MessageButtons::OkCancel: break;
    }
    return MessageAnswer::Ok;
}

std::vector<std::string> RecordingMessageAnswerer::ShownTexts() const
{
    std::vector<std::string> texts;
    for (const MessageRequest& request : shown)
        texts.push_back(request.text);
    return texts;
}

MessageAnswer RecordingMessageAnswerer::Answer(const MessageRequest& request)
{
    // The order matters to onShown: it already finds its own request in shown, and an answer it
    // adds to an empty queue is used for this very box.
    shown.push_back(request);
    if (onShown)
        onShown(request);
    if (!answers.empty()) {
        const MessageAnswer a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    return FirstButtonAnswer(request.buttons);
}

ScopedMessageRecorder::ScopedMessageRecorder() : recorder_(std::make_shared<RecordingMessageAnswerer>())
{
    SetMessageAnswerer(recorder_);
}

ScopedMessageRecorder::~ScopedMessageRecorder()
{
    // Empties the slot and does not bring back an earlier answerer, so an outer recorder stops
    // recording once an inner one is gone.
    SetMessageAnswerer(nullptr);
}
