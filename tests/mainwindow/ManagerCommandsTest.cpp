// The user manager and the message manager open from the main window's
// commands; a guest is refused the user manager before it opens.
#include "MainWindowFixture.h"

#include "books/Form11.h"
#include "books/Form8.h"
#include "core_dialogs/DialogDriver.h"
#include "mainwindow/CommandTable.h"
#include "mainwindow/ManagerCommands.h"

#include <QApplication>
#include <QTest>

namespace {

class ManagerCommandsTest : public MainWindowTest {};

TEST_F(ManagerCommandsTest, UserManagerOpensModallyExceptForGuests)
{
    Form1& form = OpenWindow();
    InstallManagerCommands(form);
    bool shown = false;
    WhenShown<Form8>([&](Form8& manager) {
        shown = manager.parentWidget() == &form;
        manager.close();
    });
    form.Commands().Run("用户管理");
    EXPECT_TRUE(shown);

    LogIn(Fixture::Guest, "访客", "客人");
    form.Commands().Run("用户管理");
    // The refusal comes from the window's deferred box, once its timer has run.
    ASSERT_TRUE(WaitUntil([&] { return !messages->shown.empty(); }));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ManagerCommandsTest, MessageManagerOpensModelessAndOnlyOnce)
{
    Form1& form = OpenWindow();
    InstallManagerCommands(form);
    LogIn(Fixture::Guest, "访客", "客人");
    form.Commands().Run("提醒管理");
    form.Commands().Run("提醒管理");
    const QList<Form11*> managers = form.findChildren<Form11*>();
    ASSERT_EQ(managers.size(), 1);
    EXPECT_TRUE(managers[0]->isVisible());
    EXPECT_FALSE(managers[0]->isModal());
    managers[0]->close();
}

} // namespace
