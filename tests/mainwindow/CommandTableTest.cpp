/*
 * Checks how a CommandTable decides whether a named command may run, using a plain widget and
 * handlers that mostly just count their runs. A run depends on a registered handler, the book and
 * menu states, an optional enable rule and guard, and the user's role. Most of that state is set
 * on the table itself, while the role comes from the global RoleToken. Outcomes are read from the
 * return values, the run counts and the refusal texts collected by the fixture.
 */
#include "core/AppGlobals.h"
#include "core/RoleToken.h"
#include "mainwindow/CommandTable.h"

#include <QAction>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class CommandTableTest : public ::testing::Test {
protected:
    void SetUp() override { table.SetRefusalSink([this](const std::string& text) { refusals.push_back(text); }); }
    // RoleToken is global and outlives the fixture, so the login is cleared to keep one test's
    // role out of the next.
    void TearDown() override { ClearLoggedInUser(); }

    // Registers a handler that counts its runs.
    void Count(const std::string& name) { table.SetHandler(name, [this, name] { ++runs[name]; }); }

    QWidget window;
    // Members are built in order and destroyed in reverse, so the window must stay declared above
    // the table that takes its address.
    CommandTable table{&window};
    std::vector<std::string> refusals;
    std::map<std::string, int> runs;
};

} // namespace

TEST_F(CommandTableTest, EveryToolbarButtonButTheSyncSwitchRunsOneCommand)
{
    for (int i = 0; i < 25; ++i) {
        const std::string name = table.CommandOfButton(i);
        if (i == 24) {
            EXPECT_TRUE(name.empty());
            continue;
        }
        ASSERT_FALSE(name.empty()) << i;
        EXPECT_FALSE(table.Find(name)->toolTip.empty()) << name;
    }
    EXPECT_EQ(table.CommandOfButton(14), "帐目删除");
    EXPECT_EQ(table.Find("帐目上移")->shortcut, "Ctrl+K");
    EXPECT_EQ(table.Action("工具重做")->shortcut(), QKeySequence(QStringLiteral("Ctrl+W")));
    EXPECT_EQ(table.Action("帐目删除")->text(), QStringLiteral("选_删除(&L)"));
}

TEST_F(CommandTableTest, ACommandWithoutHandlerStaysDisabledAndTheBookStateGatesTheRest)
{
    table.SetBookOpen(true);
    // The book is open here, so the missing handler is all that holds the command back.
    EXPECT_FALSE(table.IsEnabled("帐目删除"));
    EXPECT_FALSE(table.Run("帐目删除"));

    Count("帐目删除");
    Count("帐本管理");
    EXPECT_TRUE(table.IsEnabled("帐目删除"));
    EXPECT_TRUE(table.Action("帐目删除")->isEnabled());

    table.SetBookOpen(false);
    EXPECT_FALSE(table.IsEnabled("帐目删除"));
    EXPECT_FALSE(table.IsButtonEnabled("帐目删除"));
    EXPECT_FALSE(table.Run("帐目删除"));
    EXPECT_TRUE(table.IsEnabled("帐本管理")); // opens a book: on while none is open
    EXPECT_FALSE(table.MenuEnabled("帐目"));
    EXPECT_TRUE(table.MenuEnabled("帮助"));

    // 窗口状态 turns the menus (and their shortcuts) off but not the toolbar.
    table.SetBookOpen(true);
    table.SetMenusEnabled(false);
    EXPECT_FALSE(table.IsEnabled("帐目删除"));
    EXPECT_TRUE(table.IsButtonEnabled("帐目删除"));
    EXPECT_TRUE(table.RunFromButton("帐目删除"));
    // The earlier Run calls were refused, so the count of 1 comes from the button alone.
    EXPECT_EQ(runs["帐目删除"], 1);
}

TEST_F(CommandTableTest, EnableRulesAndGuardsDecideAfterTheHandlerIsThere)
{
    table.SetBookOpen(true);
    bool selected = false;
    // The enable rule captures `selected` by reference, so it sees the later change without being
    // registered again.
    table.SetHandler("帐目复制", [this] { ++runs["帐目复制"]; }, [&selected] { return selected; });
    EXPECT_FALSE(table.IsEnabled("帐目复制"));
    selected = true;
    // Changing the variable does not notify the table, so Refresh comes before the action's state
    // is read.
    table.Refresh();
    EXPECT_TRUE(table.Action("帐目复制")->isEnabled());

    bool allow = false;
    // The guard is asked when Run is called: flipping `allow` takes effect without a Refresh, and
    // only the second Run counts.
    table.SetGuard("帐目复制", [&allow] { return allow; });
    EXPECT_FALSE(table.Run("帐目复制"));
    allow = true;
    EXPECT_TRUE(table.Run("帐目复制"));
    EXPECT_EQ(runs["帐目复制"], 1);
}

TEST_F(CommandTableTest, RoleRulesRefuseWithTheirTextAndAnUnknownRoleDoesNothing)
{
    table.SetBookOpen(true);
    for (const char* name : {"用户管理", "工具选项", "类别管理"})
        Count(name);
    struct Case {
        const char* role;
        const char* command;
        bool opens;
        const char* refusal;
    } cases[] = {
        {"员工", "类别管理", false, "抱歉，你是【员工】身份的用户，不能使用《类别管理》。"},
        {"客人", "类别管理", false, "抱歉，你是【客人】身份的用户，不能使用《类别管理》。"},
        {"客人", "用户管理", false, "抱歉，你是【客人】身份的用户，不能使用《用户管理》。"},
        {"客人", "工具选项", false, "抱歉，你是【客人】身份的用户，不能使用《选项》。"},
        {"员工", "用户管理", true, ""},
        {"员工", "工具选项", true, ""},
        {"经理", "类别管理", true, ""},
        {"总裁", "类别管理", true, ""},
    };
    for (const Case& c : cases) {
        refusals.clear();
        runs.clear();
        RoleToken = MakeRoleToken(c.role, "123456");
        EXPECT_EQ(table.Run(c.command), c.opens) << c.role << c.command;
        // Indexing the emptied map adds a zero for a command that never ran, so a refused case
        // compares 0 with 0.
        EXPECT_EQ(runs[c.command], c.opens ? 1 : 0);
        if (c.opens)
            EXPECT_TRUE(refusals.empty());
        else
            EXPECT_EQ(refusals, std::vector<std::string>{c.refusal});
    }
    // A token that decodes to no role: nothing at all, not even a message.
    refusals.clear();
    RoleToken.clear();
    EXPECT_FALSE(table.Run("类别管理"));
    EXPECT_TRUE(refusals.empty());
    // The toolbar button takes the same rule.
    RoleToken = MakeRoleToken("客人", "123456");
    EXPECT_FALSE(table.RunFromButton("用户管理"));
    EXPECT_EQ(refusals.size(), 1u);
}

TEST_F(CommandTableTest, ClickingACheckItemLeavesTheMarkToItsHandler)
{
    table.SetBookOpen(true);
    QAction* action = table.Action("帐目允许修改");
    ASSERT_TRUE(action->isCheckable());
    // Qt flips a checkable action before it emits triggered, so an empty handler shows that the
    // table puts the mark back.
    table.SetHandler("帐目允许修改", [] {}); // refuses: changes nothing
    action->trigger();
    EXPECT_FALSE(table.IsChecked("帐目允许修改"));
    EXPECT_FALSE(action->isChecked());

    // The handler must still find the old mark when it runs: from unchecked, !false gives true. If
    // it saw Qt's own flip, it would switch the mark off again.
    table.SetHandler("帐目允许修改", [this] { table.SetChecked("帐目允许修改", !table.IsChecked("帐目允许修改")); });
    action->trigger();
    EXPECT_TRUE(table.IsChecked("帐目允许修改"));
    EXPECT_TRUE(action->isChecked());
}
