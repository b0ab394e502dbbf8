// A switch of user in the window the program starts: the new user's rights
// hold over everything already loaded at once. Each command that changes
// entries is tried right after 用户 → 切换 by each role, through the window,
// and judged by the book read after it.
#include "SessionFixture.h"
#include "WindowClicks.h"

#include "app/ProgramWindow.h"
#include "controls/Command.h"
#include "controls/TreeView.h"
#include "controls/VScroll.h"
#include "core/DateText.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/Recordset.h"
#include "entryaids/EntryAidWindowsInstall.h"
#include "entryaids/EntryFieldBox.h"
#include "entryaids/Form19.h"
#include "entryaids/Form20.h"
#include "entryaids/Form25.h"
#include "grid/ColumnHeaderMouse.h"
#include "grid/PageEditing.h"
#include "grid/PageView.h"
#include "grid/PictureBox.h"
#include "mainwindow/PageEditingInstall.h"
#include "pages/PageModel.h"
#include "pages/PageState.h"
#include "support/TypeText.h"
#include "windowsupport/MainWindowFixture.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWindow>

#include <functional>
#include <map>
#include <vector>

namespace {

constexpr int Summary = 3, Date = 2;
constexpr const char* Now = "2030-01-02 03:04:05";
// Entry 9, the page's row 7, was changed by the user logging in an hour ago.
constexpr int OwnRow = 7, OwnId = 9;

struct Role {
    const char* name;
    const char* user;
    const char* password;
    int userId;
};

// The president logs in again: his own changes of the last hours stay his.
const Role Roles[] = {
    {"President", "老板", Fixture::UserPassword, Fixture::President},
    {"Manager", "王经理", Fixture::UserPassword, Fixture::Manager},
    {"Staff", "小李", Fixture::UserPassword, Fixture::Staff},
    {"Guest", "访客", "", Fixture::Guest},
};

class UserSwitchRightsTest : public SessionFixture, public ::testing::WithParamInterface<Role> {
protected:
    void SetUp() override
    {
        PrepareFolders();
        ClearLoggedInUser();
        savedSink = SetErrorReportSink([](const ErrorReportRecord&) {});
        clock_ = std::make_unique<ScopedClock>(QDateTime::fromString(Now, "yyyy-MM-dd HH:mm:ss"));
        ChangeBook({"update 1 set 操作员=" + std::to_string(GetParam().userId) +
                    ",修改时间='2030-01-02 02:04:05' where ID=" + std::to_string(OwnId)});
        form.reset(MakeProgramWindow());
        form->Timer1().stop();
        form->resize(1000, 700); // every entry of the page in sight
        form->show();
        Open();
        ASSERT_TRUE(form->BookIsOpen());
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        form->VScroll1()->SetValue(0); // the page opens at its end
        ASSERT_EQ(EntryCount(), 7);
        ASSERT_EQ(PageEntries[OwnRow].ID, OwnId);
    }

    void ChangeBook(const std::vector<std::string>& statements)
    {
        BookDatabase db;
        db.Open(folder + "甲.kx8", FixtureBook::password());
        for (const std::string& statement : statements)
            db.Execute(statement);
    }

    void TearDown() override
    {
        CachePagesOption = false;
        SessionFixture::TearDown();
    }

    // The president, with the switch on, changes entry 1's 摘要 and types
    // into entry 2's without leaving it; then (after `beforeSwitch`) 用户 →
    // 切换 logs the role in.
    void ChangeAsPresidentAndSwitch(const std::function<void()>& beforeSwitch = {})
    {
        ClickThroughWindow(form->ToolTab(8));
        ASSERT_TRUE(form->AllowModificationChecked());
        ClickCell(Summary, 1);
        TypeText(form->windowHandle(), "A");
        ClickCell(Summary, 2);
        TypeText(form->windowHandle(), "B");
        ASSERT_EQ(Field(1, "摘要"), PageEntries[1].Cells[Summary]);
        ASSERT_NE(Field(1, "摘要"), "期初");
        if (beforeSwitch)
            beforeSwitch();

        AnswerLogin(GetParam().user, GetParam().password);
        MenuItem("用户", "用户切换");
        ASSERT_EQ(CurrentUserName, GetParam().user);
        ASSERT_FALSE(form->AllowModificationChecked());
        messages->shown.clear();
    }

public:
    // Driving the window as a user does.
    void ClickCell(int column, int row)
    {
        ClickThroughWindow(form->PageView1().Picture6, CellPoint(*form, column, row));
    }
    // A letter typed at the end of a cell, then a click on another cell.
    void TypeIntoCell(int column, int row, const char* text)
    {
        BackToTheWindow();
        ClickCell(column, row);
        TypeText(form->windowHandle(), text);
        ClickCell(Date, 3);
    }
    void ShowPage(int page)
    {
        ClickTreeNode(*form, form->TreeView1()->F_查Key(PageNodeKeyBase + page));
        ASSERT_EQ(CurrentPage, page);
        form->VScroll1()->SetValue(0);
    }
    void Key(Qt::Key key)
    {
        BackToTheWindow();
        QTest::keyClick(form->windowHandle(), key, Qt::ControlModifier);
    }
    // The user comes back to the main window from a window of its own.
    void BackToTheWindow()
    {
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void MenuItem(const char* menuName, const char* command)
    {
        QMenu* menu = form->Menu(menuName);
        ClickThroughWindow(form->MenuBar(), form->MenuBar()->actionGeometry(menu->menuAction()).center());
        ClickMenuItem(menu, form->Commands().Action(command));
    }
    // A click on the row strip of row `row`: on its status mark, or on its number (which selects it).
    void ClickRowStrip(int row, bool statusMark)
    {
        const PageView& view = form->PageView1();
        ClickThroughWindow(view.Picture2, QPoint(statusMark ? 5 : 20, view.RowBottoms.at(std::size_t(row - 1)) + 5));
    }
    void SelectFirstRow()
    {
        if (!PageEntries[1].Selected)
            ClickRowStrip(1, false);
        ASSERT_TRUE(PageEntries[1].Selected);
    }
    // The entry editor (Ctrl+U) on entry `row`: 摘要 gets a letter, then 修改.
    void EditInEntryEditor(int row)
    {
        ClickCell(Summary, row);
        bool driven = false;
        WhenShown<Form20>([&driven](Form20& editor) {
            ASSERT_TRUE(WaitUntil([&] { return editor.FieldCount() == ColumnCount() && !editor.Timer1->isActive(); }));
            driven = true;
            EntryFieldBox* field = editor.Text1.at(Summary);
            field->setFocus();
            QTest::keyClick(field, Qt::Key_End);
            QTest::keyClick(field, 'E');
            ClickOn(editor.Command3);
            if (editor.isVisible())
                editor.reject();
        });
        Key(Qt::Key_U);
        EXPECT_TRUE(driven);
    }
    void ReplaceAll()
    {
        Key(Qt::Key_F);
        Form19* find = FindReplaceWindowOf(*form);
        ASSERT_NE(find, nullptr);
        find->Combo1->setEditText("20");
        find->Combo2->setEditText("21");
        ClickOn(find->Command3);
        find->close();
    }
    void BatchFill()
    {
        SelectFirstRow();
        PictureBox* header = form->PageView1().Picture3;
        ClickThroughWindow(header, ColumnNamePoint(*form, Summary));
        ColumnHeaderMouse& columnMenu = PageEditingOf(*form)->ColumnHeader();
        ClickMenuItem(columnMenu.ColumnMenu, columnMenu.Item("栏目连续数值"));
        Form25* fill = BatchFillWindowOf(*form);
        ASSERT_NE(fill, nullptr);
        ASSERT_TRUE(WaitUntil([fill] { return !fill->Timerok->isActive(); }));
        fill->Text1[0]->setText("1");
        ClickOn(fill->Command1);
        if (BatchFillWindowOf(*form))
            BatchFillWindowOf(*form)->close();
    }

    // Each row of the entry table by its ID, as text.
    static std::map<int, std::string> BookRows()
    {
        std::map<int, std::string> rows;
        Recordset rs = TheBookDatabase().OpenRecordset("select * from 1 order by ID");
        for (; !rs.Eof(); rs.MoveNext()) {
            std::string text;
            for (int i = 0; i < rs.FieldCount(); ++i)
                text += rs.Field(i).ToText() + "|";
            rows[static_cast<int>(rs.Field("ID").ToInteger())] = text;
        }
        return rows;
    }
    static std::string Field(int id, const char* field)
    {
        Recordset rs = TheBookDatabase().OpenRecordset("select * from 1 where ID=?", {FieldValue(id)});
        return rs.Eof() ? "<none>" : rs.Text(field);
    }

private:
    std::unique_ptr<ScopedClock> clock_;
};

// The rows a step wrote, each stamped with the new user; none when refused.
struct Step {
    const char* name;
    std::function<void(UserSwitchRightsTest&)> run;
    std::function<bool(const Role&)> writes;
};

// Each step is judged by the book read before and after it.
void RunSteps(UserSwitchRightsTest& test, const std::vector<Step>& steps, const Role& role)
{
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const std::map<int, std::string> before = UserSwitchRightsTest::BookRows();
        step.run(test);
        const std::map<int, std::string> after = UserSwitchRightsTest::BookRows();
        EXPECT_EQ(after != before, step.writes(role));
        for (const auto& [id, row] : after)
            if (before.count(id) == 0 || before.at(id) != row) {
                EXPECT_EQ(UserSwitchRightsTest::Field(id, "操作员"), std::to_string(role.userId)) << "entry " << id;
                EXPECT_EQ(UserSwitchRightsTest::Field(id, "修改时间"), Now) << "entry " << id;
            }
    }
}

bool Never(const Role&) { return false; }
bool Always(const Role&) { return true; }
bool ForTheSameUser(const Role& role) { return role.userId == Fixture::President; }

TEST_P(UserSwitchRightsTest, EveryCommandRightAfterTheSwitchWritesOnlyWhatTheNewUserMay)
{
    ChangeAsPresidentAndSwitch();
    // The text typed before the switch was stored under the president's name.
    EXPECT_EQ(Field(2, "摘要"), PageEntries[2].Cells[Summary]);
    EXPECT_NE(Field(2, "摘要"), "买米");
    EXPECT_EQ(Field(2, "操作员"), "1");

    using T = UserSwitchRightsTest;
    RunSteps(*this, {
        // The president's changes are no steps of the new user's to take back.
        {"undo", [](T& t) { t.Key(Qt::Key_Z); }, Never},
        {"redo", [](T& t) { t.Key(Qt::Key_W); }, Never},
        // The switch is off for everyone after a switch.
        {"insert", [](T& t) { t.ClickCell(Summary, 3); t.Key(Qt::Key_I); }, Never},
        {"delete", [](T& t) { t.SelectFirstRow(); t.MenuItem("帐目", "帐目删除"); }, Never},
        {"move", [](T& t) { t.SelectFirstRow(); t.Key(Qt::Key_L); }, Never},
        {"paste", [](T& t) { t.SelectFirstRow(); t.Key(Qt::Key_C); t.Key(Qt::Key_V); }, Never},
        {"void", [](T& t) { t.SelectFirstRow(); t.MenuItem("帐目", "帐目注销"); }, Never},
        {"batch fill", [](T& t) { t.BatchFill(); }, Never},
        {"replace all", [](T& t) { t.ReplaceAll(); }, Never},
        // What the president changed is the new user's to change only when he
        // is the one logging in again.
        {"cell of the previous user's change", [](T& t) { t.TypeIntoCell(Summary, 1, "C"); }, ForTheSameUser},
        {"entry editor on the previous user's change", [](T& t) { t.EditInEntryEditor(2); }, ForTheSameUser},
        {"status mark of the previous user's change", [](T& t) { t.ClickRowStrip(1, true); }, ForTheSameUser},
        // An entry the new user changed an hour ago is theirs to change.
        {"cell of the new user's own entry", [](T& t) { t.TypeIntoCell(Summary, OwnRow, "D"); }, Always},
    }, GetParam());
}

// A page kept in the cache while the user switched is read again: it keeps
// neither the earlier user's editable marks nor the history of changes.
TEST_P(UserSwitchRightsTest, APageKeptInTheCacheTakesTheNewUsersRights)
{
    CachePagesOption = true;
    ChangeAsPresidentAndSwitch([this] { ShowPage(2); });
    ShowPage(0);
    using T = UserSwitchRightsTest;
    RunSteps(*this, {
        {"undo", [](T& t) { t.Key(Qt::Key_Z); }, Never},
        {"cell of the previous user's change", [](T& t) { t.TypeIntoCell(Summary, 1, "C"); }, ForTheSameUser},
    }, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Roles, UserSwitchRightsTest, ::testing::ValuesIn(Roles),
                         [](const ::testing::TestParamInfo<Role>& info) { return std::string(info.param.name); });

} // namespace
