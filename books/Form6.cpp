/*
 * Replaces a user's first password after the second one has been answered, in a book the dialog
 * opens for itself. Reset builds the dialog, whose constructor opens the book, and enters the
 * modal loop only when the database is open. The typed values reach reset() through the button or
 * through Enter in the last box; it checks them, writes the new digest and accepts. Accepting and
 * cancelling both run through done(), which closes the book, so the result is kept in succeeded_
 * for Reset to read afterwards.
 */
#include "books/Form6.h"

#include "books/PasswordAnswer.h"
#include "books/WindowParts.h"
#include "controls/Command.h"
#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/NameAndPath.h"
#include "core/PasswordDigest.h"
#include "core/dialogs/DialogLayout.h"
#include "core/dialogs/HelpFile.h"
#include "core/storage/BookDatabase.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <exception>

Form6::Outcome Form6::Reset(QWidget* owner)
{
    Form6 dialog(owner);
    // The book could not be opened: the open routine has said why.
    if (!TheBookDatabase().IsOpen())
        return Outcome::BookNotOpened;
    dialog.exec();
    // After a normal end done() has closed the book already; this second call then returns at
    // once, because no mark is held any more.
    dialog.book_.Close();
    return dialog.succeeded() ? Outcome::PasswordSet : Outcome::NotSet;
}

Form6::Form6(QWidget* owner) : QDialog(owner)
{
    setWindowTitle("重新设定用户密码");
    MakeFixedDialog(*this, 4590, 2955);
    setStyleSheet("Form6 { background-color: #CCECF4; }");
    buildControls();
    text1_->setText(Q(PathFileName(CurrentBookPath)));
    book_.Open(CurrentBookPath); // refused: Reset finds no open book
    timer1_ = FirstTick(this, 100, [this] {
        SetTopmost(this, AlwaysOnTop);
        text2_[0]->setFocus();
    });
}

Form6::~Form6() = default;

void Form6::buildControls()
{
    const QColor darkRed(0xC0, 0, 0), blue(0, 0, 0xFF);
    PlaceLabel(this, "帐本名称：", 1500, 315, 1485, 255);
    text1_ = PlaceBox(this, 2460, 285, 1905, 285);
    text1_->setReadOnly(true);
    // Tab passes over the read-only name, while a click can still put the cursor there to select
    // and copy it.
    text1_->setFocusPolicy(Qt::ClickFocus);
    PlaceLabel(this, "用 户 名：", 1500, 765, 1485, 255);
    text2_[0] = PlaceBox(this, 2460, 705, 1905, 285);
    PlaceLabel(this, "第二密码：", 1500, 1215, 1695, 255);
    text2_[1] = PlaceBox(this, 2445, 1155, 1920, 285, true);
    PlaceLabel(this, "新的密码：", 1485, 1590, 1695, 255, darkRed);
    text2_[2] = PlaceBox(this, 2565, 1530, 1815, 285, true);
    PlaceLabel(this, "重复新密码：", 1470, 1950, 1695, 255, darkRed);
    text2_[3] = PlaceBox(this, 2550, 1890, 1815, 285, true);
    PlaceLabel(this, "只要输入正确的第二密码，就能重新设置密码了。", 165, 2355, 2325, 465, blue);
    help_ = PlaceButton(this, "帮助", 2415, 2385, 885, 360, [] { ShowHelp("cmm"); });
    help_->setToolTip(HelpTip);
    command1_ = PlaceButton(this, "完成", 3405, 2385, 1005, 345, [this] { reset(); });
    for (QLineEdit* box : text2_)
        box->installEventFilter(this);
}

void Form6::reset()
{
    const std::string user = S(text2_[0]->text());
    if (!NewPasswordRepeated(text2_[2], text2_[3]))
        return;
    if (user.empty()) {
        ShowMessage("不能没有用户名称的，请重新输入。", "错误", MessageIcon::Error);
        return;
    }
    try {
        const std::string second = Md5Hex(S(text2_[1]->text()));
        if (!RightPasswordAnswer(*this, LoginAttemptLadder::Kind::Reset, user, "第二密码", second))
            return;
        // The digest in the where clause ties the write to the answer just checked, and the typed
        // name is bound as a value, so a quote in it cannot alter the statement.
        TheBookDatabase().Execute("update 用户 set 密码=? where 名称=? and 第二密码=?",
                                  {Md5Hex(S(text2_[3]->text())), user, second});
        // Another computer may have changed the user's name or second password
        // since the answer was checked: then nothing was set.
        if (TheBookDatabase().Changes() == 0) {
            ShowMessage("设置失败，用户名或第二密码错误。", "错误", MessageIcon::Error);
            return;
        }
        ChangedFlag = true;
        // Must be set before accept(), since Reset takes its outcome from this flag. The early
        // returns and the catch leave it false and the dialog open for another try.
        succeeded_ = true;
        ShowMessage("设置成功，请重新登入帐本试试。", "成功", MessageIcon::Warning);
        accept();
    } catch (const std::exception& error) {
        出错报告::报告("480", "Form6.Command1_Click", "重新设定用户密码", error.what());
    }
}

void Form6::done(int result)
{
    // The book is closed before QDialog::done ends the modal loop, so whoever continues after
    // exec() can open it again.
    timer1_->stop();
    book_.Close();
    QDialog::done(result);
}

bool Form6::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter in box 0, 1 or 2 moves to the next box, and in box 3 it starts the reset.
            // Returning true consumes the key, so QDialog does not also handle Enter and press a
            // default button.
            for (int i = 0; i < 4; ++i) {
                if (watched != text2_[i])
                    continue;
                if (i < 3)
                    FocusWholeText(text2_[i + 1]);
                else
                    reset();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
