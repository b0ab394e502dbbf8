/*
 * Drives the login window against real book files and checks what a login leaves behind: the
 * current user's globals, the miss count, the recorded message boxes and the rows in the book. A
 * test prepares a book, then hands its steps to RunLogin or LogIn, which run them while the modal
 * Form3::Login is blocking. What only holds while the window is up is therefore noted in locals
 * and checked after the return. The miss count belongs to neither window nor book, so tests that
 * depend on it preset it through Misses().
 */
#include "BooksTestSupport.h"
#include "LoginDriver.h"
#include "core/PasswordDigest.h"
#include "core/RoleToken.h"
#include "core/dialogs/AboutBox.h"
#include "support/FixtureBook.h"
#include "support/TopLevelClick.h"

#include <QPointer>

namespace {

// Comparing a box with this text tells a plain miss from the ban notice, which is a different box.
const std::string PlainMiss = "密码不对，无法登入，请再试一次！(请注意大小写)";

class LoginWindowTest : public BooksTest {
protected:
    // Handed out by reference so that a test can preset the ladder, say to 7, as well as read it.
    std::int16_t& Misses() { return LoginAttemptLadder::Counter(LoginAttemptLadder::Kind::Login); }
    // Works through a connection of its own and closes it before the login opens the same file.
    // Passwords go in as digests; the second password is the digest of the empty text, not an
    // empty field.
    void AddUser(const std::string& name, const std::string& password, const std::string& role)
    {
        BookDatabase db;
        db.Open(book.path(), BookSchema::DefaultBookPassword);
        db.Execute("INSERT INTO 用户 (名称,密码,第二密码,性质) VALUES (?,?,?,?)", {name, Md5Hex(password), Md5Hex(""), role});
        db.Close();
    }
    // Counts the messages sent under the name 系统, read from the file at `path` and not through the
    // shared database, which is closed after a login.
    long SystemWarnings(const std::string& path)
    {
        BookOnDisk onDisk(path);
        return static_cast<long>(onDisk.Column("select * from 提醒 where 发送用户='系统'", "ID").size());
    }
    FixtureBook book;
};

TEST_F(LoginWindowTest, AdmitsAUserWithTheRightPasswordOnly)
{
    struct Case {
        const char* user;
        const char* password;
        bool admitted;
        const char* role;
    };
    const Case cases[] = {
        {"老板", "1234", true, "总裁"},
        {"老板", "12345", false, ""},
        {"王经理", "1234 ", false, ""}, // taken as typed, not trimmed
        {"小李", "1234", true, "员工"}, // a ban of blanks only is no ban
        {"访客", "", true, "客人"},     // a new user's empty password
    };
    // The cases run in order on one book, so a refused case follows an admitted one: 老板 with 12345
    // must clear the name, role and id that 老板 with 1234 has just set.
    for (const Case& c : cases) {
        bool preselected = false;
        const bool admitted = RunLogin(book.path(), [&](Form3& login) {
            // Noted before the password is tried: the book's last user is chosen, the title shows
            // the file name without its folder, and the password box hides its text.
            preselected = login.userList()->currentText() == "老板" && login.bookNameBox()->text() == "测试帐本.kx8" &&
                          login.passwordBox()->echoMode() == QLineEdit::Password;
            TryPassword(login, c.user, c.password);
        });
        EXPECT_TRUE(preselected) << c.user;
        EXPECT_EQ(admitted, c.admitted) << c.user << "/" << c.password;
        EXPECT_EQ(CurrentUserName, c.admitted ? c.user : "") << c.user;
        EXPECT_EQ(CurrentRoleName(), c.role) << c.user;
        EXPECT_EQ(CurrentUserId != 0, c.admitted) << c.user;
        EXPECT_FALSE(TheBookDatabase().IsOpen()) << "every close closes the book";
    }
    // The last case admits the guest, so his id is still set once the loop is over.
    EXPECT_EQ(CurrentUserId, Fixture::Guest);
}

TEST_F(LoginWindowTest, EnterAloneLeadsFromTheUserListThroughThePasswordToTheLogin)
{
    // The main Enter key and the one on the number pad are different key codes in Qt, so both are
    // tried.
    for (const Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
        Misses() = 0;
        // The recorder keeps the boxes of both rounds, so the second round has to count from where
        // the first one ended.
        const std::size_t boxesBefore = ShownTexts().size();
        bool passwordFocused = false;
        bool openAfterMiss = false;
        const bool admitted = RunLogin(book.path(), [&](Form3& login) {
            login.userList()->setCurrentIndex(login.userList()->findText("王经理"));
            // The first Enter only moves the focus to the password box; the next two, sent to that
            // box, each try the login.
            QTest::keyClick(login.userList(), enter);
            passwordFocused = login.passwordBox()->hasFocus();
            TypeText(login.passwordBox(), "wrong");
            QTest::keyClick(login.passwordBox(), enter);
            // Read between the two tries: a miss must leave the window up for another one.
            openAfterMiss = login.isVisible();
            TypeText(login.passwordBox(), "1234");
            QTest::keyClick(login.passwordBox(), enter);
        });
        EXPECT_TRUE(passwordFocused) << enter;
        EXPECT_TRUE(openAfterMiss) << enter;
        ASSERT_EQ(ShownTexts().size(), boxesBefore + 1) << enter;
        EXPECT_EQ(ShownTexts().back(), PlainMiss);
        EXPECT_TRUE(admitted) << enter;
        EXPECT_EQ(CurrentUserName, "王经理");
        EXPECT_EQ(Misses(), 0) << "the login after the miss clears the count";
    }
}

TEST_F(LoginWindowTest, ABanIsShownOnlyForTheRightPasswordAndIsNoMiss)
{
    // Starting from 2 tells the outcomes apart: a ban leaves 2, a miss would make it 3 and a
    // success 0.
    Misses() = 2;
    EXPECT_FALSE(LogIn(book.path(), "小张", "1234"));
    ASSERT_EQ(ShownTexts().size(), 1u);
    EXPECT_EQ(ShownTexts()[0], "警告：\r\n         尊敬的【小张】\r\n\r\n你已被【老板】在2024-01-02 09:00:00时禁止使用，"
                               "理由是：\r\n\r\n离职");
    EXPECT_EQ(messages->shown[0].title, "禁止使用");
    EXPECT_EQ(Misses(), 2);
    // With a wrong password the banned user gets the same text as anyone else, so the ban is not
    // given away, and the count goes from 2 to 3.
    EXPECT_FALSE(LogIn(book.path(), "小张", "wrong"));
    EXPECT_EQ(ShownTexts().back(), PlainMiss);
    EXPECT_EQ(Misses(), 3);
}

TEST_F(LoginWindowTest, MissesOutliveTheWindowAndTheBookAndASuccessClearsThem)
{
    // Four misses, then a success in a new window: the count must have been kept outside the first
    // window and is back at 0 afterwards.
    RunLogin(book.path(), [](Form3& login) {
        for (int i = 0; i < 4; ++i)
            TryPassword(login, "老板", "x");
    });
    EXPECT_TRUE(LogIn(book.path(), "老板", "1234"));
    EXPECT_EQ(Misses(), 0);

    RunLogin(book.path(), [](Form3& login) {
        for (int i = 0; i < 5; ++i)
            TryPassword(login, "老板", "x");
    });
    // Four boxes from the first window and five from the second make nine; the successful login
    // between them showed none.
    EXPECT_EQ(ShownTexts(), std::vector<std::string>(9, PlainMiss));
    FixtureBook other;
    // A different file, but the count goes on from 5 to 6, since it is not kept per book.
    EXPECT_FALSE(LogIn(other.path(), "王经理", "x")); // the sixth miss, in another book
    EXPECT_EQ(Misses(), 6);
    // The warning goes to the book that is open at the sixth miss: none in the first book, where
    // five misses in a row were made, and five rows in the second, whose fixture holds five users.
    EXPECT_EQ(SystemWarnings(book.path()), 0);
    EXPECT_EQ(SystemWarnings(other.path()), 5);
}

TEST_F(LoginWindowTest, TheEighthMissStopsThroughTheMainWindowAndSetsNoUser)
{
    // One more miss makes eight, so a single try is enough to reach the stop.
    Misses() = 7;
    bool closedItself = false;
    EXPECT_FALSE(RunLogin(book.path(), [&](Form3& login) {
        TryPassword(login, "老板", "x");
        // Has to be read inside the steps: RunLogin rejects a window that is still open, so
        // afterwards it would be closed either way.
        closedItself = !login.isVisible();
    }));
    EXPECT_TRUE(closedItself);
    EXPECT_EQ(stop.stops, 1);
    // The eighth miss stops without a box, not even the plain wrong-password text.
    EXPECT_TRUE(ShownTexts().empty());
    EXPECT_TRUE(CurrentUserName.empty() && RoleToken.empty() && CurrentUserId == 0);
    EXPECT_FALSE(TheBookDatabase().IsOpen());
}

// Roles deny by default: a role word that is none of the four, an empty or an
// undecodable token pass no permission check.
TEST_F(LoginWindowTest, AUserWithoutAKnownRoleGetsNoPermission)
{
    // 老板 is a user name in the fixture but not a role word, so the login itself succeeds and only
    // the role stays unknown.
    AddUser("临时工", "t", "老板");
    EXPECT_TRUE(LogIn(book.path(), "临时工", "t"));
    EXPECT_EQ(CurrentUserName, "临时工");
    // The list holds copies, so assigning RoleToken in the loop does not change its first entry,
    // the token the login made for the unknown role.
    for (const std::string& token : {RoleToken, std::string(), std::string("123456@@@@"), std::string("12")}) {
        RoleToken = token;
        EXPECT_FALSE(CurrentRoleIsOneOf({"总裁", "经理", "员工", "客人"})) << token;
        EXPECT_EQ(CurrentRoleName(), "") << token;
    }
}

TEST_F(LoginWindowTest, NamesHoldingQuotesAreNamesLikeAnyOther)
{
    // Each name would change or break a statement it was pasted into: the first adds a condition
    // that is true for all rows, the second cuts off the rest, the third leaves a quote open.
    const std::string names[] = {"' or 1=1 or '", "x' --", "O'Brien"};
    for (const std::string& name : names)
        AddUser(name, "p" + name, "员工");
    for (const std::string& name : names) {
        // 1234 is the password of fixture users. Were the name read as SQL, the lookup could find
        // one of them and let this login in.
        EXPECT_FALSE(LogIn(book.path(), name, "1234")) << name;
        EXPECT_TRUE(LogIn(book.path(), name, "p" + name)) << name;
        EXPECT_EQ(CurrentUserName, name);
    }
    EXPECT_TRUE(RecordedErrorReports().empty());
}

TEST_F(LoginWindowTest, AnUnknownLastUserPreselectsTheFirstListed)
{
    {
        // The change is made and the connection closed before the login runs, because the window
        // reads the last user from the file.
        BookDatabase db;
        db.Open(book.path(), BookSchema::DefaultBookPassword);
        db.Execute("update 配置 set 内容=? where 名称=?", {"已删除的人", "最后使用的用户"});
        db.Close();
    }
    std::string preselected;
    // The steps try no password; RunLogin closes the window, and only the preselection is of
    // interest.
    RunLogin(book.path(), [&](Form3& login) { preselected = login.userList()->currentText().toStdString(); });
    EXPECT_EQ(preselected, "老板");
}

TEST_F(LoginWindowTest, ABookThatCannotBeOpenedEndsTheLoginAtOnce)
{
    // A name left over from an earlier login, so that the check at the end shows it was cleared
    // and not just never set.
    CurrentUserName = "前一个";
    CurrentBookPath = Folder() + "无.kx8";
    // Called directly and not through RunLogin: with no book there is no window for steps to run
    // in.
    EXPECT_EQ(Form3::Login(nullptr), Form3::Outcome::BookNotOpened);
    EXPECT_EQ(ShownTexts().size(), 1u); // the open routine's own message
    EXPECT_TRUE(CurrentUserName.empty());
}

// The about box, opened from the main window before the login comes up or
// while it is up, and the modal login: either can be used and closed first.
// Clicks go through the windows, where a blocked window drops them.
TEST_F(LoginWindowTest, TheAboutBoxAndTheLoginCloseInEitherOrder)
{
    QWidget mainWindow;
    mainWindow.resize(640, 480);
    mainWindow.show();
    // The two flags give four combinations: the about box opened before or during the login, and
    // closed before or after it.
    struct Case {
        const char* name;
        bool openedDuringLogin;
        bool aboutClosedFirst;
    };
    const Case cases[] = {
        {"opened before, closed first", false, true},
        {"opened before, closed last", false, false},
        {"opened during, closed first", true, true},
        {"opened during, closed last", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Turns null when the box is destroyed, which is how the waits below notice that it has
        // closed.
        QPointer<AboutBox> about;
        if (!c.openedDuringLogin)
            about = AboutBox::ShowAbout(&mainWindow);
        bool aboutClosedDuringLogin = false;
        bool loginStillUp = false;
        bool aboutOnTopDuringLogin = true;
        CurrentBookPath = book.path();
        WhenShown<Form3>([&](Form3& login) {
            if (c.openedDuringLogin)
                about = AboutBox::ShowAbout(&mainWindow);
            // A failed ASSERT here leaves the lambda only, not the test, so the checks after Login
            // still run.
            ASSERT_TRUE(about);
            // Not kept above the login: a click on the login brings it up.
            aboutOnTopDuringLogin = about->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
            if (c.aboutClosedFirst) {
                ClickThroughWindow(about->okButton());
                // The box is destroyed some time after the click, so the event loop has to turn
                // until the pointer is null.
                aboutClosedDuringLogin = QTest::qWaitFor([&] { return about.isNull(); }, 5000);
                // Closing the about box must not end or unblock the login: it is still the active
                // modal window.
                loginStillUp = QApplication::activeModalWidget() == &login;
            }
            login.userList()->setCurrentIndex(login.userList()->findText("老板"));
            TypeText(login.passwordBox(), Fixture::UserPassword);
            ClickThroughWindow(login.loginButton());
        });
        EXPECT_EQ(Form3::Login(&mainWindow), Form3::Outcome::LoggedIn);
        EXPECT_EQ(CurrentUserName, "老板");
        EXPECT_FALSE(aboutOnTopDuringLogin);
        if (c.aboutClosedFirst) {
            EXPECT_TRUE(aboutClosedDuringLogin);
            EXPECT_TRUE(loginStillUp);
            // What follows concerns a box that outlived the login; here it is already gone.
            continue;
        }
        ASSERT_TRUE(about);
        EXPECT_TRUE(about->isVisible());
        // Back over its owner and on top again, and closed by its own button.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return about->windowHandle()->transientParent() == mainWindow.windowHandle(); }, 5000));
        // The hint that was off during the login is set again once the login has closed.
        EXPECT_TRUE(about->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
        ClickThroughWindow(about->okButton());
        EXPECT_TRUE(QTest::qWaitFor([&] { return about.isNull(); }, 5000));
    }
}

} // namespace
