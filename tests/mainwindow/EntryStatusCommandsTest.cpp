// The batch status commands, the selection commands, the copy-previous and
// allow-modification switches, driven through the main window's menus,
// shortcuts and toolbar on the fixture book.
#include "EntryCommandsFixture.h"

#include "controls/Command.h"
#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "grid/PageEditing.h"
#include "grid/RowText.h"
#include "mainwindow/EntryCommandSupport.h"
#include "pages/PageState.h"
#include "pages/UndoHistory.h"

#include <QAction>

#include <gtest/gtest.h>

namespace {

// Page 0 shows the daily entries with IDs 1..6 and 9, of status 0, 0, 1, 2, 3, 4, 0.
const std::vector<int> DailyIds = {1, 2, 3, 4, 5, 6, 9};

// One case per command and role. An entry can change when its status is no higher than the user's
// level: 经理 (3) makes IDs 3, 4 and 5, of status 1, 2 and 3, normal again, while ID 6 of status 4
// stays protected and brings up the box. 帐目保护 writes the user's own level as the new status.
struct StatusCase {
    const char* command;
    const char* role;
    int userId;
    std::vector<int> statuses; // the statuses of DailyIds afterwards
    // An entry that already has the target status is left out, as ID 3 is for 帐目注销. 帐目保护 by 客人
    // differs: level 0 leaves IDs 1, 2 and 9 at status 0, yet they are stamped.
    std::vector<int> stamped;  // the IDs whose operator and time were stamped
    bool higherProtection;     // the "有些帐目被比你身份高的人保护着。" box
};

class StatusTableTest : public EntryCommandsTest, public ::testing::WithParamInterface<StatusCase> {};

// Gives the word that the undo tip uses for a menu command; anything but the first two falls
// through to 保护.
const char* CommandWord(const std::string& command)
{
    return command == "帐目正常" ? "正常" : command == "帐目注销" ? "注销" : "保护";
}

TEST_P(StatusTableTest, ChangesTheSelectedEntriesByStatusAndRole)
{
    const StatusCase& c = GetParam();
    Form1& form = Open();
    // Comes before the login because a 员工 or 客人 user is refused the switch and could not turn it
    // on for the case.
    SwitchOn();
    LogIn(c.userId, "某人", c.role); // the switch stays as the previous user left it
    Menu("帐目全选");
    Menu(c.command);

    for (std::size_t i = 0; i < DailyIds.size(); ++i) {
        const int id = DailyIds[i];
        const bool stamped = std::find(c.stamped.begin(), c.stamped.end(), id) != c.stamped.end();
        // Book and page are checked separately, since the command changes both. PageEntries counts
        // from 1, so DailyIds[i] sits in row i + 1: ID 9, at index 6, is row 7.
        EXPECT_EQ(BookField("1", id, "状态"), std::to_string(c.statuses[i])) << "ID " << id;
        EXPECT_EQ(PageEntries[i + 1].状态, c.statuses[i]) << "ID " << id;
        // Comparing the two booleans tests both directions: a stamped entry carries Now, and an
        // entry left alone must not.
        EXPECT_EQ(BookField("1", id, "修改时间") == Now, stamped) << "ID " << id;
        EXPECT_EQ(PageEntries[i + 1].修改时间 == Now, stamped) << "ID " << id;
        if (stamped) {
            EXPECT_EQ(BookField("1", id, "操作员"), std::to_string(c.userId));
            EXPECT_EQ(PageEntries[i + 1].EditableFlag, FlagTrue);
        }
        EXPECT_TRUE(PageEntries[i + 1].Selected) << "the selection stays";
    }
    const std::string someRefused = "有些帐目被比你身份高的人保护着。";
    const auto shown = ShownTexts();
    // rfind at position 0 is a prefix test, so whatever follows the sentence is left open. The
    // count shows that the box comes once per batch: 帐目注销 by 客人 meets three protected entries and
    // still shows one.
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                            [&](const std::string& t) { return t.rfind(someRefused, 0) == 0; }),
              c.higherProtection ? 1 : 0);
    // 还有1次 means that the whole batch is a single undo step, however many entries it changed.
    EXPECT_EQ(form.ToolTipOf(9), std::string("{撤消}修改：批量帐目《") + CommandWord(c.command) + "》操作 ,还有1次");
    EXPECT_EQ(form.ToolTipOf(10), std::string(NoRedoTip));
}

// Levels: 总裁 4, 经理 3, 员工 2, 客人 0. IDs 1..6 have status 0,0,1,2,3,4; ID 9 status 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatusTableTest,
    ::testing::Values(
        StatusCase{"帐目正常", "总裁", 1, {0, 0, 0, 0, 0, 0, 0}, {3, 4, 5, 6}, false},
        StatusCase{"帐目正常", "经理", 2, {0, 0, 0, 0, 0, 4, 0}, {3, 4, 5}, true},
        StatusCase{"帐目正常", "员工", 3, {0, 0, 0, 0, 3, 4, 0}, {3, 4}, true},
        StatusCase{"帐目正常", "客人", 4, {0, 0, 0, 2, 3, 4, 0}, {3}, true},
        StatusCase{"帐目注销", "总裁", 1, {1, 1, 1, 1, 1, 1, 1}, {1, 2, 4, 5, 6, 9}, false},
        StatusCase{"帐目注销", "经理", 2, {1, 1, 1, 1, 1, 4, 1}, {1, 2, 4, 5, 9}, true},
        StatusCase{"帐目注销", "员工", 3, {1, 1, 1, 1, 3, 4, 1}, {1, 2, 4, 9}, true},
        StatusCase{"帐目注销", "客人", 4, {1, 1, 1, 2, 3, 4, 1}, {1, 2, 9}, true},
        StatusCase{"帐目保护", "总裁", 1, {4, 4, 4, 4, 4, 4, 4}, {1, 2, 3, 4, 5, 9}, false},
        StatusCase{"帐目保护", "经理", 2, {3, 3, 3, 3, 3, 4, 3}, {1, 2, 3, 4, 9}, true},
        StatusCase{"帐目保护", "员工", 3, {2, 2, 2, 2, 3, 4, 2}, {1, 2, 3, 9}, true},
        StatusCase{"帐目保护", "客人", 4, {0, 0, 0, 2, 3, 4, 0}, {1, 2, 3, 9}, true}));

TEST_F(EntryCommandsTest, NothingToChangeShowsItsLinesAndWritesNothing)
{
    Open();
    SwitchOn();
    const auto before = BookRows("1");
    // These are row numbers, not IDs: row 7 holds ID 9.
    Select({1, 2, 7}); // all normal
    Menu("帐目正常");
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{"没有帐目被选取，或被选取的帐目全是正常的\r\n\r\n所以没有帐目被正常化"});
    EXPECT_EQ(messages->shown[0].title, "提示");
    // A command that changes nothing must not leave an empty undo step behind.
    EXPECT_EQ(UndoCount, 0);
    EXPECT_EQ(BookRows("1"), before);
}

TEST_F(EntryCommandsTest, UndoAndRedoRestoreStatusOperatorAndTimeInBookAndPage)
{
    Form1& form = Open();
    SwitchOn();
    LogIn(Fixture::Manager, "王经理", "经理");
    const std::vector<EntryRecord> pageBefore = PageEntries;
    // Reads the three stored fields afresh from the book at each call, so the states before,
    // after, undone and redone compare as whole lists, entries outside the selection included.
    const auto stamps = [] {
        std::vector<std::string> rows;
        for (int id : DailyIds)
            rows.push_back(BookField("1", id, "状态") + "|" + BookField("1", id, "操作员") + "|" +
                           BookField("1", id, "修改时间"));
        return rows;
    };
    const auto before = stamps();
    // Rows 1, 3 and 4 have status 0, 1 and 2, all below the manager's level 3. Each becomes 3, and
    // each has a different status for undo to bring back.
    Select({1, 3, 4});
    Menu("帐目保护");
    const auto after = stamps();
    // Without a real change here, the undo comparison below would pass for a command that did
    // nothing.
    ASSERT_NE(after, before);

    Button(9); // undo
    EXPECT_EQ(stamps(), before);
    for (int row : {1, 3, 4}) {
        EXPECT_EQ(PageEntries[row].状态, pageBefore[row].状态);
        EXPECT_EQ(PageEntries[row].操作员, pageBefore[row].操作员);
        EXPECT_EQ(PageEntries[row].修改时间, pageBefore[row].修改时间);
    }
    EXPECT_EQ(form.ToolTipOf(10), "{重做}修改：批量帐目《保护》操作 ,还有1次");
    Button(10); // redo
    EXPECT_EQ(stamps(), after);
    EXPECT_EQ(PageEntries[1].状态, 3);
    EXPECT_EQ(PageEntries[1].修改时间, Now);
}

TEST_F(EntryCommandsTest, VoidingMidPageMovesEveryLaterBalanceAndItsDrawnRow)
{
    Open();
    SwitchOn();
    std::vector<Currency> before;
    for (int row = 1; row <= EntryCount(); ++row)
        before.push_back(PageEntries[row].Balance);
    // Voiding an expense takes it out of the running balance, so row 2 and the rows after it rise
    // by 120.5 while row 1 stays.
    Select({2}); // 支出 120.5
    Menu("帐目注销");
    EXPECT_EQ(PageEntries[1].Balance, before[0]);
    // before counts from 0 and the page from 1, hence before[row - 1].
    for (int row = 2; row <= EntryCount(); ++row)
        EXPECT_EQ(PageEntries[row].Balance, before[row - 1] + *Currency::parse("120.5")) << row;
    // The drawn rows show the new balances, not a stale cache.
    BookNameLookup names;
    // The expected text is built anew from the entry. The bound stops at the page's end when the
    // page is shorter than the window.
    for (int row = 2; row <= std::min(EntryCount(), static_cast<int>(window->VisibleRowCount())); ++row)
        EXPECT_EQ(PageEntries[row].RowText, BuildRowText(PageEntries[row], row, ColumnAttributes, names)) << row;

    Button(9);
    for (int row = 1; row <= EntryCount(); ++row)
        EXPECT_EQ(PageEntries[row].Balance, before[row - 1]) << row;
}

TEST_F(EntryCommandsTest, CategoryWithoutOperatorOrTimeColumnStoresItsStatusChanges)
{
    Open(5);
    ASSERT_EQ(EntryCount(), 2);
    SwitchOn();
    Menu("帐目全选");
    Menu("帐目注销");
    // A failed write would show up as an error report, so this is checked before the stored
    // statuses.
    EXPECT_TRUE(RecordedErrorReports().empty());
    const std::string table = std::to_string(CurrentCategoryId);
    EXPECT_EQ(BookField(table, PageEntries[1].ID, "状态"), "1");
    EXPECT_EQ(BookField(table, PageEntries[2].ID, "状态"), "1");
}

TEST_F(EntryCommandsTest, SelectionCommandsOnlySetTheFlags)
{
    Open();
    const auto before = BookRows("1");
    Shortcut(Qt::Key_A);
    for (int row = 1; row <= EntryCount(); ++row)
        EXPECT_TRUE(PageEntries[row].Selected);
    Menu("帐目反向选取");
    for (int row = 1; row <= EntryCount(); ++row)
        EXPECT_FALSE(PageEntries[row].Selected);
    Select({2, 5});
    // Starts from a mixed selection, so the inversion has to clear some rows and set others; the
    // first one met a page that was fully selected.
    Menu("帐目反向选取");
    EXPECT_FALSE(PageEntries[2].Selected);
    EXPECT_TRUE(PageEntries[3].Selected);
    Shortcut(Qt::Key_E);
    for (int row = 1; row <= EntryCount(); ++row)
        EXPECT_FALSE(PageEntries[row].Selected);
    EXPECT_EQ(UndoCount, 0);
    EXPECT_EQ(BookRows("1"), before);
}

// A peer of the several-computers runs names rows of a page it saw earlier;
// on a shorter page they are skipped, never written past the page's end.
TEST_F(EntryCommandsTest, SelectingRowsOffThePageSelectsNothing)
{
    Open();
    const int count = EntryCount();
    EXPECT_FALSE(Select({-1, 0, count + 1, count + 40}));
    // Starts at 0 because slot 0 holds no entry and row 0 was among the rows asked for.
    for (int row = 0; row <= count; ++row)
        EXPECT_FALSE(PageEntries[static_cast<std::size_t>(row)].Selected) << row;
    // The return value tells whether all the rows were on the page; a valid row in the list is
    // selected even when it is false.
    EXPECT_FALSE(Select({count + 1, 2}));
    EXPECT_TRUE(PageEntries[2].Selected);
    // The boundary: row count is on the page, count + 1 is not.
    EXPECT_TRUE(Select({count}));
    EXPECT_TRUE(PageEntries[static_cast<std::size_t>(count)].Selected);
    EXPECT_EQ(EntryCount(), count);
}

TEST_F(EntryCommandsTest, CopyPreviousTogglesItsMarkThatTheEnginesPortReads)
{
    Form1& form = Open();
    Menu("帐目抄写上一条");
    EXPECT_TRUE(form.Commands().IsChecked("帐目抄写上一条"));
    // The command's check mark and the form's accessor are two views of one state, so both are
    // read.
    EXPECT_TRUE(form.CopyPreviousEntryChecked());
    Menu("帐目抄写上一条");
    EXPECT_FALSE(form.CopyPreviousEntryChecked());
}

TEST_F(EntryCommandsTest, OnlyPresidentsAndManagersSwitchModificationOn)
{
    Form1& form = Open();
    const struct {
        const char* role;
        bool on;
        const char* refusal;
    } cases[] = {
        {"总裁", true, ""},
        {"经理", true, ""},
        {"员工", false, "抱歉，你是【员工】身份的用户，不能修改帐目。"},
        {"客人", false, "抱歉，你是【客人】身份的用户，不能修改帐目。"},
        {"", false, "抱歉，你是【客人】身份的用户，不能修改帐目。"}, // decodes to nothing
    };
    for (const auto& c : cases) {
        LogIn(2, "某人", c.role);
        // Overwrites the token after the login with text that yields no role; the user is then
        // treated as 客人.
        if (!*c.role)
            RoleToken = "123456garbage";
        // Both starting states matter. A permitted role toggles, so on becomes off; a refused role
        // ends with the switch off even if it was left on.
        for (const bool wasOn : {false, true}) {
            form.Commands().SetChecked("帐目允许修改", wasOn); // as the user before left it
            Button(8);
            const bool expectOn = c.on && !wasOn;
            EXPECT_EQ(form.AllowModificationChecked(), expectOn) << c.role << wasOn;
            // The button's 复选值 is the inverse of the switch: true while modification is not
            // allowed.
            EXPECT_EQ(form.ToolTab(8)->复选值(), !expectOn) << c.role << wasOn;
            if (!c.on) {
                EXPECT_EQ(form.Timer5Tag(), c.refusal) << c.role;
            }
        }
        if (c.on) {
            // The inner loop ends with wasOn true, so its last press switched off and this menu
            // click has to switch on.
            Menu("帐目允许修改");
            EXPECT_TRUE(form.AllowModificationChecked()) << c.role;
        }
    }
}

TEST_F(EntryCommandsTest, SwitchRelocksTheOpenEditor)
{
    Form1& form = Open();
    OpenEditor(3, 2);
    ASSERT_TRUE(editing->Editor().IsLocked());
    // Button and menu drive the same switch, and an editor that is already open must follow it
    // both ways.
    Button(8);
    EXPECT_FALSE(editing->Editor().IsLocked());
    Menu("帐目允许修改");
    EXPECT_TRUE(editing->Editor().IsLocked());
    EXPECT_FALSE(form.AllowModificationChecked());
}

TEST_F(EntryCommandsTest, EveryStatusCommandIsRefusedWhileTheSwitchIsOff)
{
    Open();
    const auto before = BookRows("1");
    // Selects entries first, so the refusal comes from the switch and not from an empty selection.
    Menu("帐目全选");
    for (const char* command : {"帐目正常", "帐目注销", "帐目保护"}) {
        // Clears the recorder so that the count of one box holds for each command by itself.
        ForgetShown();
        Menu(command);
        ASSERT_EQ(ShownTexts().size(), 1u);
        EXPECT_EQ(ShownTexts()[0], AllowModificationRefusalText) << command;
        EXPECT_EQ(messages->shown[0].title, "提示");
    }
    EXPECT_EQ(BookRows("1"), before);
    EXPECT_EQ(UndoCount, 0);
}

} // namespace
