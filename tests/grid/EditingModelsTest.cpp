// The plain rules under the editing widgets: row selection with its anchor,
// candidate acceptance and list keys, the editor's moves through the grid,
// the column menus and the hints.
#include "entryaids/EntryAidsInstall.h"
#include "grid/CandidateAccept.h"
#include "grid/CellHints.h"
#include "grid/ColumnMenuModel.h"
#include "grid/EditorNavigation.h"
#include "grid/RowSelection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<EntryRecord> Page(int entries) { return std::vector<EntryRecord>(static_cast<std::size_t>(entries) + 1); }

std::vector<int> SelectedRows(const std::vector<EntryRecord>& page)
{
    std::vector<int> rows;
    for (std::size_t r = 0; r < page.size(); ++r)
        if (page[r].Selected)
            rows.push_back(static_cast<int>(r));
    return rows;
}

TEST(RowSelectionTest, ShiftClickSelectsExactlyTheRangeFromTheAnchor)
{
    auto page = Page(8);
    page[7].Selected = FlagTrue;
    int anchor = 5;
    ClickRowNumber(page, 2, true, anchor);
    EXPECT_EQ(SelectedRows(page), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(anchor, 5);
    // Shift without an anchor selects the row and anchors there.
    anchor = 0;
    ClickRowNumber(page, 6, true, anchor);
    EXPECT_TRUE(page[6].Selected);
    EXPECT_EQ(anchor, 6);
}

TEST(RowSelectionTest, ClickTogglesAndADragFollowsTheClick)
{
    auto page = Page(6);
    int anchor = 0;
    ClickRowNumber(page, 2, false, anchor);
    EXPECT_EQ(anchor, 2);
    EXPECT_TRUE(DragOverRow(page, 3, anchor));
    EXPECT_FALSE(DragOverRow(page, 3, anchor)); // already as the anchor
    EXPECT_EQ(SelectedRows(page), (std::vector<int>{2, 3}));
    // A click on a selected row deselects it and clears the anchor: a drag then deselects.
    ClickRowNumber(page, 2, false, anchor);
    EXPECT_EQ(anchor, 0);
    EXPECT_TRUE(DragOverRow(page, 3, anchor));
    EXPECT_TRUE(SelectedRows(page).empty());
}

TEST(RowSelectionTest, AnchorBeyondThePageTouchesNothingThatDoesNotExist)
{
    auto page = Page(3); // the anchor was set on a longer page
    int anchor = 9;
    ClickRowNumber(page, 2, true, anchor);
    EXPECT_EQ(SelectedRows(page), (std::vector<int>{2}));
    EXPECT_EQ(anchor, 2);
    anchor = 9;
    page[3].Selected = FlagTrue;
    EXPECT_TRUE(DragOverRow(page, 3, anchor));
    EXPECT_FALSE(page[3].Selected);
    EXPECT_EQ(page.size(), 4u);
}

TEST(CandidateAcceptTest, TextItemsCompleteTheWholeTextOrItsTail)
{
    struct Case { const char* item; const char* typed; const char* result; };
    const Case cases[] = {
        {"abc工资", "ab", "abc工资"},
        {"ABC", "ab", "ABC"},           // upper case compares alike
        {"ｂ票", "ab", "aｂ票"},          // full width compares alike; the tail "b" is replaced
        {"房租", "付房", "付房租"},
        {"xyz", "ab", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const auto accepted = AcceptCandidate("文本", c.item, c.typed, false);
        if (!c.result) {
            EXPECT_FALSE(accepted);
            continue;
        }
        ASSERT_TRUE(accepted);
        EXPECT_EQ(accepted->text, c.result);
        EXPECT_FALSE(accepted->selectAll);
    }
}

TEST(CandidateAcceptTest, ReferenceItemsGiveTheNameUnlessNumbersAreShown)
{
    EXPECT_EQ(AcceptCandidate("客户", "01001_张三公司", "张", false)->text, "张三公司");
    EXPECT_EQ(AcceptCandidate("客户", "01001_张三公司", "张", true)->text, "01001_张三公司");
    EXPECT_TRUE(AcceptCandidate("物品", "0001_大米", "大", false)->selectAll);
    EXPECT_FALSE(AcceptCandidate("数字", "12", "1", false));
}

TEST(CandidateAcceptTest, ListKeysMoveTheSelection)
{
    EXPECT_EQ(ListSelectionAfterKey(ListKey::Up, -1, 8), 7);
    EXPECT_EQ(ListSelectionAfterKey(ListKey::Up, 0, 8), 0);
    EXPECT_EQ(ListSelectionAfterKey(ListKey::Down, -1, 8), 0);
    EXPECT_EQ(ListSelectionAfterKey(ListKey::Down, 7, 8), 7);
    EXPECT_EQ(ListSelectionAfterKey(ListKey::PageUp, 4, 8), 4);
    EXPECT_EQ(ListSelectionAfterKey(ListKey::PageUp, 6, 8), 1);
    EXPECT_EQ(ListSelectionAfterKey(ListKey::PageDown, 3, 8), 3);
    EXPECT_EQ(ListSelectionAfterKey(ListKey::PageDown, 1, 8), 6);
    EXPECT_EQ(ListSelectionAfterKey(ListKey::End, 1, 8), 7);
    EXPECT_EQ(ListSelectionAfterKey(ListKey::Home, 5, 8), 0);
}

// A grid of `entries` rows, `fit` of which are drawn at a time.
// A page of `entries` rows of which `fit` are drawn from the top one and
// `whole` of those stand whole above the totals strip.
class FakeGrid : public EditorGrid {
public:
    FakeGrid(int entries, int fit, int columns, int whole = 0)
        : entries_(entries), fit_(fit), whole_(whole > 0 ? whole : fit), columns_(columns)
    {
    }
    int ScrollValue() override { return value; }
    int ScrollMaximum() override { return std::max(0, entries_ - 1); }
    void SetScrollValue(int v) override
    {
        if (!barHidden)
            value = std::clamp(v, 0, ScrollMaximum());
    }
    int DrawnRows() override { return std::min(fit_, entries_ - value); }
    int WhollyShownRows() override { return WhollyShownRowsFrom(value); }
    int WhollyShownRowsFrom(int top) override { return std::min(whole_, entries_ - top); }
    int EntryCount() override { return entries_; }
    int ColumnCount() override { return columns_; }
    int EditorTop() override { return editorTop; }
    int PageAreaHeight() override { return 400; }
    int AppendEntry() override
    {
        ++appended;
        return refuseAppend ? 0 : ++entries_;
    }
    void OpenEntry(int column, int entry) override { opened.push_back({column, entry}); }

    int value = 0;
    bool barHidden = false; // the rows stay where they are drawn
    int editorTop = 0;
    int appended = 0;
    bool refuseAppend = false; // the book refuses the new entry (the page may be read again)
    std::vector<std::pair<int, int>> opened; // column, entry

private:
    int entries_, fit_, whole_, columns_;
};

TEST(EditorNavigationTest, EnterWalksRightToThreeBeforeTheEndThenToTheNextEntry)
{
    FakeGrid grid(7, 10, 11);
    MoveEditor(grid, EditorMoveKey::Enter, 2, 3);
    MoveEditor(grid, EditorMoveKey::Enter, 7, 3);
    MoveEditor(grid, EditorMoveKey::Enter, 8, 3);
    MoveEditor(grid, EditorMoveKey::Enter, 11, 3); // the last column: next entry, nothing appended
    EXPECT_EQ(grid.opened, (std::vector<std::pair<int, int>>{{3, 3}, {8, 3}, {1, 4}, {1, 4}}));
    EXPECT_EQ(grid.appended, 0);
    // On the page's last entry an entry is appended first.
    MoveEditor(grid, EditorMoveKey::Enter, 8, 7);
    EXPECT_EQ(grid.appended, 1);
    EXPECT_EQ(grid.opened.back(), (std::pair<int, int>{1, 8}));
}

// A new entry the book refuses opens nothing: the row after the last may
// hold another computer's entry once the page is read again.
TEST(EditorNavigationTest, EnterAtTheLastEntryOpensNothingWhenTheNewEntryIsRefused)
{
    FakeGrid grid(7, 10, 11);
    grid.refuseAppend = true;
    MoveEditor(grid, EditorMoveKey::Enter, 8, 7);
    EXPECT_EQ(grid.appended, 1);
    EXPECT_TRUE(grid.opened.empty());
}

// Enter on the last drawn row appends nothing while entries follow below:
// the editor goes on to the next one.
TEST(EditorNavigationTest, EnterOnTheLastDrawnRowAppendsOnlyAtThePagesEnd)
{
    FakeGrid grid(30, 10, 11);
    grid.value = 5;
    MoveEditor(grid, EditorMoveKey::Enter, 8, 15);
    EXPECT_EQ(grid.appended, 0);
    EXPECT_EQ(grid.opened.back(), (std::pair<int, int>{1, 16}));
}

// Enter at a row's end low on the page scrolls two entries up first where the
// bar shows; either way the editor goes to the entry below.
TEST(EditorNavigationTest, EnterLowOnThePageGoesToTheEntryBelowWhetherOrNotTheRowsScroll)
{
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "bar hidden" : "bar shown");
        FakeGrid grid(6, 10, 11);
        grid.barHidden = hidden;
        grid.editorTop = 300;
        MoveEditor(grid, EditorMoveKey::Enter, 10, 3);
        EXPECT_EQ(grid.value, hidden ? 0 : 2);
        EXPECT_EQ(grid.opened.back(), (std::pair<int, int>{1, 4}));
    }
}

TEST(EditorNavigationTest, VerticalKeysScrollWhereTheRowLeavesTheView)
{
    FakeGrid grid(40, 10, 11);
    grid.value = 5;
    MoveEditor(grid, EditorMoveKey::Up, 4, 6); // the top row
    EXPECT_EQ(grid.value, 2);
    EXPECT_EQ(grid.opened.back(), (std::pair<int, int>{4, 5}));
    grid.value = 2;
    MoveEditor(grid, EditorMoveKey::Up, 4, 3);
    EXPECT_EQ(grid.value, 1);
    EXPECT_EQ(grid.opened.back(), (std::pair<int, int>{4, 2}));
    grid.value = 0;
    grid.opened.clear();
    MoveEditor(grid, EditorMoveKey::Up, 4, 1);
    EXPECT_TRUE(grid.opened.empty());
    // Down on one of the last three drawn rows scrolls four and opens the entry below.
    MoveEditor(grid, EditorMoveKey::Down, 4, 8);
    EXPECT_EQ(grid.value, 4);
    EXPECT_EQ(grid.opened.back(), (std::pair<int, int>{4, 9}));
    MoveEditor(grid, EditorMoveKey::Home, 4, 9);
    EXPECT_EQ(grid.value, 0);
    EXPECT_EQ(grid.opened.back(), (std::pair<int, int>{4, 1}));
    MoveEditor(grid, EditorMoveKey::End, 4, 1);
    EXPECT_EQ(grid.value, 38);
    EXPECT_EQ(grid.opened.back(), (std::pair<int, int>{4, 40}));
    // Down on the last entry goes nowhere, and adds nothing.
    grid.opened.clear();
    MoveEditor(grid, EditorMoveKey::Down, 4, 40);
    EXPECT_TRUE(grid.opened.empty());
    EXPECT_EQ(grid.appended, 0);
}

// Page Down makes the first entry not shown whole the top one; Page Up makes
// the entry above the top one the last shown whole. The editor keeps its
// place on screen, and at either end goes to the first or the last entry.
TEST(EditorNavigationTest, PageKeysStepByTheRowsShownWhole)
{
    FakeGrid grid(46, 20, 11, 18);
    MoveEditor(grid, EditorMoveKey::PageDown, 4, 3);
    EXPECT_EQ(grid.value, 18);
    EXPECT_EQ(grid.opened.back(), (std::pair<int, int>{4, 21}));
    MoveEditor(grid, EditorMoveKey::PageDown, 4, 21);
    EXPECT_EQ(grid.value, 36); // entries 37 to 46 shown: the last one too
    EXPECT_EQ(grid.opened.back(), (std::pair<int, int>{4, 39}));
    MoveEditor(grid, EditorMoveKey::PageDown, 4, 39);
    EXPECT_EQ(grid.value, 36);
    EXPECT_EQ(grid.opened.back(), (std::pair<int, int>{4, 46}));
    MoveEditor(grid, EditorMoveKey::PageUp, 4, 46);
    EXPECT_EQ(grid.value, 18); // entries 19 to 36 above the old top
    EXPECT_EQ(grid.opened.back(), (std::pair<int, int>{4, 28}));
    MoveEditor(grid, EditorMoveKey::PageUp, 4, 28);
    EXPECT_EQ(grid.value, 0);
    EXPECT_EQ(grid.opened.back(), (std::pair<int, int>{4, 10}));
    MoveEditor(grid, EditorMoveKey::PageUp, 4, 10);
    EXPECT_EQ(grid.value, 0);
    EXPECT_EQ(grid.opened.back(), (std::pair<int, int>{4, 1}));
}

TEST(EditorNavigationTest, EndOnAShortPageOpensTheLastEntry)
{
    FakeGrid grid(3, 10, 11);
    grid.barHidden = true; // nothing scrolls
    MoveEditor(grid, EditorMoveKey::End, 4, 1);
    EXPECT_EQ(grid.opened.back(), (std::pair<int, int>{4, 3}));
}

ColumnRecord Column(const char* name, const char* type, int width)
{
    ColumnRecord column;
    column.栏目名 = name;
    column.类型 = type;
    column.显示字数 = width;
    return column;
}

TEST(ColumnMenuModelTest, ItemsAreEnabledByTheColumnsType)
{
    struct Case { const char* type; bool sort, copy, batch, decimals, total; };
    const Case cases[] = {
        {"余额", false, false, false, false, false},
        {"数字", true, true, true, true, true},
        {"文本", true, true, true, false, false},
        {"操作员", true, true, false, false, false},
        {"修改时间", true, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const ColumnMenuState menu = PrepareColumnMenu(Column("x", c.type, 10), 6);
        EXPECT_EQ(menu.sortEnabled, c.sort);
        EXPECT_EQ(menu.copyEnabled, c.copy);
        EXPECT_EQ(menu.batchFillEnabled, c.batch);
        EXPECT_EQ(menu.decimalsEnabled, c.decimals);
        EXPECT_EQ(menu.totalEnabled, c.total);
        EXPECT_EQ(menu.tag, "6");
        EXPECT_EQ(menu.batchFillTag, "6");
    }
}

TEST(ColumnMenuModelTest, CaptionsAndChecksComeFromTheColumn)
{
    ColumnRecord column = Column("收入", "数字", 10);
    column.小数点 = 2;
    column.对齐方式 = 2;
    column.抄袭 = 3;
    column.打印 = FlagTrue;
    const ColumnMenuState menu = PrepareColumnMenu(column, 6);
    EXPECT_EQ(menu.nameCaption, "收入");
    EXPECT_EQ(menu.widthCaption, "显示宽度：10");
    EXPECT_EQ(menu.decimalsCaption, "小数保留位数：2");
    EXPECT_EQ(menu.positionCaption, "栏目位置：6");
    EXPECT_EQ(menu.alignCaption, "对齐方式：右");
    EXPECT_EQ(menu.copyCaption, "帐目抄袭：3");
    EXPECT_TRUE(menu.printChecked);
    EXPECT_FALSE(menu.totalChecked);
    column.对齐方式 = 7;
    EXPECT_EQ(PrepareColumnMenu(column, 6).alignCaption, "对齐方式：");
    EXPECT_EQ(ColumnHeaderHint(column), "收入，类型：数字，显示宽度(英文字数)：10，允许抄袭，允许打印，公式：无");
}

TEST(ColumnMenuModelTest, ShowMenuListsEveryColumnOnceWithItsState)
{
    std::vector<ColumnRecord> columns{{}, Column("序号", "序号", 4), Column("日期", "日期", 10), Column("备注", "文本", 0)};
    columns[1].打印 = FlagTrue;
    const ColumnShowMenuState menu = PrepareColumnShowMenu(columns);
    EXPECT_TRUE(menu.rowNumberPrintChecked);
    ASSERT_EQ(menu.items.size(), 2u);
    EXPECT_EQ(menu.items[0].caption, "日期");
    EXPECT_TRUE(menu.items[0].checked);
    EXPECT_EQ(menu.items[1].column, 3);
    EXPECT_FALSE(menu.items[1].checked);
}

TEST(ColumnMenuModelTest, DragMovesTheBarByHalfTheDistanceRoundedDown)
{
    EXPECT_EQ(DraggedScrollValue(10, 100, 11), 15);
    EXPECT_EQ(DraggedScrollValue(10, 100, -11), 4);
    EXPECT_EQ(DraggedScrollValue(3, 100, -11), 0);
    EXPECT_EQ(DraggedScrollValue(98, 100, 11), 100);
    EXPECT_EQ(DraggedScrollValue(10, 100, 0), 10);
}

TEST(CellHintsTest, DateHintsTellTheLunarDateWeekdayAndAge)
{
    InstallEntryAids();
    const QDate today(2013, 8, 16);
    const std::string hint = DateCellHint("2013-08-06", today);
    EXPECT_EQ(hint.rfind("农历：", 0), 0u);
    EXPECT_NE(hint.find("   星期二  距离今天有10天了。。全选字符时，按 +-*/ 自动增减日期。"), std::string::npos);
    EXPECT_NE(DateCellHint("2013-08-26", today).find("距离今天有-10天了"), std::string::npos);
    EXPECT_EQ(DateCellHint("八月", today), BadDateHint);
    EXPECT_NE(GridCellHint("修改时间", "", "2013-08-15 10:00:00", today)->find("此条帐目的最后修改时间，农历："),
              std::string::npos);
}

TEST(CellHintsTest, TextHintsCountCharactersNotBytes)
{
    EXPECT_NE(TextCellHint("五个汉字啊").find("已输入 5 个文字"), std::string::npos);
    EXPECT_EQ(*GridCellHint("余额", "", "", QDate(2024, 1, 1)), "帐目余额，电脑自己自动连续累加，不可修改。");
    EXPECT_FALSE(EditorCellHint("余额", "1", QDate(2024, 1, 1)));
    EXPECT_EQ(*EditorCellHint("物品", "", QDate(2024, 1, 1)), "客户，双击它，开启物品选取。");
}

} // namespace
