/*
 * Changes one of the logged-in user's two passwords in the book that is already open. Change runs
 * the dialog modally and returns succeeded_, which change() sets once a row has been updated. The
 * radio buttons pick the column, and that one choice serves both for checking the old password and
 * for writing the new one. Nothing here opens or closes the database, so it must be open for as
 * long as the dialog runs.
 */
#include "books/Form7.h"

#include "books/PasswordAnswer.h"
#include "books/WindowParts.h"
#include "controls/Command.h"
#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/PasswordDigest.h"
#include "core/ScopedWindows.h"
#include "core/dialogs/DialogLayout.h"
#include "core/dialogs/HelpFile.h"
#include "core/storage/BookDatabase.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

#include <exception>

bool Form7::Change(QWidget* owner)
{
    Form7 dialog(owner);
    // The callback lets the dialog be closed from outside as a cancel, so Change then returns
    // false. It refers to this local dialog and may be called only while Change is running.
    RegisterScopedWindow(&dialog, WindowScope::Book, [&dialog] { dialog.reject(); });
    dialog.exec();
    return dialog.succeeded();
}

Form7::Form7(QWidget* owner) : QDialog(owner)
{
    setWindowTitle("修改密码");
    MakeFixedDialog(*this, 4680, 3330);
    setStyleSheet("Form7 { background-color: #FFFFFF; }");
    buildControls();
    text1_[0]->setText(Q(CurrentUserName));
    timerOk_ = FirstTick(this, 100, [this] { firstTick(); });
}

void Form7::buildControls()
{
    const QColor red(0xFF, 0, 0), orange(0xC0, 0x40, 0), blue(0, 0, 0xFF);
    PlaceLabel(this, "用户名：", 2040, 165, 1005, 255);
    text1_[0] = PlaceBox(this, 2820, 120, 1725, 285);
    // Disabled because change() takes the user from this box: an editable name would let the
    // dialog address another user's row.
    text1_[0]->setEnabled(false);
    PlaceLabel(this, "旧密码：", 2025, 555, 1005, 255);
    // The old password is a secret like the new one: masked, never shown.
    text1_[1] = PlaceBox(this, 2820, 510, 1725, 285, true);
    PlaceLabel(this, "新密码：", 2025, 930, 1005, 255, red);
    text1_[2] = PlaceBox(this, 2820, 885, 1725, 285, true);
    PlaceLabel(this, "重复新密", 2025, 1290, 1005, 255, red);
    text1_[3] = PlaceBox(this, 2820, 1245, 1725, 285, true);
    option1_[0] = new QRadioButton("我要修改的是第一密码", this);
    option1_[0]->setGeometry(TwipsRect(2250, 1650, 2295, 240));
    // Radio buttons with the same parent exclude each other, so with one checked from the start
    // change() need only ask the first; unchecked means the second password.
    option1_[0]->setChecked(true);
    option1_[1] = new QRadioButton("我要修改的是第二密码", this);
    option1_[1]->setGeometry(TwipsRect(2265, 1935, 2250, 240));
    PlaceLabel(this, "第一个密码是正常登入帐本，操作和使用帐本之用", 375, 2265, 4275, 255, orange);
    PlaceLabel(this, "第二密码是为了，如果忘记第一密码，可以用第二密码重新设置第一密码。", 285, 2520, 4275, 420, blue);
    help_ = PlaceButton(this, "帮助", 2370, 2970, 885, 330, [] { ShowHelp("xmm"); });
    help_->setToolTip(HelpTip);
    command1_ = PlaceButton(this, "完成", 3375, 2970, 1005, 330, [this] { change(); });
}

void Form7::firstTick()
{
    SetTopmost(this, AlwaysOnTop);
    text1_[0]->setText(Q(CurrentUserName));
    text1_[1]->setFocus();
}

void Form7::change()
{
    if (!NewPasswordRepeated(text1_[2], text1_[3]))
        return;
    // The field is chosen from two fixed names, never from typed text.
    const std::string field = option1_[0]->isChecked() ? "密码" : "第二密码";
    const std::string user = S(text1_[0]->text());
    try {
        const std::string old = Md5Hex(S(text1_[1]->text()));
        if (!RightPasswordAnswer(*this, LoginAttemptLadder::Kind::Change, user, field, old))
            return;
        // With the second button checked this reads "update 用户 set 第二密码=? where 名称=? and 第二密码=?".
        // A column name cannot be bound as a parameter, hence the joined text. The values follow
        // the order of the marks: new digest, user, old digest.
        TheBookDatabase().Execute("update 用户 set " + field + "=? where 名称=? and " + field + "=?",
                                  {Md5Hex(S(text1_[3]->text())), user, old});
        // Another computer may have changed the user's name or this password
        // since the answer was checked: then nothing was set.
        if (TheBookDatabase().Changes() == 0) {
            ShowMessage("设置失败，用户名或密码错误。", "错误", MessageIcon::Error);
            return;
        }
        ShowMessage("设置成功，请重新登入帐本试试。", "成功", MessageIcon::Warning);
        ChangedFlag = true;
        succeeded_ = true;
        // Reached only after a row was changed. A wrong answer, an update without effect or an
        // exception leaves the dialog open with its boxes as typed.
        accept();
    } catch (const std::exception& error) {
        出错报告::报告("480", "Form7.Command1_Click", "修改密码", error.what());
    }
}
