/*
 * Asks for a user name and password of the current book and records who logged in. Login() builds
 * the window, whose constructor opens the book database and fills the user list; after a failed
 * open the dialog is not run. A matching row without a ban puts the role token, name and ID into
 * program-wide variables, and Login() reads its outcome from the name there. The database stays
 * open while the dialog waits, except during a password reset, and is closed when the dialog ends.
 */
#include "books/Form3.h"

#include "books/Form6.h"
#include "books/LoginAttemptLadder.h"
#include "books/UserAdmin.h"
#include "books/WindowParts.h"
#include "controls/Command.h"
#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/NameAndPath.h"
#include "core/PasswordDigest.h"
#include "core/RoleToken.h"
#include "core/TrimBlanks.h"
#include "core/dialogs/DialogLayout.h"
#include "core/dialogs/HelpFile.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookDatabaseOps.h"
#include "core/storage/BookSchema.h"
#include "core/storage/BookSettings.h"
#include "core/storage/Recordset.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <exception>

namespace {

// Reads the current row, so the caller closes the recordset after this, not before.
std::string BanText(const std::string& user, const Recordset& row)
{
    return "警告：\r\n         尊敬的【" + user + "】\r\n\r\n你已被【" + row.Text("禁止者") + "】在" +
           row.Text("禁止日期") + "时禁止使用，理由是：\r\n\r\n" + std::string(TrimSpaces(row.Text("禁止")));
}

// A failing step of the loading is skipped; the next one runs.
template <typename Step>
void Skipping(Step step)
{
    try {
        step();
    } catch (const std::exception&) {
    }
}

} // namespace

Form3::Outcome Form3::Login(QWidget* owner)
{
    Form3 window(owner);
    if (!window.openFailed_)
        window.exec();
    // When the dialog ran, done() has closed the database already; this also covers the path that
    // skips exec().
    CloseBookDatabase();
    if (window.openFailed_)
        return Outcome::BookNotOpened;
    return CurrentUserName.empty() ? Outcome::NotLoggedIn : Outcome::LoggedIn;
}

Form3::Form3(QWidget* owner) : QDialog(owner)
{
    setWindowTitle("用户登录");
    MakeFixedDialog(*this, 4380, 3015);
    setStyleSheet("Form3 { background-color: #FFFFBF; }");
    buildControls();
    load();
    timer1_ = FirstTick(this, 100, [this] { firstTick(); });
}

Form3::~Form3() = default;

void Form3::buildControls()
{
    PlaceLabel(this, "帐本名称：", 1800, 165, 945, 255);
    text1_[1] = PlaceBox(this, 2745, 135, 1485, 285);
    text1_[1]->setReadOnly(true);
    text1_[1]->setFocusPolicy(Qt::ClickFocus);
    PlaceLabel(this, "用 户 名：", 1800, 555, 945, 255);
    combo1_ = new QComboBox(this);
    combo1_->setGeometry(TwipsRect(2760, 495, 1485, 300));
    combo1_->installEventFilter(this);
    PlaceLabel(this, "用户密码：", 1800, 945, 945, 255);
    text1_[2] = PlaceBox(this, 2760, 885, 1485, 285, true);
    text1_[2]->installEventFilter(this);
    command1_ = PlaceButton(this, "登录", 3015, 1335, 1155, 330, [this] { login(); });
    command3_ = PlaceButton(this, "密码重设", 3015, 1750, 1155, 330, [this] { resetPassword(); });
    help_ = PlaceButton(this, "帮助", 3015, 2165, 1155, 330, [] { ShowHelp("yhdr"); });
    help_->setToolTip(HelpTip);
    command2_ = PlaceButton(this, "退出", 3015, 2580, 1155, 330, [this] { reject(); });
}

void Form3::load()
{
    Skipping([this] { text1_[1]->setText(Q(PathFileName(CurrentBookPath))); });
    openFailed_ = OpenBookDatabase(CurrentBookPath, BookSchema::BookPassword()) != 0;
    if (!openFailed_) {
        Skipping([this] {
            for (const std::string& name : ReadUserNames())
                combo1_->addItem(Q(name));
        });
        // Kept apart from the filling above: if that fails halfway, the names added so far stay
        // and this search still runs over them.
        Skipping([this] {
            const int last = combo1_->findText(Q(ReadBookSetting(BookSchema::SettingKey::LastUser)),
                                               Qt::MatchExactly | Qt::MatchCaseSensitive);
            // An unknown last user falls back to the first entry, and an empty list to -1, no
            // selection.
            combo1_->setCurrentIndex(last >= 0 ? last : (combo1_->count() ? 0 : -1));
        });
    }
    // Login() takes a non-empty CurrentUserName as success, so an earlier login must not linger
    // when the user leaves with 退出.
    ClearLoggedInUser();
}

void Form3::firstTick()
{
    focusPassword();
    SetTopmost(this, AlwaysOnTop);
}

void Form3::focusPassword() { FocusWholeText(text1_[2]); }

void Form3::login()
{
    const std::string key = NewRoleKey();
    const std::string user = S(combo1_->currentText());
    try {
        // The digest of the typed password is compared, not the password. An unknown name and a
        // wrong password look alike: both give an empty result.
        Recordset found = TheBookDatabase().OpenRecordset("select * from 用户 where 名称=? and  密码=?",
                                                          {user, Md5Hex(S(text1_[2]->text()))});
        LoginAttemptLadder ladder(LoginAttemptLadder::Kind::Login);
        if (found.Eof()) {
            found.Close();
            if (ladder.Miss(user) == LoginAttemptLadder::Outcome::Stopped)
                reject();
            else
                focusPassword();
            return;
        }
        // The ban is tested after the password matched, so a wrong password does not reveal it.
        // Blanks alone count as no ban. The window stays open, and the ladder gets neither a miss
        // nor a success.
        if (!TrimSpaces(found.Text("禁止")).empty()) {
            ShowMessage(BanText(user, found), "禁止使用", MessageIcon::Error, MessageButtons::Ok);
            found.Close();
            return;
        }
        ladder.Success();
        RoleToken = MakeRoleToken(found.Text("性质"), key);
        CurrentUserName = found.Text("名称");
        CurrentUserId = static_cast<std::int32_t>(found.Field("ID").ToInteger());
        // Closed after its last field is read and before accept(), because done() closes the
        // database underneath it.
        found.Close();
        accept();
    } catch (const std::exception& error) {
        出错报告::报告("480", "Form3.Command1_Click", "用户登录", error.what());
    }
}

void Form3::resetPassword()
{
    // The reset dialog opens the book itself, so this window gives it up first and opens it again
    // afterwards.
    CloseBookDatabase();
    // A book the reset dialog could not open has been refused with its reason
    // once already; opening it again here would only say it a second time.
    if (Form6::Reset(this) == Form6::Outcome::BookNotOpened ||
        OpenBookDatabase(CurrentBookPath, BookSchema::BookPassword()) != 0) {
        reject();
        return;
    }
    focusPassword();
}

void Form3::done(int result)
{
    // Ending within the first 100 ms must not leave the first tick to run on a closed window.
    timer1_->stop();
    CloseBookDatabase();
    QDialog::done(result);
}

// Enter walks the keyboard user through the window: from the user list to the
// password box, and from the password box to 登录 (a drawn button, so no
// default-button Enter would reach it).
bool Form3::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == combo1_) {
                focusPassword();
                // Swallows the key, so neither the list nor the dialog handles it as well.
                return true;
            }
            if (watched == text1_[2]) {
                login();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
