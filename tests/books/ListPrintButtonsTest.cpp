// The 打印 button of the list windows (log, users, messages): disabled and
// inert while no print window is installed, working once one is.
#include "BooksTestSupport.h"
#include "books/Form11.h"
#include "books/Form22.h"
#include "books/Form8.h"
#include "books/OperationLog.h"
#include "controls/Command.h"
#include "controls/ListView.h"
#include "core/RoleToken.h"
#include "core_dialogs/DialogDriver.h"
#include "support/FixtureBook.h"

#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// A list window after it has loaded its list, with its list and 打印 button.
struct OpenedList {
    // Owns the form. The two pointers below belong to its widgets and are valid only while this is
    // alive.
    std::unique_ptr<QWidget> window;
    ListView* list;
    Command* printButton;
};

struct ListWindowCase {
    const char* name;
    std::function<OpenedList()> open;
};

OpenedList OpenLog()
{
    // Written before the form is filled, so the log has at least one row to list.
    创建日志("一行日志");
    auto form = std::make_unique<Form22>();
    form->fill();
    ListView* list = form->list();
    Command* button = form->printButton();
    // Moving the unique_ptr hands over ownership without moving the form itself, so the pointers
    // taken above stay valid.
    return {std::move(form), list, button};
}

// Needs neither fill() nor show(): the list is expected to have its rows once the form is
// constructed.
OpenedList OpenUsers()
{
    auto form = std::make_unique<Form8>();
    ListView* list = form->ListView1();
    Command* button = form->Command6();
    return {std::move(form), list, button};
}

OpenedList OpenMessages()
{
    auto form = std::make_unique<Form11>();
    form->show();
    // The list counts as loaded once this timer has stopped, so the event loop runs until then,
    // for at most five seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->Timerok()->isActive(); }, 5000));
    ListView* list = form->ListView2();
    Command* button = form->Command7();
    return {std::move(form), list, button};
}

const ListWindowCase ListWindows[] = {
    {"日志", OpenLog},
    {"用户管理", OpenUsers},
    {"提醒管理", OpenMessages},
};

class ListPrintButtonsTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        book.Open();
        // The user name and role are globals that outlive the test, so they are saved before being
        // replaced and put back in TearDown.
        saved = SaveLoggedInUser();
        CurrentUserName = "老板";
        RoleToken = MakeRoleToken("总裁", NewRoleKey());
    }
    void TearDown() override
    {
        RestoreLoggedInUser(saved);
        book.Close();
        BooksTest::TearDown();
    }
    FixtureBook book;
    LoggedInUser saved;
};

TEST_F(ListPrintButtonsTest, WithoutAPrintWindowTheButtonIsDisabledAndAClickDoesNothing)
{
    // Done before any window is opened, so each form is built with no print window installed.
    SetListPrintPort(nullptr);
    // Marks the caption, entries and columns, so that a click which began to prepare a print would
    // show up as a change in one of them.
    PrintPort().SetHeaderCaption("全部的帐目");
    PageEntries.assign(2, EntryRecord{});
    PageEntries[1].ID = 7;
    const auto keptEntries = PageEntries;
    const auto keptColumns = ColumnAttributes;
    for (const ListWindowCase& c : ListWindows) {
        OpenedList opened = c.open();
        // Rules out an empty list as the reason for the disabled button.
        ASSERT_GT(opened.list->列表个数(), 0) << c.name;
        EXPECT_FALSE(opened.printButton->Enabled()) << c.name;
        ClickOn(opened.printButton);
        // Not even the empty-list box: there is nothing to print with.
        opened.list->C_清除列表();
        ClickOn(opened.printButton);
        EXPECT_TRUE(messages->shown.empty()) << c.name;
        EXPECT_EQ(PrintPort().HeaderCaption(), "全部的帐目") << c.name;
        EXPECT_EQ(PageEntries, keptEntries) << c.name;
        EXPECT_EQ(ColumnAttributes, keptColumns) << c.name;
    }
}

TEST_F(ListPrintButtonsTest, WithAPrintWindowTheButtonPrintsTheList)
{
    for (const ListWindowCase& c : ListWindows) {
        // The recorder is shared by all the cases; without the reset, the second window would
        // bring the count to 2.
        print.shown = 0;
        OpenedList opened = c.open();
        EXPECT_TRUE(opened.printButton->Enabled()) << c.name;
        ClickOn(opened.printButton);
        EXPECT_EQ(print.shown, 1) << c.name;
        // One more than the rows in the list, because index 0 of the entries holds no list row:
        // three rows make four entries.
        EXPECT_EQ(print.entries.size(), static_cast<std::size_t>(opened.list->列表个数()) + 1) << c.name;
    }
}

} // namespace
