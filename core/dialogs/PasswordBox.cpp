/*
 * Asks for a password in a modal box, either typed twice to set one or checked against an expected
 * digest. InputBX fills the box, switches to verify mode if a digest is given, and runs exec().
 * The "确定" button and Enter lead to confirm(), which ends in acceptEntry(), a message or, after
 * repeated misses, a lock timed by lockTimer_. Closing goes through done(), which clears typed_
 * unless command2_ was disabled first.
 */
#include "core/dialogs/PasswordBox.h"

#include "controls/Command.h"
#include "controls/ProgressBar.h"
#include "core/AppGlobals.h"
#include "core/Drawing.h"
#include "core/PasswordDigest.h"
#include "core/MessageBoxes.h"
#include "core/dialogs/DialogButton.h"
#include "core/dialogs/DialogLayout.h"
#include "core/dialogs/PasswordMisses.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QTimer>

namespace {
const char* const DefaultCaption = "密码输入框";
const char* const DefaultSubject = "所有人士";
constexpr int MaxLength = 80;
constexpr int SetUpDelayMs = 2;
// confirm() and InputBX both use this mode, and the expected digest has to be made with it as
// well, or no entry could match.
constexpr int DigestMode = 2;

// Typed characters are shown as "?".
class QuestionMarkStyle : public QProxyStyle
{
public:
    // Overrides the one hint that names the masking character and leaves the rest to the base
    // style.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '?';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QStyle* PasswordStyle()
{
    // One style serves both password boxes; setStyle does not take ownership, so the application
    // does.
    static QStyle* style = [] {
        auto* made = new QuestionMarkStyle;
        made->setParent(qApp); // lives as long as the application
        return made;
    }();
    return style;
}

QLineEdit* MakeLineEdit(QWidget* parent, const char* name, const QRect& place)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    // Longer text set from code is cut as well, so a subject of 90 characters keeps its first 80.
    edit->setMaxLength(MaxLength);
    edit->setGeometry(place);
    return edit;
}

QLineEdit* MakePasswordEdit(QWidget* parent, const char* name, const QRect& place)
{
    QLineEdit* edit = MakeLineEdit(parent, name, place);
    edit->setStyle(PasswordStyle());
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

bool IsEnter(QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}
} // namespace

PasswordBox::PasswordBox(QWidget* owner) : PictureDialog(owner)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(TwipsToPixelsHalfEven(4050), TwipsToPixelsHalfEven(1980));
    setWindowTitle(QString::fromUtf8(DefaultCaption));
    setFont(MakeControlFont(9, "宋体"));

    text1_ = MakeLineEdit(this, "Text1", TwipsRect(930, 90, 2385, 315));
    text1_->setText(QString::fromUtf8(DefaultSubject));
    // The subject is drawn in the button colour, though it can still be edited.
    QPalette buttonFace = text1_->palette();
    buttonFace.setColor(QPalette::Base, buttonFace.color(QPalette::Button));
    text1_->setPalette(buttonFace);
    text2_ = MakePasswordEdit(this, "Text2", TwipsRect(930, 570, 2385, 315));
    text3_ = MakePasswordEdit(this, "Text3", TwipsRect(915, 1050, 2385, 315));
    const char* const labelTexts[3] = {"名称", "密码", "验证"};
    const int labelTops[3] = {150, 630, 1140};
    for (int i = 0; i < 3; ++i) {
        labels_[i] = new QLabel(QString::fromUtf8(labelTexts[i]), this);
        labels_[i]->setGeometry(TwipsRect(3375, labelTops[i], 615, 270));
    }
    for (QLineEdit* edit : {text1_, text2_, text3_})
        edit->installEventFilter(this);
    connect(text2_, &QLineEdit::textChanged, this, [this](const QString& text) { typed_ = text.toStdString(); });

    command1_ = MakeDialogButton(this, "确定", TwipsRect(1050, 1470, 825, 315), [this] { confirm(); });
    command2_ = MakeDialogButton(this, "取消", TwipsRect(2280, 1470, 825, 315), [this] { close(); });
    setTabOrder(text2_, text3_);
    setTabOrder(text3_, command1_);
    setTabOrder(command1_, command2_);
    // The subject comes last, as the focus starts in the password.
    setTabOrder(command2_, text1_);

    progress_ = new ProgressBar(this, QStringLiteral("进度条1"));
    progress_->setGeometry(TwipsRect(60, 300, 3915, 1065));
    progress_->Set标题(QString::fromUtf8(PasswordLock::Caption));
    progress_->hide();

    setUpTimer_ = new QTimer(this);
    setUpTimer_->setObjectName(QStringLiteral("Timer1"));
    setUpTimer_->setSingleShot(true);
    setUpTimer_->setInterval(SetUpDelayMs);
    connect(setUpTimer_, &QTimer::timeout, this, &PasswordBox::finishSetUp);
    // Fires only once exec() runs the event loop, when InputBX has finished its changes.
    setUpTimer_->start();

    lockTimer_ = new QTimer(this);
    lockTimer_->setObjectName(QStringLiteral("Timer2"));
    // Not started here; it repeats while a lock lasts, and its running is the lock itself.
    lockTimer_->setInterval(PasswordLock::TickMs);
    connect(lockTimer_, &QTimer::timeout, this, &PasswordBox::lockTick);
}

std::string PasswordBox::InputBX(const std::string& caption, const std::string& subject,
                                 const std::string& expectedDigest, QWidget* owner)
{
    PasswordBox box(owner ? owner : QApplication::activeWindow());
    if (!subject.empty())
        box.text1_->setText(QString::fromStdString(subject));
    if (!caption.empty())
        box.setWindowTitle(QString::fromStdString(caption));
    if (!expectedDigest.empty())
        box.enterVerifyMode(expectedDigest);
    box.typed_ = box.text2_->text().toStdString();
    box.lockTicks_ = 0;
    box.exec();
    return box.verifyMode() ? Md5Hex(box.typed_, DigestMode) : box.typed_;
}

bool PasswordBox::locked() const
{
    return lockTimer_->isActive();
}

// Only the subject and password rows remain; the buttons take the place of
// the confirmation row, so they stay visible and usable.
void PasswordBox::enterVerifyMode(const std::string& expectedDigest)
{
    // A non-empty expected_ is what verifyMode() tests, so this line makes the switch.
    expected_ = expectedDigest;
    text3_->hide();
    labels_[2]->hide();
    const int top = TwipsToPixelsHalfEven(1050);
    command1_->move(command1_->x(), top);
    command2_->move(command2_->x(), top);
    // About 1050 + 315 + 150 = 1515 twips instead of 1980, so the box ends just below the moved
    // buttons.
    resize(width(), top + command1_->height() + TwipsToPixelsHalfEven(150));
}

void PasswordBox::finishSetUp()
{
    text2_->setFocus();
    // Above every ordinary window, whatever the always-on-top option says.
    makeTopmost();
}

bool PasswordBox::eventFilter(QObject* watched, QEvent* event)
{
    if (!IsEnter(event))
        return PictureDialog::eventFilter(watched, event);
    // In set mode Enter walks from subject to password to confirmation and then confirms; in
    // verify mode the password box confirms at once.
    if (watched == text1_)
        text2_->setFocus();
    else if (watched == text2_ && !verifyMode())
        text3_->setFocus();
    else if (watched == text2_ || watched == text3_)
        confirm();
    return true; // Enter goes no further
}

void PasswordBox::confirm()
{
    if (!verifyMode()) {
        if (text2_->text() != text3_->text()) {
            ShowMessage("验证时发现您两次输入的密码不对，\r\n为了密码不被错误设置，导致无法打\r\n开文件，请再试一次！",
                        "验证密码", MessageIcon::Information);
            return;
        }
        acceptEntry(text3_->text().toStdString());
        return;
    }
    if (Md5Hex(text2_->text().toStdString(), DigestMode) == expected_) {
        RecordAcceptedPassword();
        acceptEntry(text2_->text().toStdString());
        return;
    }
    wrongEntry();
}

void PasswordBox::acceptEntry(const std::string& typed)
{
    // The text and the mark both come before close(), since done() looks at the button and keeps
    // typed_ only when it is disabled.
    typed_ = typed;
    command2_->SetEnabled(false); // the mark of an accepted password
    close();
}

void PasswordBox::wrongEntry()
{
    // An answer other than Tell starts the lock, without a message.
    if (RecordWrongPassword() == WrongPasswordAnswer::Tell) {
        ShowMessage(WrongPasswordMessage(PasswordMissCount()), "验证密码", MessageIcon::Error);
        return;
    }
    // Disables the fields and buttons along with the box; the timer runs on, and lockTick() later
    // enables them again.
    setEnabled(false);
    progress_->Set最小值(1);
    progress_->Set最大值(PasswordLock::Ticks);
    progress_->show();
    lockTicks_ = 0;
    lockTimer_->start();
}

void PasswordBox::lockTick()
{
    ++lockTicks_;
    progress_->Set值(lockTicks_);
    // The count runs from 1 to Ticks, matching the range of the bar; the tick that reaches Ticks
    // lifts the lock.
    if (lockTicks_ < PasswordLock::Ticks)
        return;
    progress_->hide();
    // Stopping the timer makes locked() false, so the box can close again.
    lockTimer_->stop();
    setEnabled(true);
    // Only an enabled field can take the focus, so this follows setEnabled(true).
    text2_->setFocus();
}

void PasswordBox::closeEvent(QCloseEvent* event)
{
    if (locked()) {
        event->ignore(); // a locked box cannot be closed
        return;
    }
    PictureDialog::closeEvent(event);
}

void PasswordBox::done(int r)
{
    // reject() comes here without a close event, so the lock is checked in this place too.
    if (locked())
        return;
    // A "取消" still enabled marks a box closed without acceptance.
    if (command2_->Enabled())
        typed_.clear();
    QDialog::done(r);
}
