// Insert, delete, move up and down through the main window's menus, shortcuts
// and toolbar: the page, the book, the undo steps and the cell editor.
#include "EntryCommandsFixture.h"

#include "controls/VScroll.h"
#include "core/AppGlobals.h"
#include "grid/CellTextBox.h"
#include "grid/PageEditing.h"
#include "grid/PageView.h"
#include "grid/PictureBox.h"
#include "mainwindow/Form1.h"
#include "mainwindow/EntryCommandSupport.h"
#include "pages/PageState.h"
#include "pages/UndoHistory.h"
#include "support/BookTexts.h"

#include <functional>

#include <QTest>

#include <gtest/gtest.h>

namespace {

// Column numbers as used by Cells and the cell editor, counted from 1.
constexpr int Summary = 3, Customer = 4, Goods = 5, Income = 6, Spending = 7, Operator = 10;

// UndoCount is the position in the list of the latest step not undone, so after an undo this gives
// the step before it.
std::string LastStep() { return UndoOperationList.at(static_cast<std::size_t>(UndoCount)); }
// The index of the newest row image in UndoStore, which the step texts name after the row number.
std::string LastSlot() { return std::to_string(UndoStore.size() - 1); }

// Whether the totals strip, with the entry count beside it, shows what the
// page holds now: drawing it again changes nothing.
bool StripIsCurrent(Form1& window)
{
    // A copy with pixels of its own; the redraw below must not change it too, or the comparison
    // would hold whatever was drawn.
    const QImage drawn = window.PageView1().Picture5->surface().copy();
    window.显示栏目();
    return drawn == window.PageView1().Picture5->surface();
}

TEST_F(EntryCommandsTest, InsertPutsABlankAtTheEditorsRowAndShiftsTheContentsThroughTheRowIds)
{
    ReplaceDailyEntries({11, 12, 13});
    Open();
    SwitchOn();
    OpenEditor(Summary, 1);
    Shortcut(Qt::Key_I);

    // The new row ID 14 is added at the end, yet the blank appears first: each content moves one
    // row ID on, 第11条 from 11 to 12 and 第13条 from 13 to 14, and the blank takes over 11.
    EXPECT_EQ(PageIds(), (std::vector<int>{11, 12, 13, 14}));
    EXPECT_EQ(PageTexts(Summary), (std::vector<std::string>{" ", "第11条", "第12条", "第13条"}));
    const EntryRecord& blank = PageEntries[1];
    EXPECT_EQ(blank.Cells[2], "2030-01-02");
    EXPECT_EQ(blank.Cells[Customer], "1"); // the customer of the entry it went before
    EXPECT_EQ(blank.Cells[Goods], "0"); // no goods: the 0 the book stores
    EXPECT_EQ(blank.Cells[Income], "0");
    EXPECT_EQ(blank.Cells[Spending], "0");
    EXPECT_EQ(blank.操作员, Fixture::President);
    EXPECT_EQ(blank.修改时间, Now);
    EXPECT_EQ(BookField("1", 11, "摘要"), " ");
    EXPECT_EQ(BookField("1", 11, "修改时间"), Now);
    EXPECT_EQ(BookField("1", 12, "摘要"), "第11条");
    EXPECT_EQ(BookField("1", 14, "摘要"), "第13条");
    // Only the blank is stamped with the current time; an entry that was merely shifted keeps the
    // time it had.
    EXPECT_EQ(BookField("1", 14, "修改时间"), "2024-03-01 10:00:00");
    // The step text ends in the row and the undo slot holding its data, here row 1 and the newest
    // slot.
    EXPECT_EQ(LastStep(), "插入：在1处插入一条,1," + LastSlot() + "|");
    EXPECT_TRUE(editing->Editor().IsOpen());
    // Two digits of column, then the row: 03 and 1. The editor stays on the row it was on, which
    // now shows the blank.
    EXPECT_EQ(editing->Editor().Tag, "031");
    EXPECT_TRUE(StripIsCurrent(*window)) << "the entry count beside the totals follows the insert";

    // Undone, every entry goes back to its own row and the new row is deleted.
    Shortcut(Qt::Key_Z);
    EXPECT_EQ(PageIds(), (std::vector<int>{11, 12, 13}));
    EXPECT_EQ(PageTexts(Summary), (std::vector<std::string>{"第11条", "第12条", "第13条"}));
    EXPECT_EQ(BookField("1", 11, "摘要"), "第11条");
    EXPECT_EQ(BookField("1", 13, "摘要"), "第13条");
    // The row is not removed from the table but marked with 状态 200, so the redo below can bring
    // back the same row ID 14 with 状态 0 instead of adding a 15.
    EXPECT_EQ(BookField("1", 14, "状态"), "200");
    EXPECT_TRUE(StripIsCurrent(*window));
    Shortcut(Qt::Key_W);
    EXPECT_EQ(PageIds(), (std::vector<int>{11, 12, 13, 14}));
    EXPECT_EQ(PageTexts(Summary), (std::vector<std::string>{" ", "第11条", "第12条", "第13条"}));
    EXPECT_EQ(BookField("1", 11, "摘要"), " ");
    EXPECT_EQ(BookField("1", 14, "摘要"), "第13条");
    EXPECT_EQ(BookField("1", 14, "状态"), "0");
    EXPECT_TRUE(StripIsCurrent(*window));
}

TEST_F(EntryCommandsTest, DeleteMarksTheSelectedRowsAndKeepsTheProtectedOnes)
{
    // The second list gives each entry's 状态: 12 has 1 and 15 has 2. Of the three selected rows
    // only 15 is protected.
    ReplaceDailyEntries({11, 12, 13, 14, 15}, {0, 1, 0, 0, 2});
    Open();
    SwitchOn();
    OpenEditor(Summary, 1);
    Select({2, 4, 5});
    Button(14);

    EXPECT_EQ(ShownTexts(), std::vector<std::string>{"有些帐目被保护了，所以这些帐目没有被删除。"});
    EXPECT_EQ(PageIds(), (std::vector<int>{11, 13, 15}));
    // 15 has moved up to page row 3 and is still selected, which the second click below depends
    // on.
    EXPECT_TRUE(PageEntries[3].Selected);
    // Deleting adds 200 to the 状态, so the old value survives: 1 becomes 201, and the undo at the
    // end gets the 1 back.
    EXPECT_EQ(BookField("1", 12, "状态"), "201");
    EXPECT_EQ(BookField("1", 14, "状态"), "200");
    EXPECT_EQ(BookField("1", 15, "状态"), "2");
    EXPECT_EQ(BookField("1", 12, "修改时间"), "2024-03-01 10:00:00") << "a delete stamps nothing";
    const std::size_t slot = UndoStore.size() - 1;
    // One row and slot pair for each deleted entry. The rows are those before the delete: 14 is
    // listed as 4, although it would stand at 3 once 12 is gone.
    EXPECT_EQ(LastStep(), "删除：2条开始的帐目,2," + std::to_string(slot - 1) + "|4," + std::to_string(slot) + "|");
    EXPECT_FALSE(editing->Editor().IsOpen());

    ForgetShown();
    Button(14); // only the protected one is still selected
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{"帐目被保护了，所以没有帐目删除，请先正常化帐目。"});
    ForgetShown();
    // Ctrl+E clears the selection, so the menu command finds nothing to delete.
    Shortcut(Qt::Key_E);
    Menu("帐目删除");
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{"没有帐目被选取，所以没有帐目删除"});
    EXPECT_EQ(PageIds(), (std::vector<int>{11, 13, 15}));

    Button(9);
    EXPECT_EQ(PageIds(), (std::vector<int>{11, 12, 13, 14, 15}));
    EXPECT_EQ(BookField("1", 12, "状态"), "1");
}

TEST_F(EntryCommandsTest, DeletingEveryEntryEmptiesThePageAndHidesTheScrollBar)
{
    ReplaceDailyEntries({11, 12, 13, 14, 15, 16, 17});
    Form1& form = Open();
    // Seven entries have to need the scroll bar in the first place, or finding it hidden later
    // would prove nothing.
    ASSERT_TRUE(form.VScroll1()->isVisible());
    SwitchOn();
    Shortcut(Qt::Key_A);
    Menu("帐目删除");
    EXPECT_EQ(EntryCount(), 0);
    EXPECT_FALSE(form.VScroll1()->isVisible());
    EXPECT_EQ(BookField("1", 17, "状态"), "200");
}

TEST_F(EntryCommandsTest, MovesSwapContentsThroughFixedRowIdsWithTheirStepTexts)
{
    ReplaceDailyEntries({11, 12, 13, 14, 15});
    Open();
    SwitchOn();
    Select({3, 4});
    Menu("帐目上移");
    // The text names the last selected row, 4, and then lists every selected row as it stood
    // before the move.
    EXPECT_EQ(LastStep(), "上移：从4条开始的帐目,3,4,");
    EXPECT_EQ(PageIds(), (std::vector<int>{11, 12, 13, 14, 15}));
    // The two entries move as a block, and 第12条, which stood above them, drops below both to row
    // 4.
    EXPECT_EQ(PageTexts(Summary), (std::vector<std::string>{"第11条", "第13条", "第14条", "第12条", "第15条"}));
    EXPECT_EQ(BookField("1", 12, "摘要"), "第13条");
    EXPECT_EQ(BookField("1", 14, "摘要"), "第12条");
    EXPECT_TRUE(PageEntries[2].Selected && PageEntries[3].Selected) << "the selection moves with the entries";

    Shortcut(Qt::Key_E);
    Select({3});
    Button(16);
    // A move down lists the row the entry goes to, 4, not the 3 it left. That is the lower row of
    // the exchanged pair, just as in the step of a move up.
    EXPECT_EQ(LastStep(), "下移：从3条最后面的帐目,4,");
    EXPECT_EQ(PageTexts(Summary), (std::vector<std::string>{"第11条", "第13条", "第12条", "第14条", "第15条"}));

    // Two undos, newest first: the move down is reversed before the move up, because each step's
    // row numbers fit only the order it left behind.
    Shortcut(Qt::Key_Z);
    Shortcut(Qt::Key_Z);
    EXPECT_EQ(PageTexts(Summary), (std::vector<std::string>{"第11条", "第12条", "第13条", "第14条", "第15条"}));
    EXPECT_EQ(BookField("1", 12, "摘要"), "第12条");
}

TEST_F(EntryCommandsTest, CtrlKThreeTimesCarriesTheEditorsEntryFromRowFiveToRowTwo)
{
    ReplaceDailyEntries({11, 12, 13, 14, 15});
    Open();
    SwitchOn();
    // Nothing is selected, so the command takes the editor's row. The editor then follows its
    // entry, so each further Ctrl+K moves the same one: 5 to 4, 4 to 3, 3 to 2.
    OpenEditor(Summary, 5);
    std::vector<std::string> steps;
    for (int i = 0; i < 3; ++i) {
        Shortcut(Qt::Key_K);
        steps.push_back(LastStep());
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"上移：从5条开始的帐目,5,", "上移：从4条开始的帐目,4,",
                                               "上移：从3条开始的帐目,3,"}));
    EXPECT_EQ(PageTexts(Summary), (std::vector<std::string>{"第11条", "第15条", "第12条", "第13条", "第14条"}));
    EXPECT_EQ(editing->Editor().Tag, "032");
    EXPECT_EQ(BookField("1", 12, "摘要"), "第15条");
}

TEST_F(EntryCommandsTest, EveryRefusalChangesNothing)
{
    ReplaceDailyEntries({11, 12, 13, 14, 15});
    Form1& form = Open();
    const std::string refusal = AllowModificationRefusalText;
    // At the edge of the page a selection is refused with a message, and as a whole: with rows 1
    // and 3 selected, row 3 stays put too. With only the editor there, the command does nothing
    // and says nothing.
    const struct {
        const char* what;
        bool switchOn;
        int editorColumn, editorRow; // 0: no editor
        std::vector<int> selected;
        std::function<void()> run;
        std::string message; // "" = none
    } cases[] = {
        {"insert, switch off", false, Summary, 2, {}, [&] { Shortcut(Qt::Key_I); }, refusal},
        {"insert, editor on the operator", true, Operator, 2, {}, [&] { Menu("帐目插入"); }, refusal},
        {"delete, switch off", false, 0, 0, {2}, [&] { Button(14); }, refusal},
        {"up, switch off", false, Summary, 3, {}, [&] { Shortcut(Qt::Key_K); }, refusal},
        {"down, switch off", false, Summary, 3, {}, [&] { Shortcut(Qt::Key_L); }, refusal},
        {"up, first row selected", true, 0, 0, {1, 3}, [&] { Button(15); }, "有选中的帐目在最上一条，那能上移"},
        {"down, last row selected", true, 0, 0, {2, 5}, [&] { Menu("帐目下移"); }, "有选中的帐目在最下一条，那能下移"},
        {"up, editor on the first row", true, Summary, 1, {}, [&] { Shortcut(Qt::Key_K); }, ""},
        {"down, editor on the last row", true, Summary, 5, {}, [&] { Shortcut(Qt::Key_L); }, ""},
        // A hidden editor keeps the lock of its last place, unlocked here.
        {"insert, no editor", true, 0, 0, {}, [&] { Button(17); }, "没有编辑输入框"},
        {"up, nothing selected, no editor", true, 0, 0, {}, [&] { Menu("帐目上移"); }, "没有编辑输入框"},
    };
    // The cases share one window and their order matters: the two without an editor come after one
    // that opened it on the summary, an unlocked column, so they get their own message and not the
    // refusal.
    for (const auto& c : cases) {
        form.Commands().SetChecked("帐目允许修改", c.switchOn);
        // A refused command leaves the selection as it was, so the previous case's rows must be
        // cleared here.
        for (int row = 1; row <= EntryCount(); ++row)
            PageEntries[row].Selected = FlagFalse;
        form.CloseCellEditor();
        if (c.editorColumn)
            OpenEditor(c.editorColumn, c.editorRow);
        for (int row : c.selected)
            PageEntries[row].Selected = FlagTrue;
        // Taken after the switch, editor and selection are set up, so any difference comes from
        // the command alone.
        const PageAndBook before = TakePageAndBook();
        ForgetShown();
        c.run();
        EXPECT_TRUE(TakePageAndBook() == before) << c.what;
        EXPECT_EQ(ShownTexts(), c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message})
            << c.what;
    }
}

// An amount typed into the open editor and committed with Enter.
void TypeAmount(PageEditing& editing, const char* amount)
{
    // Ctrl+A selects the old amount, so the typed one replaces it and is not added to it.
    QTest::keyClick(editing.Editor().Text1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editing.Editor().Text1, amount);
    QTest::keyClick(editing.Editor().Text1, Qt::Key_Return);
}

TEST_F(EntryCommandsTest, UndoingAChangeAfterAnUndoneInsertRestoresTheEntryWhereItIsNow)
{
    ReplaceDailyEntries({11, 12, 13});
    Open();
    SwitchOn();
    OpenEditor(Income, 2);
    TypeAmount(*editing, "1000");
    ASSERT_EQ(BookField("1", 12, "收入"), "1000");
    OpenEditor(Summary, 1);
    // Going in at row 1, the blank pushes every content one row ID on, away from the row the
    // amount was recorded for.
    Shortcut(Qt::Key_I);
    ASSERT_EQ(BookField("1", 13, "收入"), "1000"); // 第12条 moved on to row ID 13
    Shortcut(Qt::Key_Z); // the insert undone: 第12条 back in row ID 12
    Shortcut(Qt::Key_Z); // the amount undone
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{});
    EXPECT_EQ(BookField("1", 12, "摘要"), "第12条");
    // The old amount has to return to 第12条 in row 12. Written to row 13, where the entry stood
    // during the insert, it would overwrite the 13 of 第13条, which is checked below.
    EXPECT_EQ(BookField("1", 12, "收入"), "12");
    EXPECT_EQ(BookField("1", 13, "摘要"), "第13条");
    EXPECT_EQ(BookField("1", 13, "收入"), "13");
    EXPECT_EQ(PageTexts(Income), (std::vector<std::string>{"11", "12", "13"}));
    // The entry takes the next edit: nothing else changed it.
    OpenEditor(Income, 2);
    TypeAmount(*editing, "77");
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{});
    EXPECT_EQ(BookField("1", 12, "收入"), "77");
    EXPECT_EQ(BookField("1", 13, "收入"), "13");
}

// The page's rows in the book's order: the live rows of the entry table by
// ID, as a reload shows them.
std::vector<std::string> BookOrder()
{
    // Deleted rows stay in the table with 200 or more, so they are filtered out here.
    return BookTexts("select 摘要 from 1 where 状态<200 order by ID", "摘要");
}

TEST_F(EntryCommandsTest, UndoingADeleteAfterAnInsertKeepsThePageInTheBooksOrder)
{
    ReplaceDailyEntries({11, 12, 13, 14, 15});
    Open();
    SwitchOn();
    // 甲乙丙丁戊 are the entries 第11条 .. 第15条.
    const std::string 甲 = "第11条", 乙 = "第12条", 丙 = "第13条", 丁 = "第14条", 戊 = "第15条";
    const std::vector<std::string> names{甲, 乙, 丙, 丁, 戊};
    ASSERT_EQ(BookOrder(), names);
    // Compares page and book with the same list, so an order that is right on the screen but would
    // change on a reload also fails.
    const auto expectInOrder = [&](const std::vector<std::string>& page) {
        EXPECT_EQ(PageTexts(Summary), page);
        EXPECT_EQ(BookOrder(), page);
    };

    Select({3});
    Button(14); // 丙 deleted
    expectInOrder({甲, 乙, 丁, 戊});
    OpenEditor(Summary, 2);
    // Inserted while 丙 is only marked deleted, so the contents shift past a row that still exists
    // in the table and must later come back between 乙 and 丁.
    Shortcut(Qt::Key_I);
    expectInOrder({甲, " ", 乙, 丁, 戊});
    Shortcut(Qt::Key_Z);
    expectInOrder({甲, 乙, 丁, 戊});
    // The blank is already gone, so this undo restores 丙 among the rows it was deleted from.
    Shortcut(Qt::Key_Z);
    expectInOrder(names);
    // Redone and undone again, the same way.
    Shortcut(Qt::Key_W);
    expectInOrder({甲, 乙, 丁, 戊});
    Shortcut(Qt::Key_W);
    expectInOrder({甲, " ", 乙, 丁, 戊});
    Shortcut(Qt::Key_Z);
    Shortcut(Qt::Key_Z);
    expectInOrder(names);
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{});

    // A move acts on the rows the book has: 丙 goes above 乙 there too.
    OpenEditor(Summary, 3);
    // The editor is on row 3, 丙, which changes places with 乙 in row 2; neighbours that differed
    // between page and book would show up here.
    Shortcut(Qt::Key_K);
    expectInOrder({甲, 丙, 乙, 丁, 戊});
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{});
}

} // namespace
