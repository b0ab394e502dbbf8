/*
 * Runs a modal box for one line of text and returns what the user confirmed. InputBX builds the
 * box on the stack, overrides the built-in texts, seeds result_ and runs exec(); from then on
 * result_ follows each edit. Confirming and cancelling both go through close(), and they differ
 * only in whether command2_ is still enabled when done() decides to keep or clear result_.
 */
#include "core/dialogs/InputBox.h"

#include "controls/Command.h"
#include "core/AppGlobals.h"
#include "core/Drawing.h"
#include "core/dialogs/DialogButton.h"
#include "core/dialogs/DialogLayout.h"
#include "core/dialogs/OneLineTextBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QShortcut>
#include <QTimer>

namespace {
const char* const DefaultCaption = "数据输入对话框";
const char* const DefaultText = "内容";
const char* const DefaultPrompt =
    "请在“内容”框中输入您所需的数据，完成后按“回车”键或单击“好了”按钮，如不想输入数据，按“Esc”键或单击“取消”按钮。";
constexpr int SetUpDelayMs = 10;

// Enter finishes the input, so a line break is never part of it, even in a
// default text that brought one along.
std::string OneLine(const QString& text) { return WithoutLineBreaks(text).toStdString(); }

} // namespace

InputBox::InputBox(QWidget* owner) : PictureDialog(owner)
{
    MakeFixedDialog(*this, 4410, 3195);
    setWindowTitle(QString::fromUtf8(DefaultCaption));
    setFont(MakeControlFont(9, "宋体"));

    label1_ = new QLabel(QString::fromUtf8(DefaultPrompt), this);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setWordWrap(true);
    label1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label1_->setGeometry(TwipsRect(1065, 120, 3135, 1140));

    text1_ = new OneLineTextBox(QString::fromUtf8(DefaultText), this);
    text1_->setObjectName(QStringLiteral("Text1"));
    text1_->setGeometry(TwipsRect(75, 1065, 4245, 1620));
    text1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text1_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab moves on to the buttons instead of being typed into the text.
    text1_->setTabChangesFocus(true);
    connect(text1_, &QPlainTextEdit::textChanged, this, [this] { result_ = OneLine(text1_->toPlainText()); });

    command1_ = MakeDialogButton(this, "好了", TwipsRect(1170, 2760, 855, 315), [this] { confirm(); });
    command2_ = MakeDialogButton(this, "取消", TwipsRect(2580, 2760, 855, 315), [this] { cancel(); });
    // Wherever the focus is in the box: the buttons take every key themselves.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &InputBox::cancel);
    setTabOrder(text1_, command1_);
    setTabOrder(command1_, command2_);

    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    // Once only, since another run would select the text again while the user types.
    timer1_->setSingleShot(true);
    timer1_->setInterval(SetUpDelayMs);
    connect(timer1_, &QTimer::timeout, this, &InputBox::finishSetUp);
    // Started here, yet it fires only once exec() runs the event loop, so the set-up works on the
    // texts InputBX has put in.
    timer1_->start();
}

std::string InputBox::InputBX(const std::string& defaultText, const std::string& caption,
                              const std::string& prompt, QWidget* owner)
{
    InputBox box(owner ? owner : QApplication::activeWindow());
    // setPlainText does not pass through the paste handling of the text box, so the line breaks
    // are taken out here.
    if (!defaultText.empty())
        box.text1_->setPlainText(WithoutLineBreaks(QString::fromStdString(defaultText)));
    if (!caption.empty())
        box.setWindowTitle(QString::fromStdString(caption));
    if (!prompt.empty())
        box.label1_->setText(QString::fromStdString(prompt));
    // The constructor's text was set before textChanged was connected, so without this line
    // confirming an untouched box would return an empty text.
    box.result_ = OneLine(box.text1_->toPlainText());
    box.exec();
    return box.result_;
}

void InputBox::finishSetUp()
{
    text1_->setFocus();
    text1_->selectAll();
    // Above every ordinary window, whatever the always-on-top option says.
    makeTopmost();
}

void InputBox::confirm()
{
    // Has to come before close(), which leads to done(), where the disabled button marks the text
    // as confirmed.
    command2_->SetEnabled(false);
    close();
}

void InputBox::cancel() { close(); }

void InputBox::keyPressEvent(QKeyEvent* event)
{
    // The text box leaves Enter to the box.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        confirm();
        return;
    }
    PictureDialog::keyPressEvent(event);
}

void InputBox::done(int r)
{
    // A "取消" still enabled marks a box closed without confirmation.
    if (command2_->Enabled())
        result_.clear();
    QDialog::done(r);
}
