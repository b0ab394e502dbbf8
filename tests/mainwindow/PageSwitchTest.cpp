// Switching pages in the main window: what the page left stores, the page
// cache, pages whose category is gone, books without categories, and the
// sync of another computer's change.
#include "MainWindowFixture.h"

#include "controls/TreeView.h"
#include "controls/VScroll.h"
#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookDatabaseOps.h"
#include "core/storage/BookSettings.h"
#include "core/storage/Recordset.h"
#include "pages/Balances.h"
#include "pages/PageDisplay.h"
#include "pages/PageSave.h"
#include "pages/PageState.h"
#include "pages/PageSync.h"
#include "pages/ShownPages.h"
#include "pages/UndoHistory.h"

#include <QScrollBar>

namespace {

constexpr int 收入 = 6;

void AddPageSettings(int page, const std::string& filter, int category)
{
    WriteBookSetting(PageFilterKey(page), filter);
    WriteBookSetting(PageCategoryKey(page), std::to_string(category));
    ForgetShownPages(); // shown as the book now stores it, as after an opening
}

std::string CategoryField(int id, const char* field)
{
    Recordset category = TheBookDatabase().OpenRecordset("select * from 类别 where ID=?", {FieldValue(id)});
    return category.Text(field);
}

} // namespace

TEST_F(MainWindowTest, LeavingAPageStoresItsSettingsAndHeaderPositions)
{
    for (int page = 3; page <= 5; ++page)
        AddPageSettings(page, "全部的帐目", Fixture::DailyCategory);
    Form1& form = OpenWindow(6);
    TreeView* tree = form.TreeView1();
    显示页内容(2);
    ASSERT_EQ(CurrentCategoryId, Fixture::SalesCategory);
    HeaderPositions[0] = "150,450"; // as a drag of the filter label leaves it
    tree->SetL_数据(tree->F_查Key(102), QStringLiteral("销售页"));

    显示页内容(5);
    EXPECT_EQ(CurrentPage, 5);
    EXPECT_EQ(CurrentCategoryId, Fixture::DailyCategory);
    EXPECT_FALSE(tree->X_选则(tree->F_查Key(102)));
    EXPECT_TRUE(tree->X_选则(tree->F_查Key(105)));

    book.Close();
    book.Open();
    EXPECT_EQ(ReadBookSetting("页号"), "2");
    EXPECT_EQ(ReadBookSetting("页2类别ID"), "2");
    EXPECT_EQ(ReadBookSetting("页2筛选"), "全部的帐目");
    EXPECT_EQ(ReadBookSetting("页2页名"), "销售页");
    EXPECT_EQ(CategoryField(Fixture::SalesCategory, "文本1xy"), "150,450");
}

TEST_F(MainWindowTest, ShowingTheSamePageAgainSavesNothing)
{
    Form1& form = OpenWindow();
    (void)form;
    WriteBookSetting("页号", "1");
    显示页内容(0);
    EXPECT_EQ(ReadBookSetting("页号"), "1");
    EXPECT_EQ(EntryCount(), 7);
}

TEST_F(MainWindowTest, CachedPageComesBackWithItsEntriesScrollAndUndoHistory)
{
    CachePagesOption = true;
    Form1& form = OpenWindow();
    form.VScroll1()->SetValue(2);
    创建为撤消修改操作(3);
    PageEntries[3].Cells[3] = "改过的摘要"; // on the page only: a reload would lose it
    const Currency total = ColumnAttributes[收入].Total;

    显示页内容(2);
    EXPECT_EQ(CurrentCategoryId, Fixture::SalesCategory);
    EXPECT_EQ(UndoCount, 0);
    显示页内容(0);
    EXPECT_EQ(CurrentCategoryId, Fixture::DailyCategory);
    ASSERT_EQ(EntryCount(), 7);
    EXPECT_EQ(PageEntries[3].Cells[3], "改过的摘要");
    EXPECT_EQ(UndoCount, 1);
    EXPECT_EQ(form.ToolTipOf(9), UndoTipText());
    EXPECT_EQ(form.VScroll1()->value(), 2);
    EXPECT_EQ(ColumnAttributes[收入].Total, total); // recomputed: reading the columns set it to 0
}

TEST_F(MainWindowTest, WithoutCacheAPageComesBackFromTheBookWithNoHistory)
{
    Form1& form = OpenWindow();
    form.VScroll1()->SetValue(2);
    创建为撤消修改操作(3);
    PageEntries[3].Cells[3] = "改过的摘要";
    显示页内容(2);
    显示页内容(0);
    EXPECT_NE(PageEntries[3].Cells[3], "改过的摘要");
    EXPECT_EQ(UndoCount, 0);
    EXPECT_EQ(form.ToolTipOf(9), std::string(NoUndoTip));
}

TEST_F(MainWindowTest, APageOfADeletedCategoryShowsTheFirstCategoryWithNewestEntries)
{
    Form1& form = OpenWindow();
    (void)form;
    AddPageSettings(1, "摘要：≈工资", 99);
    显示页内容(1);
    EXPECT_EQ(CurrentCategoryId, Fixture::DailyCategory);
    EXPECT_EQ(CurrentCategoryName, "日常收支");
    EXPECT_EQ(CurrentFilter, "添加帐目");
    EXPECT_GT(EntryCount(), 0);
    // Leaving it stores what was shown.
    显示页内容(0);
    EXPECT_EQ(ReadBookSetting("页1筛选"), "添加帐目");
    EXPECT_EQ(ReadBookSetting("页1类别ID"), "1");
}

TEST_F(MainWindowTest, ABookWithoutCategoriesSaysSoOnceAndShowsNoEntries)
{
    Form1& form = OpenWindow();
    (void)form;
    TheBookDatabase().Execute("DELETE FROM 类别");
    messages->shown.clear();
    显示页内容(1);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, NoCategoryMessage);
    EXPECT_EQ(messages->shown[0].icon, MessageIcon::None);
    EXPECT_EQ(EntryCount(), 0);
}

TEST_F(MainWindowTest, ASwitchFailingAfterTheCategoryChangedLeavesNoOldEntriesOnScreen)
{
    Form1& form = OpenWindow();
    bool closed = false;
    form.Commands().SetHandler("帐本关闭", [&] { closed = true; });
    // A category without any columns: its columns cannot be read.
    TheBookDatabase().Execute("INSERT INTO 类别 (名称) VALUES (?)", {FieldValue("空类别")});
    const int emptyCategory = static_cast<int>(TheBookDatabase().LastInsertRowId());
    AddPageSettings(1, "全部的帐目", emptyCategory);
    ASSERT_EQ(EntryCount(), 7);
    显示页内容(1);
    EXPECT_EQ(CurrentCategoryId, emptyCategory);
    EXPECT_EQ(EntryCount(), 0);
    EXPECT_EQ(UndoCount, 0);
    EXPECT_TRUE(closed); // the book is unusable and goes through the close path
    EXPECT_FALSE(EditorDirty);
}

TEST_F(MainWindowTest, AnotherComputersChangeShowsAfterTheSyncTick)
{
    Form1& form = OpenWindow();
    ASSERT_TRUE(form.Timer6().isActive());
    form.VScroll1()->SetValue(0); // entry 1 on screen: sync re-reads the rows shown
    const Currency total = ColumnAttributes[收入].Total;
    const Currency lastBalance = PageEntries[7].Balance;
    {
        BookDatabase other;
        other.Open(book.path(), FixtureBook::password());
        // A change stamps its time, by which the page sees it is newer.
        other.Execute("UPDATE [1] SET 收入=?, 修改时间=? WHERE ID=1",
                      {FieldValue(Currency::fromInteger(1500)), FieldValue("2025-03-01 10:00:00")});
    }
    SyncTickCount = 4; // the next tick checks
    EXPECT_EQ(SyncTick(), SyncOutcome::Refreshed);
    EXPECT_EQ(ColumnAttributes[收入].Total, total + Currency::fromInteger(500));
    EXPECT_EQ(PageEntries[7].Balance, lastBalance + Currency::fromInteger(500));
    form.RedrawRows();
    EXPECT_NE(PageEntries[1].RowText.find("1,500.00"), std::string::npos) << PageEntries[1].RowText;
}

TEST_F(MainWindowTest, SavingAPageWritesOnlyWhileOneIsOnScreen)
{
    MakeWindow();
    AddPageNodes(3);
    WriteBookSetting("页号", "0");
    // Right after opening, before a page was shown: nothing.
    CurrentPage = -1;
    保存页(true);
    EXPECT_EQ(ReadBookSetting("页号"), "0");
    // A page number but no columns read yet (no header positions): nothing.
    CurrentPage = 1;
    保存页(true);
    EXPECT_EQ(ReadBookSetting("页号"), "0");
    // A page the tree has no node for: nothing.
    HeaderPositions[0] = "150,450";
    CurrentPage = 3;
    保存页(true);
    EXPECT_EQ(ReadBookSetting("页号"), "0");

    // Without its category only the filter and the node's name are stored.
    CurrentPage = 1;
    CurrentFilter = "摘要：≈房租";
    CurrentCategoryId = Fixture::SalesCategory;
    TreeView* tree = window->TreeView1();
    tree->SetL_数据(tree->F_查Key(101), QStringLiteral("房租页"));
    保存页(false);
    EXPECT_EQ(ReadBookSetting("页1筛选"), "摘要：≈房租");
    EXPECT_EQ(ReadBookSetting("页1页名"), "房租页");
    EXPECT_EQ(ReadBookSetting("页1类别ID"), "1");
    EXPECT_EQ(ReadBookSetting("页号"), "0");
    保存页(true);
    EXPECT_EQ(ReadBookSetting("页1类别ID"), "2");
    EXPECT_EQ(ReadBookSetting("页号"), "1");
}

TEST_F(MainWindowTest, AFailedSettingOfAPageRollsBackEveryOneAndIsReportedOnce)
{
    MakeWindow();
    AddPageNodes(3);
    HeaderPositions[0] = "150,450";
    CurrentPage = 1;
    CurrentFilter = "摘要：≈房租";
    CurrentCategoryId = Fixture::SalesCategory;
    window->TreeView1()->SetL_数据(window->TreeView1()->F_查Key(101), QStringLiteral("房租页"));
    const std::vector<std::string> keys = {"页1类别ID", "页号", "页1筛选", "页1页名"};
    auto settings = [&] {
        std::vector<std::string> values;
        for (const std::string& key : keys)
            values.push_back(ReadBookSetting(key));
        values.push_back(SelectValue("类别", "ID=?", "文本1xy", {Fixture::SalesCategory}));
        return values;
    };
    const std::vector<std::string> before = settings();
    // The third setting the page writes to 配置 is refused.
    TheBookDatabase().RunSql("CREATE TRIGGER 拒绝 BEFORE UPDATE ON 配置 WHEN NEW.名称='页1筛选' "
                             "BEGIN SELECT RAISE(ABORT, '拒绝'); END");
    TheBookDatabase().RunSql("CREATE TRIGGER 拒绝新增 BEFORE INSERT ON 配置 WHEN NEW.名称='页1筛选' "
                             "BEGIN SELECT RAISE(ABORT, '拒绝'); END");
    ClearRecordedErrorReports();
    messages->shown.clear();

    保存页(true);

    EXPECT_EQ(settings(), before);
    EXPECT_EQ(RecordedErrorReports().size() + messages->shown.size(), 1u);
    TheBookDatabase().RunSql("DROP TRIGGER 拒绝");
    TheBookDatabase().RunSql("DROP TRIGGER 拒绝新增");
    保存页(true);
    EXPECT_EQ(ReadBookSetting("页1筛选"), "摘要：≈房租");
    EXPECT_EQ(ReadBookSetting("页号"), "1");
}
