// The page tree on the fixture book, driven with the mouse: what the opening
// of a book builds and shows, page nodes, date ranges and customers on the
// browse page, nodes whose rows are gone, and the page pop-up menu.
#include "PageTreeFixture.h"

#include "controls/TreeView.h"
#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookSettings.h"
#include "core/storage/Recordset.h"
#include "core_dialogs/DialogDriver.h"
#include "core/dialogs/InputBox.h"
#include "pages/CustomerPage.h"
#include "pages/PageCommands.h"
#include "pages/PageState.h"
#include "pages/PageTree.h"

#include <QComboBox>
#include <QDate>
#include <QMenu>
#include <QPlainTextEdit>

#include <algorithm>

namespace {

constexpr int AllDates = 0, LastMonth = 4; // entries of Combo2

// Live entries of an entry table matching a condition, by ID.
std::vector<int> IdsInBook(int category, const std::string& condition)
{
    std::vector<int> ids;
    // Each category's entries are in a table named by its number. The parentheses keep an "or" in
    // the condition, as in 客户=1 or 卖方=1, from letting deleted rows past the 状态 test.
    Recordset rows = TheBookDatabase().OpenRecordset("select ID from " + std::to_string(category) +
                                                     " where 状态<200 and (" + condition + ") order by ID");
    for (; !rows.Eof(); rows.MoveNext())
        ids.push_back(static_cast<int>(rows.Field("ID").ToInteger()));
    return ids;
}

// Works on a copy, so the caller's list keeps its page order while the result can be compared with
// IdsInBook, which is ordered by ID.
std::vector<int> Sorted(std::vector<int> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

// An entry of today for customer 1 in the daily category; its ID.
int AddTodaysEntry()
{
    const std::string today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    // 状态 0 is below 200, so IdsInBook counts the entry as live, and today's date puts it inside
    // every range that reaches back from today.
    TheBookDatabase().Execute("insert into 1 ([状态],[日期],[摘要],[客户],[收入],[操作员],[修改时间]) "
                              "values (0,?,?,1,?,1,?)",
                              {FieldValue(today + " 00:00:00"), FieldValue("今天"), FieldValue(Currency::fromRaw(50000)),
                               FieldValue(today + " 08:00:00")});
    return static_cast<int>(TheBookDatabase().LastInsertRowId());
}

// A second customer column 卖方 in the daily category, naming customer 1 in entry 2.
void AddSellerColumn()
{
    BookDatabase& db = TheBookDatabase();
    db.Execute("alter table [1] add column [卖方] LONG");
    // The table column alone is not enough: this row describes it to the program, and its 类型 客户
    // makes it a customer column like 客户 itself.
    db.Execute("insert into 类别属性 (类别ID,栏目名,栏目位置,显示字数,对齐方式,打印,小数点,抄袭,公式,允许结总,类型) "
               "values (1,?,12,10,0,0,0,0,?,0,?)",
               {FieldValue("卖方"), FieldValue(""), FieldValue("客户")});
    db.Execute("update [1] set [卖方]=1 where ID=2");
}

Currency StoredBalance(int customer)
{
    Recordset row = TheBookDatabase().OpenRecordset("select 余额 from 客户 where ID=?", {FieldValue(customer)});
    return row.Field("余额").ToCurrency();
}

// Collects error reports for as long as it lives. The sink holds a pointer to this object, so it
// must not be copied or moved; the destructor puts the former sink back even when a failed ASSERT
// leaves the test early.
struct ReportRecorder {
    ReportRecorder()
    {
        saved = SetErrorReportSink([this](const ErrorReportRecord& record) { reports.push_back(record); });
    }
    ~ReportRecorder() { SetErrorReportSink(saved); }
    ErrorReportSink saved;
    std::vector<ErrorReportRecord> reports;
};

} // namespace

TEST_F(PageTreeTest, OpeningListsThePagesThenEachCategoryWithItsRangesAndCustomers)
{
    // Written before the opening, which reads it to choose the page to show.
    WriteBookSetting("页号", "2");
    Form1& form = OpenWithTree();
    TreeView* tree = form.TreeView1();
    struct Node {
        int key;
        const char* text;
        const char* tag;
        int level;
    };
    // Page nodes have the key 100 plus the page number. From 301 on, keys run through each
    // category, its five ranges and its customers: 301, 302 to 306, 307 and 308, then 309 for the
    // next category. The tag holds the category's ID or the customer's ID.
    const Node expected[] = {
        {1, "自定页面", "", 0},     {100, "日常收支", "", 1},   {101, "工资", "", 1},
        {102, "销售记录", "", 1},   {301, "日常收支", "1", 0},  {302, "[今天]", "", 1},
        {303, "[最近3天]", "", 1},  {304, "[最近7天]", "", 1},  {305, "[最近1月]", "", 1},
        {306, "[全部的帐目]", "", 1}, {307, "张三公司", "1", 1}, {308, "李四商行", "2", 1},
        {309, "销售记录", "2", 0},  {310, "[今天]", "", 1},     {314, "[全部的帐目]", "", 1},
        {315, "王五", "3", 1}};
    // The root, 3 pages, 8 nodes for 日常收支 (itself, 5 ranges, 2 customers) and 7 for 销售记录. The
    // count also covers 311 to 313, which the table leaves out.
    ASSERT_EQ(tree->L_总数(), 19);
    for (const Node& node : expected) {
        const int index = tree->F_查Key(node.key);
        // F_查Key gives -1 for a missing key, so the test stops before using that as an index.
        ASSERT_GE(index, 0) << node.key;
        EXPECT_EQ(tree->L_数据(index).toStdString(), node.text) << node.key;
        EXPECT_EQ(tree->Tag_数据(index).toStdString(), node.tag) << node.key;
        EXPECT_EQ(tree->J_级别(index), node.level) << node.key;
    }
    // The stored page is marked, selected and shown.
    EXPECT_EQ(CurrentPage, 2);
    EXPECT_TRUE(tree->X_选则(tree->F_查Key(102)));
    EXPECT_FALSE(tree->X_选则(tree->F_查Key(100)));
    EXPECT_EQ(tree->X_选中(), tree->F_查Key(102));
    EXPECT_EQ(CurrentCategoryId, Fixture::SalesCategory);
    EXPECT_EQ(PageIds(), IdsInBook(Fixture::SalesCategory, "1=1"));

    // Rebuilt after a new customer (as the new-customer window does): the
    // customer is listed and the page on screen stays marked.
    TheBookDatabase().Execute("insert into 客户 (名称,编号,类别ID) values (?,?,?)",
                              {FieldValue("赵六"), FieldValue(2002), FieldValue(Fixture::SalesCategory)});
    // The rebuild returns the index of the current page's node. 赵六 belongs to the last category
    // and so takes the next key, 316, without shifting the others.
    EXPECT_EQ(加载类别(), tree->F_查Key(102));
    EXPECT_EQ(TextOfKey(316), "赵六");
    EXPECT_TRUE(tree->X_选则(tree->F_查Key(102)));
}

TEST_F(PageTreeTest, BookWithoutAPageZeroFilterShowsTheRootAndTheCategoriesOnly)
{
    // Pages 1 and 2 keep their settings, yet without page 0's filter no page is listed at all.
    TheBookDatabase().Execute("delete from 配置 where 名称=?", {FieldValue("页0筛选")});
    Form1& form = OpenWithTree();
    TreeView* tree = form.TreeView1();
    EXPECT_EQ(tree->F_查子数(1), 0);
    // Key takes an index: with no page nodes the first category directly follows the root. The
    // total drops from 19 to 16 for the same reason.
    EXPECT_EQ(tree->Key(1), 301);
    EXPECT_EQ(tree->L_总数(), 16);
    EXPECT_EQ(CurrentPage, -1);
    EXPECT_EQ(EntryCount(), 0);
    // With no page on screen there is no node to return.
    EXPECT_EQ(加载类别(), -1);
}

TEST_F(PageTreeTest, RightClickOnlyOnTheCurrentPageOpensThePageMenu)
{
    Form1& form = OpenWithTree();
    ClickKey(101, Qt::RightButton);
    EXPECT_EQ(CurrentPage, 0) << "a right click on another page does nothing";
    EXPECT_FALSE(treeWindow->PageMenu()->isVisible());
    ClickKey(100, Qt::RightButton);
    EXPECT_TRUE(treeWindow->PageMenu()->isVisible());
    // Closed by hand so that no pop-up is open when the next click goes to the tree.
    treeWindow->PageMenu()->hide();
    ClickKey(101);
    EXPECT_EQ(CurrentPage, 1);
    EXPECT_EQ(CurrentFilter, "摘要：≈工资");
    (void)form;
}

TEST_F(PageTreeTest, HoveringAPageNodeShowsItsFilter)
{
    Form1& form = OpenWithTree();
    TreeView* tree = form.TreeView1();
    auto hover = [&](int key) {
        const int index = tree->F_查Key(key);
        tree->SetX_选中(index);
        tree->显示();
        // Read after the redraw, because it lists the rows on screen and the mouse position
        // depends on the node's place among them. Rows are 15 pixels high below a margin of 5, and
        // 7 more reaches the middle: the third row (row 2) gives y = 5 + 30 + 7 = 42.
        const std::vector<int>& rows = tree->model().plan().drawnRows;
        const int row = static_cast<int>(std::find(rows.begin(), rows.end(), index) - rows.begin());
        QTest::mouseMove(tree, QPoint(tree->width() - 40, 5 + 15 * row + 7));
        return tree->toolTip().toStdString();
    };
    EXPECT_EQ(hover(101), "筛选: 摘要：≈工资");
    EXPECT_EQ(form.WheelTarget, 1);
    // A customer node has no page filter, and the tip left by node 101 must go too.
    EXPECT_EQ(hover(307), "");
}

TEST_F(PageTreeTest, ClosingPageTwoMovesTheLaterPagesDownAndShowsPageZero)
{
    CachePagesOption = true;
    StorePage(3, "摘要：≈房租", Fixture::DailyCategory, "房租页");
    StorePage(4, "全部的帐目", Fixture::SalesCategory, "销售二");
    Form1& form = OpenWithTree();
    TreeView* tree = form.TreeView1();
    // Page 0 is shown by the opening; these clicks add pages 3, 4 and 2, so all four have cache
    // slots before page 2 is closed.
    ClickKey(103);
    ClickKey(104);
    ClickKey(102);
    ASSERT_EQ(CurrentPage, 2);
    ClickKey(102, Qt::RightButton);
    ASSERT_TRUE(treeWindow->PageMenu()->isVisible());
    treeWindow->PageMenuItem("关闭本页")->trigger();

    EXPECT_EQ(CurrentPage, 0);
    EXPECT_TRUE(tree->X_选则(tree->F_查Key(100)));
    EXPECT_EQ(tree->F_查子数(1), 4);
    EXPECT_EQ(TextOfKey(102), "房租页");
    EXPECT_EQ(TextOfKey(103), "销售二");
    EXPECT_EQ(tree->F_查Key(104), -1);
    // Cache slots follow their pages; the closed page's slot is free.
    std::vector<int> cached;
    for (const PageCacheSlot& slot : PageCache)
        if (slot.page >= 0)
            cached.push_back(slot.page);
    // Page 0 keeps its number, the slots of 3 and 4 become 2 and 3, and the one for the closed
    // page drops out.
    EXPECT_EQ(Sorted(cached), (std::vector<int>{0, 2, 3}));
    for (const PageCacheSlot& slot : PageCache)
        if (slot.page == 3) {
            // The slot now numbered 3 must still hold the entries of the former page 4, from 销售记录.
            // The extra one is the unused element 0.
            EXPECT_EQ(slot.entries.size(), IdsInBook(Fixture::SalesCategory, "1=1").size() + 1);
        }

    Reopen();
    EXPECT_EQ(ReadBookSetting("页2筛选"), "摘要：≈房租");
    EXPECT_EQ(ReadBookSetting("页2类别ID"), "1");
    EXPECT_EQ(ReadBookSetting("页2页名"), "房租页");
    EXPECT_EQ(ReadBookSetting("页3筛选"), "全部的帐目");
    EXPECT_EQ(ReadBookSetting("页3类别ID"), "2");
    EXPECT_EQ(ReadBookSetting("页3页名"), "销售二");
    // Page 4 has moved down to 3, so nothing may stay behind under its old number.
    for (const char* key : {"页4筛选", "页4类别ID", "页4页名"})
        EXPECT_EQ(ReadBookSetting(key), "") << key;

    // Page 0 cannot be closed.
    ClickKey(100, Qt::RightButton);
    treeWindow->PageMenuItem("关闭本页")->trigger();
    // Exactly one message also shows that closing page 2 raised none.
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, FirstPageCannotCloseText);
    EXPECT_EQ(messages->shown[0].title, "提示");
    EXPECT_EQ(tree->F_查子数(1), 4);
}

TEST_F(PageTreeTest, ClosingAPageThatCannotBeStoredLeavesEveryPage)
{
    StorePage(3, "摘要：≈房租", Fixture::DailyCategory, "房租页");
    Form1& form = OpenWithTree();
    ClickKey(101);
    // Closing page 1 moves page 3 down to 2, and storing that name is refused. ABORT undoes just
    // the failing statement, so the settings already moved come back only if the whole move is
    // rolled back together.
    TheBookDatabase().RunSql("CREATE TRIGGER 拒绝 BEFORE INSERT ON 配置 WHEN NEW.名称='页2页名' "
                             "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    // Installed after the opening, so it counts only what the close reports.
    ReportRecorder recorder;
    关闭本页();
    EXPECT_EQ(recorder.reports.size(), 1u);
    EXPECT_EQ(CurrentPage, 1);
    EXPECT_EQ(form.TreeView1()->F_查子数(1), 4);
    EXPECT_EQ(TextOfKey(101), "工资");
    EXPECT_EQ(TextOfKey(103), "房租页");
    // The tree was checked above; reopening shows that the book itself is unchanged as well.
    Reopen();
    EXPECT_EQ(ReadBookSetting("页1筛选"), "摘要：≈工资");
    EXPECT_EQ(ReadBookSetting("页2页名"), "销售记录");
    EXPECT_EQ(ReadBookSetting("页3页名"), "房租页");
}

TEST_F(PageTreeTest, RangeNodesFilterPageZeroByTheCategorysFirstDateColumn)
{
    Form1& form = OpenWithTree();
    TreeView* tree = form.TreeView1();
    // Leaves page 0 first, so the range click has to bring it back as well as filter it.
    ClickKey(101);
    ClickKey(304); // [最近7天] of 日常收支
    EXPECT_EQ(CurrentPage, 0);
    EXPECT_EQ(CurrentFilter, "日期：最近7天");
    EXPECT_EQ(TextOfKey(100), "日期：最近7天");
    EXPECT_TRUE(tree->X_选则(tree->F_查Key(100)));
    EXPECT_FALSE(tree->X_选则(tree->F_查Key(101)));
    ClickKey(314); // [全部的帐目] of 销售记录
    // Page 0 takes over the category of the node clicked, not just its range.
    EXPECT_EQ(CurrentFilter, "全部的帐目");
    EXPECT_EQ(CurrentCategoryId, Fixture::SalesCategory);
    EXPECT_EQ(PageIds(), IdsInBook(Fixture::SalesCategory, "1=1"));
    Reopen();
    EXPECT_EQ(ReadBookSetting("页0筛选"), "全部的帐目");
    EXPECT_EQ(ReadBookSetting("页0类别ID"), "2");
    // Range nodes rewrite page 0 only; the page left for it keeps its own filter.
    EXPECT_EQ(ReadBookSetting("页1筛选"), "摘要：≈工资");
}

TEST_F(PageTreeTest, TheSameRangeTwiceLoadsOnceAndAgainAfterAPageNode)
{
    OpenWithTree();
    ClickKey(306);
    ASSERT_EQ(PageIds(), IdsInBook(Fixture::DailyCategory, "1=1"));
    PageEntries[1].Cells[3] = "只在页上"; // a reload from the book would lose it
    ClickKey(306);
    EXPECT_EQ(PageEntries[1].Cells[3], "只在页上");
    ClickKey(101);
    ClickKey(306);
    // Page 1 was on screen in between, so the same range is loaded anew and the book's own text
    // replaces the edit.
    EXPECT_EQ(PageEntries[1].Cells[3], "期初");
}

TEST_F(PageTreeTest, CustomerNodesShowExactlyTheCustomersEntries)
{
    // Added before any window opens, so the pages load it and the expected IDs include it.
    const std::string todays = "ID=" + std::to_string(AddTodaysEntry());
    struct Case {
        bool sellerColumn;
        int range;
        // With a range, the filter repeats it beside each customer column. In the last case entry
        // 2 matches 卖方 but not 最近1月, so only today's entry remains.
        const char* filter;
        std::string condition; // of the entries the page must hold
        bool balanceStored;
    };
    // Only the new entry lies in the last month; entry 2 names customer 1 as
    // seller but lies outside the range, so the range must limit both columns.
    const Case cases[] = {
        {false, AllDates, "客户：＝张三公司", "客户=1", true},
        {false, LastMonth, "客户：＝张三公司{与}日期：最近1月", todays, false},
        {true, AllDates, "客户：＝张三公司{或}卖方：＝张三公司", "客户=1 or 卖方=1", true},
        {true, LastMonth, "客户：＝张三公司{与}日期：最近1月{或}卖方：＝张三公司{与}日期：最近1月", todays, false},
    };
    // The column stays in the book once added and cannot be added twice, so the cases without it
    // must come first.
    bool sellerAdded = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        if (c.sellerColumn && !sellerAdded) {
            AddSellerColumn();
            sellerAdded = true;
        }
        // A marker set anew in each round: a balance stored by the case before cannot pass for
        // this one's, and a case that must not store has to leave it untouched.
        TheBookDatabase().Execute("update 客户 set 余额=? where ID=1", {FieldValue(Currency::fromRaw(123450000))});
        Form1& form = OpenWithTree();
        // Set before the click, which builds the filter from the range chosen here.
        form.Combo2()->setCurrentIndex(c.range);
        ClickKey(307);
        EXPECT_EQ(CurrentPage, 0);
        EXPECT_EQ(CurrentFilter, c.filter);
        EXPECT_EQ(TextOfKey(100), FilterAsNodeText(c.filter));
        EXPECT_EQ(Sorted(PageIds()), IdsInBook(Fixture::DailyCategory, c.condition));
        ASSERT_GT(EntryCount(), 0);
        EXPECT_EQ(CurrentCustomerId, 1);
        // Taken while the page is still loaded. Over all dates the last entry's running balance is
        // the customer's balance and is stored; a page limited to a month holds only part of the
        // entries, so the marker must survive.
        const Currency expected = c.balanceStored ? PageEntries.back().Balance : Currency::fromRaw(123450000);
        // The window goes before the book is closed under it; the next round makes a new one.
        window.reset();
        Reopen();
        EXPECT_EQ(StoredBalance(1), expected);
        EXPECT_EQ(ReadBookSetting("页0筛选"), c.filter);
    }
}
