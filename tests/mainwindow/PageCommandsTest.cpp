// Commands on pages, driven through the tree, its pop-up menu, the column
// menu's sort items, the search box and the main window's menus: customers
// and categories that are gone, customer pages without date or customer
// columns, sorting, renaming, adding pages, the search, the customer command
// and the commands that take entries off the page.
#include "PageTreeFixture.h"

#include "controls/Command.h"
#include "controls/TreeView.h"
#include "controls/VScroll.h"
#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "core/ValText.h"
#include "core/dialogs/InputBox.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookSettings.h"
#include "core/storage/Recordset.h"
#include "core_dialogs/DialogDriver.h"
#include "grid/PageEditing.h"
#include "grid/ColumnHeaderMouse.h"
#include "mainwindow/PageEditingInstall.h"
#include "mainwindow/PageNarrowingCommands.h"
#include "pages/CustomerPage.h"
#include "pages/PageCommands.h"
#include "pages/PageState.h"
#include "pages/PageSync.h"
#include "pages/PageTree.h"
#include "pages/UndoHistory.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>

namespace {

// Runs page commands in a real main window over a test book and checks that the page state in
// memory, the tree and the settings kept in the book agree afterwards. Pages are stored before a
// window opens, and a test that stores more of them later opens a new window to see them. Tree
// keys from 100 up stand for pages, so 103 is page 3, while the keys from 300 up used here belong
// to the categories. The commands keep a book to a hundred pages, 0 to 99: at that limit they
// relabel the current page or add nothing. The clearing commands change the page and its undo
// history but leave the entries in the book.
constexpr int LastMonth = 4;

// Counts in the category's own table, which is named by its number, so a test can tell entries
// merely taken off the page from entries deleted in the book. Rows with a 状态 of 200 or more are
// not live and are left out.
int LiveRows(int category)
{
    Recordset rows = TheBookDatabase().OpenRecordset("select count(*) as n from " + std::to_string(category) +
                                                     " where 状态<200");
    return static_cast<int>(rows.Field("n").ToInteger());
}

} // namespace

// The removals add up over the loop and are made in the book while the tree still shows the old
// nodes, so it is the click that has to find out that its customer, its category's columns or the
// category itself is gone.
TEST_F(PageTreeTest, NodesWhoseCustomerOrCategoryIsGoneTellTheUserAndLeaveThePage)
{
    Form1& form = OpenWithTree();
    // Starting on page 1, with a filter of its own, makes a click that wrongly went through
    // visible, since a customer's page is shown as page 0.
    ClickKey(101);
    const std::vector<int> before = PageIds();
    struct Case {
        const char* removal;
        int key;
        const char* message;
    };
    const Case cases[] = {
        {"delete from 客户 where ID=2", 308, CustomerGoneText},
        {"delete from 类别属性 where 类别ID=2", 311, CategoryGoneText},
        {"delete from 类别 where ID=2", 315, CategoryGoneText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        TheBookDatabase().Execute(c.removal); // as another computer does
        messages->shown.clear();
        ClickKey(c.key);
        ASSERT_EQ(messages->shown.size(), 1u);
        EXPECT_EQ(messages->shown[0].text, c.message);
        EXPECT_EQ(CurrentPage, 1);
        EXPECT_EQ(CurrentFilter, "摘要：≈工资");
        EXPECT_EQ(CurrentCategoryId, Fixture::DailyCategory);
        EXPECT_EQ(PageIds(), before);
        EXPECT_TRUE(form.BookIsOpen());
        EXPECT_TRUE(TheBookDatabase().IsOpen());
    }
    // A customer click that succeeds stores its filter as page 0's, so the refused clicks must
    // leave page 0 with its old filter even though page 1 was on screen.
    EXPECT_EQ(ReadBookSetting("页0筛选"), "全部的帐目");
}

// The deletions accumulate: the first case leaves category 2 without its date column, the second
// without its customer column as well. The first page is still narrowed to the customer. The
// second has no column to narrow by and shows every live entry, hence the condition 1=1.
TEST_F(PageTreeTest, CustomerWithARangeWhereTheCategoryLacksADateOrCustomerColumnShowsAPage)
{
    struct Case {
        const char* removedType;
        const char* filter;
        const char* condition;
    };
    const Case cases[] = {
        {"日期", "客户：＝王五", "客户=3"},
        {"客户", NoCustomerColumnFilter, "1=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removedType);
        TheBookDatabase().Execute("delete from 类别属性 where 类别ID=2 and 类型=?", {FieldValue(c.removedType)});
        Form1& form = OpenWithTree();
        // Page 0 kept the first case's filter, which names the column now
        // removed: the open says so. The click is what is looked at here.
        messages->shown.clear();
        // Asks for a date range that the category can no longer apply. The expected filter and
        // query have no date part, so the range must be dropped without a message or an error
        // report.
        form.Combo2()->setCurrentIndex(LastMonth);
        int reports = 0;
        // The sink counts reports during the click only. The saved one goes back right after it,
        // before the lambda's captured counter goes out of scope.
        const ErrorReportSink saved = SetErrorReportSink([&](const ErrorReportRecord&) { ++reports; });
        ClickKey(315); // 王五
        SetErrorReportSink(saved);
        EXPECT_EQ(reports, 0);
        EXPECT_TRUE(messages->shown.empty());
        EXPECT_EQ(CurrentFilter, c.filter);
        std::vector<int> expected;
        Recordset rows = TheBookDatabase().OpenRecordset(std::string("select ID from 2 where 状态<200 and ") +
                                                         c.condition + " order by ID");
        for (; !rows.Eof(); rows.MoveNext())
            expected.push_back(static_cast<int>(rows.Field("ID").ToInteger()));
        EXPECT_EQ(PageIds(), expected);
        // Two empty lists would also compare equal, so this makes sure the comparison above really
        // looked at entries.
        EXPECT_FALSE(expected.empty());
        window.reset();
        Reopen();
        EXPECT_EQ(ReadBookSetting("页0筛选"), c.filter);
        EXPECT_EQ(ReadBookSetting("页0类别ID"), "2") << "the filter is stored with its category";
    }
}

// The filter holds one sort suffix at its end, ∧ for ascending and ∨ for descending. Sorting the
// other way must replace ∧：日期 by ∨：日期 rather than append a second suffix, and must do so on a new
// page 3, leaving page 0 stored as it was.
TEST_F(PageTreeTest, SortingDescendingReplacesTheAscendingSuffixOnANewPage)
{
    StorePage(0, "全部的帐目，排序∧：日期", Fixture::DailyCategory, "按日期");
    Form1& form = OpenWithTree();
    // The sort items read the column from the menu's tag. It is set directly here because the menu
    // is not opened; column 2 is the date.
    PageEditingOf(form)->ColumnHeader().SetColumnMenuTag("2");
    ASSERT_TRUE(form.Commands().Run("栏目排序(1)"));
    EXPECT_EQ(CurrentPage, 3);
    EXPECT_EQ(CurrentFilter, "全部的帐目，排序∨：日期");
    EXPECT_EQ(TextOfKey(103), "全部的帐目，排序∨：日期");
    TreeView* tree = form.TreeView1();
    EXPECT_TRUE(tree->X_选则(tree->F_查Key(103)));
    EXPECT_FALSE(tree->X_选则(tree->F_查Key(100)));
    ASSERT_GT(EntryCount(), 1);
    // Descending order puts the latest date on row 1. Rows of PageEntries count from 1, so index 1
    // is the first entry.
    EXPECT_EQ(PageEntries[1].Cells[2].substr(0, 10), "2024-01-13");
    Reopen();
    EXPECT_EQ(ReadBookSetting("页3筛选"), "全部的帐目，排序∨：日期");
    EXPECT_EQ(ReadBookSetting("页3类别ID"), "1");
    EXPECT_EQ(ReadBookSetting("页号"), "3");
    EXPECT_EQ(ReadBookSetting("页0筛选"), "全部的帐目，排序∧：日期");
}

TEST_F(PageTreeTest, AtAHundredPagesSortingRelabelsTheCurrentPage)
{
    // The end is exclusive: pages 3 to 99 join the fixture's 0 to 2, which makes exactly 100. With
    // no room for a new page, the sort has to relabel page 0.
    StorePages(3, 100);
    Form1& form = OpenWithTree();
    PageEditingOf(form)->ColumnHeader().SetColumnMenuTag("3");
    ASSERT_TRUE(form.Commands().Run("栏目排序(0)"));
    EXPECT_EQ(CurrentPage, 0);
    EXPECT_EQ(form.TreeView1()->F_查子数(1), 100);
    EXPECT_EQ(TextOfKey(100), "全部的帐目，排序∧：摘要");
    Reopen();
    EXPECT_EQ(ReadBookSetting("页0筛选"), "全部的帐目，排序∧：摘要");
    EXPECT_EQ(ReadBookSetting("页100筛选"), "");
}

TEST_F(PageTreeTest, RenamingStoresTenCharactersAndDotsAndCancelChangesNothing)
{
    OpenWithTree();
    // The answer is arranged before the menu item is triggered, because the trigger opens the box
    // and the node's text is checked as soon as it returns.
    WhenShown<InputBox>([](InputBox& box) {
        EXPECT_EQ(box.windowTitle().toStdString(), RenamePageCaption);
        EXPECT_EQ(box.promptLabel()->text().toStdString(), RenamePagePrompt);
        EXPECT_EQ(box.textBox()->toPlainText().toStdString(), "日常收支");
        // Twelve characters are typed; the first ten are kept, 甲乙 is cut off and three dots take
        // its place.
        box.textBox()->setPlainText(QStringLiteral("一二三四五六七八九十甲乙"));
        ClickOn(box.okButton());
    });
    ClickKey(100, Qt::RightButton);
    treeWindow->PageMenuItem("修改本页名")->trigger();
    EXPECT_EQ(TextOfKey(100), "一二三四五六七八九十...");
    WhenShown<InputBox>([](InputBox& box) {
        box.textBox()->setPlainText(QStringLiteral("不要"));
        ClickOn(box.cancelButton());
    });
    treeWindow->PageMenuItem("修改本页名")->trigger();
    EXPECT_EQ(TextOfKey(100), "一二三四五六七八九十...");
    Reopen();
    EXPECT_EQ(ReadBookSetting("页0页名"), "一二三四五六七八九十...");
}

TEST_F(PageTreeTest, AddingPagesShowsThemAndStopsAtAHundred)
{
    Form1& form = OpenWithTree();
    treeWindow->PageMenuItem("新增添加帐目")->trigger();
    EXPECT_EQ(CurrentPage, 3);
    EXPECT_EQ(TextOfKey(103), "添加帐目");
    EXPECT_EQ(CurrentFilter, "添加帐目");
    treeWindow->PageMenuItem("新增所有帐目")->trigger();
    EXPECT_EQ(CurrentPage, 4);
    EXPECT_EQ(PageIds().size(), static_cast<std::size_t>(LiveRows(Fixture::DailyCategory)));
    // Pages 5 to 99 are written straight to the book, filling it up behind the open window, so a
    // new window is needed before the tree counts 100 pages.
    StorePages(5, 100);
    window.reset();
    Reopen();
    Form1& again = OpenWithTree();
    // The page shown after reopening is remembered rather than assumed; what matters is that the
    // refused command does not move away from it.
    const int shown = CurrentPage;
    treeWindow->PageMenuItem("新增所有帐目")->trigger();
    EXPECT_EQ(CurrentPage, shown);
    EXPECT_EQ(again.TreeView1()->F_查子数(1), 100);
    EXPECT_EQ(ReadBookSetting("页100筛选"), "");
    (void)form;
}

TEST_F(PageTreeTest, SearchRunsOnceASecondAfterTheLastKeyAndSelectsWithoutOpening)
{
    Form1& form = OpenWithTree();
    QLineEdit* box = form.Text3();
    box->clearFocus();
    box->setText(QString::fromUtf8(TreeSearchPlaceholder)); // the placeholder itself searches nothing
    EXPECT_FALSE(treeWindow->Timer7().isActive());
    box->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(box->text().isEmpty()) << "the placeholder goes when the box gets the focus";
    // The spy is attached before typing so that it counts the ticks of both keys. Each key has to
    // restart the single-shot timer, which leaves one tick for the whole word.
    QSignalSpy ticks(&treeWindow->Timer7(), &QTimer::timeout);
    for (QChar key : QStringLiteral("全部"))
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(key), Qt::NoModifier);
    ASSERT_EQ(box->text(), QStringLiteral("全部"));
    EXPECT_TRUE(treeWindow->Timer7().isActive());
    EXPECT_TRUE(treeWindow->Timer7().isSingleShot());
    EXPECT_EQ(treeWindow->Timer7().interval(), 1000);
    ASSERT_TRUE(ticks.wait(10000));
    QTest::qWait(50);
    EXPECT_EQ(ticks.count(), 1);
    TreeView* tree = form.TreeView1();
    // The categories come first: the range of 日常收支, not page 0.
    EXPECT_EQ(tree->X_选中(), tree->F_查Key(306));
    EXPECT_EQ(CurrentPage, 0);
    EXPECT_EQ(CurrentFilter, "全部的帐目");
    // These calls search directly, without the timer. Part of a node's text is enough, as 李四 finds
    // the node of 李四商行, and -1 means that nothing matched.
    EXPECT_EQ(FindTreeNode("李四"), tree->F_查Key(308));
    EXPECT_EQ(FindTreeNode("工资"), tree->F_查Key(101));
    EXPECT_EQ(FindTreeNode("没有这个"), -1);
}

TEST_F(PageTreeTest, CustomerCommandAddsPageNinetyNineAndRelabelsAtAHundred)
{
    Form1& form = OpenWithTree();
    EXPECT_FALSE(form.Commands().IsEnabled("客户管理"));
    std::string answer;
    // The command is enabled once a chooser is set. The chooser answers a customer ID as text;
    // this one returns a string that nothing fills in, which the command takes as a cancelled
    // choice.
    treeWindow->SetCustomerChooser([&] { return answer; });
    ASSERT_TRUE(form.Commands().IsEnabled("客户管理"));

    // Cancelled: nothing changes, but the sync is off.
    form.ToolTab(24)->Set复选值(true);
    form.Timer6().start();
    form.Commands().Run("客户管理");
    EXPECT_FALSE(form.ToolTab(24)->复选值());
    EXPECT_FALSE(form.Timer6().isActive());
    EXPECT_EQ(CurrentPage, 0);
    EXPECT_EQ(form.TreeView1()->F_查子数(1), 3);

    window.reset();
    // Adds pages 3 to 98, making 99 in all, so one page is still free. The first run takes it as
    // page 99, and the second finds 100 pages and reuses page 99.
    StorePages(3, 99);
    Form1& ninetyNine = OpenWithTree();
    treeWindow->SetCustomerChooser([] { return std::string("2"); });
    ninetyNine.Combo2()->setCurrentIndex(0);
    CustomerDateRange.clear();
    ninetyNine.Commands().Run("客户管理");
    EXPECT_EQ(CurrentPage, 99);
    EXPECT_EQ(TextOfKey(199), "客户：李四商行");
    EXPECT_EQ(CurrentCustomerId, 2);
    EXPECT_TRUE(ninetyNine.TreeView1()->X_选则(ninetyNine.TreeView1()->F_查Key(199)));
    ninetyNine.Commands().Run("客户管理"); // now at 100 pages: page 99 relabelled
    EXPECT_EQ(CurrentPage, 99);
    EXPECT_EQ(ninetyNine.TreeView1()->F_查子数(1), 100);
    window.reset();
    Reopen();
    EXPECT_EQ(ReadBookSetting("页99筛选"), "客户：＝李四商行");
    EXPECT_EQ(ReadBookSetting("页99类别ID"), "1");
    EXPECT_EQ(ReadBookSetting("页号"), "99");
}

// A customer with 类别ID 0 belongs to no single category, so the page must take its category from
// the page on screen. 销售记录 is opened first so that falling back to category 1 would be noticed.
TEST_F(PageTreeTest, ACustomerOfEveryCategoryOpensInTheCurrentCategory)
{
    Form1& form = OpenWithTree();
    ClickKey(102); // 销售记录
    treeWindow->SetCustomerChooser([] { return std::string("4"); }); // 通用客户, 类别ID 0
    CustomerDateRange.clear(); // the customer manager's own range box: 显示全部
    form.Commands().Run("客户管理");
    EXPECT_TRUE(messages->shown.empty());
    EXPECT_EQ(CurrentPage, 3);
    EXPECT_EQ(CurrentCategoryId, Fixture::SalesCategory);
    EXPECT_EQ(CurrentFilter, "客户：＝通用客户");
    EXPECT_TRUE(form.BookIsOpen());
}

// ---- taking entries off the page --------------------------------------------------

TEST_F(PageTreeTest, ClearingSelectedRowsKeepsSixRebalancedAndUndoBringsBackEight)
{
    // An eighth entry on page 0.
    TheBookDatabase().Execute("insert into 1 ([状态],[日期],[摘要],[收入],[操作员],[修改时间]) values "
                              "(0,'2024-01-14 00:00:00','第八',?,1,'2024-01-14 00:00:00')",
                              {FieldValue(Currency::fromInteger(7))});
    Form1& form = OpenWithTree();
    ASSERT_EQ(EntryCount(), 8);
    // A full copy, since the command changes PageEntries in place and the undo is later compared
    // with it.
    const std::vector<EntryRecord> before = PageEntries;
    PageView& view = form.PageView1();
    form.VScroll1()->SetValue(0); // the page opens scrolled to its last entries
    // A row starts at the bottom of the row before it, so row 5 is clicked 5 pixels below
    // RowBottoms[4]. More than five values are needed for row 5 to be drawn completely.
    ASSERT_GT(view.RowBottoms.size(), 5u);
    for (int row : {2, 5}) // the row strip selects a row per click
        QTest::mouseClick(view.Picture2, Qt::LeftButton, Qt::NoModifier,
                          QPoint(20, view.RowBottoms.at(static_cast<std::size_t>(row - 1)) + 5));
    for (int row = 1; row <= 8; ++row)
        ASSERT_EQ(PageEntries[static_cast<std::size_t>(row)].Selected != 0, row == 2 || row == 5) << row;
    // Both are set to the opposite of what could go unnoticed: the command must switch the sync
    // off, and must not mark the book as changed.
    form.ToolTab(24)->Set复选值(true);
    ChangedFlag = false;

    ASSERT_TRUE(form.Commands().Run("编辑页清除选取"));
    EXPECT_FALSE(form.ToolTab(24)->复选值());
    ASSERT_EQ(EntryCount(), 6);
    std::vector<int> expectedIds;
    for (int r : {1, 3, 4, 6, 7, 8})
        expectedIds.push_back(before[static_cast<std::size_t>(r)].ID);
    EXPECT_EQ(PageIds(), expectedIds);
    // The balance runs over the kept entries only: 收入 − 支出, voided entries carry.
    Currency running;
    // Recomputes the balance from the cells of the six rows left, so a balance carried over from
    // the old eight rows would fail. An entry with 状态 1 adds nothing but still shows the running
    // sum.
    for (int r = 1; r <= 6; ++r) {
        const EntryRecord& entry = PageEntries[static_cast<std::size_t>(r)];
        if (entry.状态 != 1)
            running = running + CellNumber(entry.Cells[6]) - CellNumber(entry.Cells[7]);
        EXPECT_EQ(entry.Balance, running) << r;
    }
    ASSERT_EQ(UndoCount, 1);
    EXPECT_EQ(UndoOperationList[1], "清除：选取的帐目(手动筛选；不删除帐目),2,1|5,2|");
    EXPECT_EQ(LiveRows(Fixture::DailyCategory), 8);
    EXPECT_FALSE(ChangedFlag);

    QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier); // 工具恢复
    ASSERT_EQ(EntryCount(), 8);
    for (int r = 1; r <= 8; ++r) {
        EXPECT_EQ(PageEntries[static_cast<std::size_t>(r)].ID, before[static_cast<std::size_t>(r)].ID) << r;
        EXPECT_EQ(PageEntries[static_cast<std::size_t>(r)].Balance, before[static_cast<std::size_t>(r)].Balance) << r;
    }
    EXPECT_FALSE(ChangedFlag);
}

// Clearing the selected rows with none selected, and the unselected rows with all selected, both
// take nothing. The sync is still switched off, but an empty step must not reach the undo history.
TEST_F(PageTreeTest, PageCommandsWithNothingToTakePushNoStep)
{
    Form1& form = OpenWithTree();
    struct Case {
        const char* command;
        bool selectAll;
    };
    for (const Case& c : {Case{"编辑页清除选取", false}, Case{"编辑页清除未选", true}}) {
        SCOPED_TRACE(c.command);
        for (int r = 1; r <= EntryCount(); ++r)
            PageEntries[static_cast<std::size_t>(r)].Selected = c.selectAll ? FlagTrue : FlagFalse;
        form.ToolTab(24)->Set复选值(true);
        const int rows = EntryCount();
        ASSERT_TRUE(form.Commands().Run(c.command));
        EXPECT_FALSE(form.ToolTab(24)->复选值());
        EXPECT_EQ(EntryCount(), rows);
        EXPECT_EQ(UndoCount, 0);
    }
}

TEST_F(PageTreeTest, EmptyingThePageLeavesTheBookAndReloadingBringsTheEntriesBack)
{
    Form1& form = OpenWithTree();
    const int rows = EntryCount();
    QTest::keyClick(&form, Qt::Key_Q, Qt::ControlModifier); // 清空编辑页
    EXPECT_EQ(EntryCount(), 0);
    // Visibility is asked relative to the parent, so the answer depends on the scroll bar's own
    // hiding and not on whether the window is on screen.
    EXPECT_FALSE(form.VScroll1()->isVisibleTo(form.Picture1()));
    // Only the head of the step is compared; what the step records after it is left out.
    EXPECT_EQ(UndoOperationList[UndoCount].substr(0, UndoStepHead(UndoOperationList[UndoCount]).size()),
              "清除：所有的帐目(手动筛选；不删除帐目),");
    EXPECT_EQ(LiveRows(Fixture::DailyCategory), rows);
    ClickKey(100, Qt::RightButton);
    treeWindow->PageMenuItem("本页重新加载")->trigger();
    EXPECT_EQ(EntryCount(), rows);
}

TEST_F(PageTreeTest, MyEntriesFilterByTheOperatorColumnOrTellWhenThereIsNone)
{
    StorePage(0, "全部的帐目，排序∧：日期", Fixture::DailyCategory, "按日期");
    Form1& form = OpenWithTree();
    ASSERT_TRUE(form.Commands().Run("参与"));
    // The new filter replaces the old one whole, sort suffix included. All live entries of this
    // category are the operator's, so the page still shows every one of them.
    EXPECT_EQ(CurrentFilter, "操作员：＝老板");
    EXPECT_EQ(PageIds().size(), static_cast<std::size_t>(LiveRows(Fixture::DailyCategory)));

    TheBookDatabase().Execute("delete from 类别属性 where 类别ID=1 and 类型='操作员'");
    // Set directly as a marker, without loading a page: the refused command must leave both this
    // text and the rows already shown untouched.
    CurrentFilter = "摘要：≈工资";
    const std::vector<int> before = PageIds();
    form.Commands().Run("参与");
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, NoOperatorColumnText);
    EXPECT_EQ(CurrentFilter, "摘要：≈工资");
    EXPECT_EQ(PageIds(), before);
}
