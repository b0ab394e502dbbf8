// The password change and the log window open from the main window's
// commands, and the eighth wrong password closes the main window through its
// normal close path.
#include "MainWindowFixture.h"

#include "books/Form22.h"
#include "books/Form7.h"
#include "books/LoginAttemptLadder.h"
#include "controls/Command.h"
#include "core/AppGlobals.h"
#include "core/storage/BookDatabase.h"
#include "core_dialogs/DialogDriver.h"
#include "mainwindow/BookSession.h"
#include "mainwindow/BooksCommands.h"
#include "mainwindow/CommandTable.h"

#include <QLineEdit>
#include <QTest>

namespace {

class BooksCommandsTest : public MainWindowTest {
protected:
    void TearDown() override
    {
        // The miss counts live in LoginAttemptLadder, outside any fixture, so a count set by one
        // test would carry over into the next.
        LoginAttemptLadder::ResetAll();
        MainWindowTest::TearDown();
    }
};

TEST_F(BooksCommandsTest, PasswordChangeIsModalOverTheWindowAndTheLogIsModeless)
{
    Form1& form = OpenWindow();
    InstallBooksCommands(form);
    LogIn(Fixture::Guest, "访客", "客人"); // every role may use both
    bool overTheWindow = false;
    std::string user;
    // The dialog is modal, so Run does not return until it closes. The callback must be registered
    // first, and it copies what it sees into locals that are checked afterwards.
    WhenShown<Form7>([&](Form7& dialog) {
        overTheWindow = dialog.parentWidget() == &form;
        user = dialog.text1(0)->text().toStdString();
        dialog.reject();
    });
    form.Commands().Run("用户修改");
    EXPECT_TRUE(overTheWindow);
    EXPECT_EQ(user, "访客");

    form.Commands().Run("工具日志");
    const QList<Form22*> logs = form.findChildren<Form22*>();
    ASSERT_EQ(logs.size(), 1);
    EXPECT_TRUE(logs[0]->isVisible());
    EXPECT_FALSE(logs[0]->isModal());
    logs[0]->close();
}

TEST_F(BooksCommandsTest, TheEighthMissClosesTheMainWindowAndItsBook)
{
    Form1& form = OpenWindow();
    CurrentBookPath = book.path();
    InstallBookSessionCommands(form);
    InstallBooksCommands(form);
    // Seven misses are already counted, so the single wrong password entered below makes 7 + 1 =
    // 8.
    LoginAttemptLadder::Counter(LoginAttemptLadder::Kind::Change) = 7;
    WhenShown<Form7>([](Form7& dialog) {
        dialog.text1(1)->setText("wrong");
        ClickOn(dialog.okButton());
    });
    form.Commands().Run("用户修改");
    // The window may close only after Run has returned, so the test keeps events running for up to
    // ten seconds. The book is checked once the window is gone.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, 10000));
    EXPECT_FALSE(TheBookDatabase().IsOpen());
}

} // namespace
