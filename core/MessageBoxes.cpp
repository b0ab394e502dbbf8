#include "core/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QString>

namespace {

std::shared_ptr<MessageAnswerer>& AnswererSlot()
{
    static std::shared_ptr<MessageAnswerer> answerer;
    return answerer;
}

struct ButtonSpec {
    QMessageBox::StandardButton button;
    MessageAnswer answer;
};

std::vector<ButtonSpec> ButtonsOf(MessageButtons buttons)
{
    using B = QMessageBox;
    using A = MessageAnswer;
    switch (buttons) {
    case MessageButtons::Ok: return {{B::Ok, A::Ok}};
    case MessageButtons::OkCancel: return {{B::Ok, A::Ok}, {B::Cancel, A::Cancel}};
    case MessageButtons::YesNo: return {{B::Yes, A::Yes}, {B::No, A::No}};
    case MessageButtons::YesNoCancel: return {{B::Yes, A::Yes}, {B::No, A::No}, {B::Cancel, A::Cancel}};
    case MessageButtons::RetryCancel: return {{B::Retry, A::Retry}, {B::Cancel, A::Cancel}};
    case MessageButtons::AbortRetryIgnore: return {{B::Abort, A::Abort}, {B::Retry, A::Retry}, {B::Ignore, A::Ignore}};
    }
    return {{B::Ok, A::Ok}};
}

QMessageBox::Icon QtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

class QtMessageAnswerer : public MessageAnswerer {
public:
    MessageAnswer Answer(const MessageRequest& request) override
    {
        QString text = QString::fromStdString(request.text);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QMessageBox box(QtIcon(request.icon), QString::fromStdString(request.title), text,
                        QMessageBox::NoButton, QApplication::activeWindow());
        // The old boxes were system-modal: nothing else takes input meanwhile.
        box.setWindowModality(Qt::ApplicationModal);
        const auto specs = ButtonsOf(request.buttons);
        for (const auto& spec : specs)
            box.addButton(spec.button);
        const int def = request.defaultButton - 1;
        if (def >= 0 && def < static_cast<int>(specs.size()))
            box.setDefaultButton(specs[def].button);
        const auto clicked = static_cast<QMessageBox::StandardButton>(box.exec());
        for (const auto& spec : specs)
            if (spec.button == clicked)
                return spec.answer;
        return DismissAnswer(request.buttons);
    }
};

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
    return MessageAnswer::Ok;
}

MessageAnswer ShowMessage(const MessageRequest& request)
{
    auto answerer = AnswererSlot(); // a copy: the answerer may replace itself
    if (!answerer) {
        QtMessageAnswerer real;
        return real.Answer(request);
    }
    return answerer->Answer(request);
}

MessageAnswer ShowMessage(const std::string& text, const std::string& title, MessageIcon icon, MessageButtons buttons)
{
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

MessageAnswer RecordingMessageAnswerer::Answer(const MessageRequest& request)
{
    shown.push_back(request);
    if (onShown)
        onShown(request);
    if (!answers.empty()) {
        const MessageAnswer a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    return ButtonsOf(request.buttons).front().answer;
}

ScopedMessageRecorder::ScopedMessageRecorder() : recorder_(std::make_shared<RecordingMessageAnswerer>())
{
    SetMessageAnswerer(recorder_);
}

ScopedMessageRecorder::~ScopedMessageRecorder()
{
    SetMessageAnswerer(nullptr);
}
