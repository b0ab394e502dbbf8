#pragma once
// Every message box of the program goes through ShowMessage, so that tests can
// answer them and see what would have been shown. In a program that links the
// window library (`core`) the default answerer shows a QMessageBox over the
// active window; a program without windows writes the message to the log and
// takes the answer of a box closed without a choice.
#include <functional>
#include <memory>
#include <string>
#include <vector>

enum class MessageIcon { None, Information, Warning, Error, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MessageAnswer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

inline constexpr const char* ProgramTitle = "澄岚记簿8";

struct MessageRequest {
    std::string text;               // lines separated by "\r\n" or "\n"
    std::string title = ProgramTitle;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    int defaultButton = 1;          // 1 = first button, 2 = second, 3 = third
};

class MessageAnswerer {
public:
    virtual ~MessageAnswerer() = default;
    virtual MessageAnswer Answer(const MessageRequest& request) = 0;
};

MessageAnswer ShowMessage(const MessageRequest& request);
MessageAnswer ShowMessage(const std::string& text, const std::string& title = ProgramTitle,
                          MessageIcon icon = MessageIcon::None, MessageButtons buttons = MessageButtons::Ok);

// A warning box (the warning icon, one OK button).
void ShowWarning(const std::string& text, const std::string& title = ProgramTitle);

// Installs an answerer in place of the real boxes (nullptr: the real boxes again).
void SetMessageAnswerer(std::shared_ptr<MessageAnswerer> answerer);

// The answer the box gives when it is closed without a choice: Cancel where the
// box has it, No for Yes/No, otherwise the first button.
MessageAnswer DismissAnswer(MessageButtons buttons);
// The answer of the box's first button.
MessageAnswer FirstButtonAnswer(MessageButtons buttons);

// The answerer used while none is installed with SetMessageAnswerer; the
// window library sets the one that shows boxes on screen. nullptr: the log.
// Returns the previous one.
using MessageBoxFunction = MessageAnswer (*)(const MessageRequest&);
MessageBoxFunction SetDefaultMessageBox(MessageBoxFunction show);

// For tests: records every request and answers from a queue (or, when the
// queue is empty, with the box's first button).
class RecordingMessageAnswerer : public MessageAnswerer {
public:
    MessageAnswer Answer(const MessageRequest& request) override;
    // The texts of the boxes shown, in order.
    std::vector<std::string> ShownTexts() const;
    std::vector<MessageRequest> shown;
    std::vector<MessageAnswer> answers; // taken from the front
    std::function<void(const MessageRequest&)> onShown; // e.g. to check state while the box is up
};

// Installs a RecordingMessageAnswerer for the lifetime of the object.
class ScopedMessageRecorder {
public:
    ScopedMessageRecorder();
    ~ScopedMessageRecorder();
    ScopedMessageRecorder(const ScopedMessageRecorder&) = delete;
    ScopedMessageRecorder& operator=(const ScopedMessageRecorder&) = delete;
    RecordingMessageAnswerer& operator*() { return *recorder_; }
    RecordingMessageAnswerer* operator->() { return recorder_.get(); }

private:
    std::shared_ptr<RecordingMessageAnswerer> recorder_;
};
