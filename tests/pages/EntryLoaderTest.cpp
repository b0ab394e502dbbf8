// Reading the columns and loading pages of the fixture book through filter
// texts. Totals and balances are checked against sums worked out here from
// the fixture's own entry values.
#include "CurrencyPrinting.h"
#include "core/AppGlobals.h"
#include "core/storage/BookDatabase.h"
#include "core/DateText.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/storage/Recordset.h"
#include "core/storage/Transaction.h"
#include "pages/ColumnReader.h"
#include "pages/DeletedCategory.h"
#include "pages/EntryLoader.h"
#include "pages/MainWindowPort.h"
#include "pages/PageState.h"
#include "support/FixtureBook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

// Stands in for the main window and notes what the page asks of it. Only events whose order
// matters go into `calls`; progress, scroll bar and tips have fields of their own, so a test can
// compare the whole of `calls` without listing them. The scroll numbers start at -99 because 0 is
// a real result, and an untouched field must not look like one.
struct RecordingPort : MainWindowPort {
    std::vector<std::string> calls;
    std::string progressCaption;
    int scrollMax = -99, scrollValue = -99;
    bool scrollVisible = false;
    std::string undoTip, redoTip;
    void SetWindowEnabled(bool enabled) override { calls.push_back(enabled ? "enable" : "disable"); }
    void StopSyncTimer() override { calls.push_back("stop sync"); }
    void StartSyncTimer() override { calls.push_back("start sync"); }
    void ShowProgress(const std::string& caption, int, int) override { progressCaption = caption; }
    void SetVerticalScroll(bool visible, int maximum, int value) override
    {
        scrollVisible = visible, scrollMax = maximum, scrollValue = value;
    }
    void SetUndoRedoTips(const std::string& u, const std::string& r) override { undoTip = u, redoTip = r; }
    void RecomputeTotalWidth() override { calls.push_back("total width"); }
    void CloseBookAfterFatalError() override { calls.push_back("close book"); }
};

// The fixture's live entries of category 1 (日常收支): status, income, spending.
struct DailyEntry { int status; const char* income; const char* spending; };
// Keyed by entry ID, with amounts kept as text so the four decimals of entry 9 stay exact. Status
// 1 is the voided entry, which the sums below leave out. A page that shows an ID not listed here
// makes `at` throw.
const std::map<int, DailyEntry> kDaily = {
    {1, {0, "1000", "0"}}, {2, {0, "0", "120.5"}}, {3, {1, "50", "0"}}, {4, {2, "3000", "0"}},
    {5, {3, "0", "800"}},  {6, {4, "200", "0"}},   {9, {0, "0.0001", "9999.9999"}},
};

// The text must be a well-formed amount, since the parse result is dereferenced without a test.
Currency Money(const char* text) { return *Currency::parse(text); }

// Opens the fixture book on category 1 as the president, with the recording port in place of the
// window. The page's state is global, so a test changes the globals and then calls `Load` or
// `ChooseCategory`.
class PageLoadTest : public FixtureBookTest {
protected:
    void SetUp() override
    {
        FixtureBookTest::SetUp();
        // The port has to be in place before the category is chosen, because reading the columns
        // already calls it ("total width").
        previousPort_ = SetPagePort(&port);
        CurrentUserId = Fixture::President;
        ChooseCategory(Fixture::DailyCategory);
    }
    void TearDown() override
    {
        // The earlier port goes back first: `port` is a member and dies with this object, while
        // the page's pointer to it is global.
        SetPagePort(previousPort_);
        FixtureBookTest::TearDown();
    }
    void ChooseCategory(int category)
    {
        CurrentCategoryId = category;
        // A failed ASSERT leaves only this helper, not the calling test, which goes on with
        // whatever columns were read.
        ASSERT_TRUE(读取栏目属性());
    }
    // Returns the IDs in page order, so a test sees both the selection and the sorting. The filter
    // is passed through the global, which must be set before the load. Entries are counted from 1;
    // slot 0 of `PageEntries` is no entry.
    std::vector<int> Load(const std::string& filter)
    {
        CurrentFilter = filter;
        加载帐目();
        std::vector<int> ids;
        for (int r = 1; r <= EntryCount(); ++r)
            ids.push_back(PageEntries[r].ID);
        return ids;
    }
    RecordingPort port;
    // Fixes "今天" and "最近7天" in the filters. Entry 2 lies within 6 to 8 January, yet the seven-day
    // case leaves it out, so the seven days ending on the 13th count that day itself.
    ScopedClock clock{QDateTime(QDate(2024, 1, 13), QTime(12, 0))};
    MainWindowPort* previousPort_ = nullptr;
};

TEST_F(PageLoadTest, ColumnsAndHeaderAreRead)
{
    ASSERT_EQ(ColumnCount(), 11);
    EXPECT_EQ(ColumnAttributes[1].类型, "序号");
    EXPECT_EQ(ColumnAttributes[3].栏目名, "摘要");
    EXPECT_EQ(ColumnAttributes[6].小数点, 2);
    // Yes/no attributes are stored as -1 for yes and 0 for no.
    EXPECT_EQ(ColumnAttributes[6].允许结总, -1);
    EXPECT_EQ(ColumnAttributes[3].允许结总, 0);
    EXPECT_EQ(ColumnAttributes[8].公式, "[6]-[7]");
    EXPECT_EQ(ColumnAttributes[9].类型, "余额");
    EXPECT_EQ(ColumnAttributes[3].公式, "");
    for (int k = 1; k <= 11; ++k)
        EXPECT_EQ(ColumnAttributes[k].栏目位置, k);
    // Twelve empty lists for eleven columns: the lists are indexed by column number, and slot 0 is
    // unused.
    EXPECT_EQ(ColumnKeywordLists, std::vector<std::string>(12));
    EXPECT_EQ(port.calls.back(), "total width");

    // Totals from an earlier page are gone after every read.
    Load("全部的帐目");
    // Without a total other than zero here, the check after the second read would pass even if
    // nothing were cleared.
    ASSERT_NE(ColumnAttributes[6].Total, Currency());
    ChooseCategory(Fixture::DailyCategory);
    EXPECT_EQ(ColumnAttributes[6].Total, Currency());
}

TEST_F(PageLoadTest, ACategoryRowWithoutColumnsClosesTheBookInsteadOfEndingTheProgram)
{
    ScopedMessageRecorder messages;
    // Adds the category's row but none in 类别属性, so the read finds the category and no columns.
    TheBookDatabase().Execute("INSERT INTO 类别 (名称) VALUES (?)", {"空类别"});
    // Choosing the category in `SetUp` left "total width" in the list; the exact comparison below
    // needs it empty.
    port.calls.clear();
    CurrentCategoryId = static_cast<int>(TheBookDatabase().LastInsertRowId());
    EXPECT_FALSE(读取栏目属性());
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown.back().text, "数据库出错，找不到应有的类别！\r\n不能继续使用软件，将强制退出");
    EXPECT_EQ(port.calls, std::vector<std::string>{"close book"});
}

// A category whose row is gone was deleted on another computer: the book is
// sound, so it stays open and the user is told.
TEST_F(PageLoadTest, ACategoryWithoutItsRowIsToldAsDeletedElsewhereAndTheBookStaysOpen)
{
    ScopedMessageRecorder messages;
    port.calls.clear();
    // No row of 类别 has this ID, unlike the test above, where the row exists and only its columns
    // are absent.
    CurrentCategoryId = 99;
    EXPECT_FALSE(读取栏目属性());
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown.back().text, CategoryDeletedElsewhereText);
    EXPECT_TRUE(std::find(port.calls.begin(), port.calls.end(), "close book") == port.calls.end());
}

TEST_F(PageLoadTest, OtherFailuresOfReadingColumnsGoToTheErrorReport)
{
    ClearRecordedErrorReports();
    // Makes the query itself fail, which is a different case from a query that finds no columns:
    // it is reported and the book stays open.
    TheBookDatabase().Execute("DROP TABLE 类别属性");
    EXPECT_FALSE(读取栏目属性());
    ASSERT_EQ(RecordedErrorReports().size(), 1u);
    EXPECT_EQ(RecordedErrorReports()[0].context.code, "480");
    EXPECT_EQ(RecordedErrorReports()[0].context.place, "读取栏目属性");
    EXPECT_EQ(RecordedErrorReports()[0].context.title, "读取栏目属性");
    EXPECT_TRUE(std::find(port.calls.begin(), port.calls.end(), "close book") == port.calls.end());
}

TEST_F(PageLoadTest, FilterTextsSelectTheEntries)
{
    // Entry 9 alone holds the quotes and pattern characters. A keyword read as a wildcard or as
    // part of the statement would therefore bring further entries into the cases at the end of the
    // table.
    const std::string special = Fixture::SpecialText;
    struct Case { std::string filter; std::vector<int> ids; };
    // {与} binds tighter than {或}: in "期初{或}买米{与}收入：0～100" entry 1 is found although its income is
    // 1000, outside the range. Ranges include both ends, so 100～1000 finds entry 1 too. An entry
    // without income has an empty field, not 0: entries 2 and 5 are absent even when "＞100" is
    // read as 0 to 0.
    const Case cases[] = {
        {"全部的帐目", {1, 2, 3, 4, 5, 6, 9}},
        {"无客户栏目，打开所有帐目", {1, 2, 3, 4, 5, 6, 9}},
        {"添加帐目", {5, 6, 9}},
        {"全部的帐目，排序∨：收入", {4, 1, 6, 3, 9, 2, 5}},
        {"全部的帐目，排序∧：摘要", {}}, // checked below: sorted by text, then ID
        {"日期：2024-1-6～2024-1-8", {2, 3, 4}},
        {"日期：2024-01-06～2024-01-08，排序∨：日期", {4, 3, 2}},
        {"日期：2024-01-06～2024-01-08{与}摘要：≈工", {4}},
        {"摘要：＝期初{或}摘要：＝买米{与}收入：0～100", {1}},
        {"收入：100～1000", {1, 6}},
        {"收入：0～100{或}支出：100～1000", {2, 3, 5, 9}},
        {"收入：＞100", {}}, // a number operand without "～" reads as 0 to 0
        {"摘要：≠期初", {2, 3, 4, 5, 6, 9}},
        {"摘要：＜工资", {}}, // checked below against the book's own order
        {"客户：＝张三公司", {1, 3, 5, 9}},
        {"客户：≈公司", {1, 3, 5, 9}},
        {"客户：∠李", {2, 4, 6}},
        {"客户：＜李四", {2, 4, 6}},
        {"客户：＝不存在", {}},
        {"摘要：≈期{或}客户：＝不存在", {1}},
        {"客户：＝不存在{与}摘要：≈期", {}},
        {"物品：＝大米", {1, 2, 3, 4, 5, 6, 9}},
        {"物品：＝面粉", {}}, // goods of another category
        {"操作员：＝老板", {1, 2, 3, 4, 5, 6, 9}},
        {"操作员：∠经理", {}}, // "contains" for users: 王经理 is user 2
        {"修改时间：今天", {9}},
        {"日期：今天", {9}},
        {"日期：最近7天", {3, 4, 5, 6, 9}},
        {"修改时间：最近3天{或}摘要：＝期初", {1, 9}},
        {"不存在的栏目：＝x", {}},
        {"摘要：＝期初{与}不存在的栏目：＝x{或}摘要：＝买米", {1}},
        {"摘要：＝期初{或}余额：1～2{或}摘要：＝买米", {1}},
        {"余额：1～2", {}},
        {"摘要：?期初", {}}, // an unknown operator adds nothing
        {"全部的帐目，排序∧：不存在", {}},
        {"日期：abc～2024-01-08", {}},
        {"收入：-1～abc", {}},
        {"添加帐目，排序∧：收入", {}},
        // Keywords are plain text, whatever they hold.
        {"摘要：＝" + special, {9}},
        {"摘要：≈'\"*%_[]#", {9}},
        {"摘要：≈*", {9}},
        {"摘要：≈%", {9}},
        {"摘要：≈_", {9}},
        {"摘要：≈[", {9}},
        {"摘要：≈#", {9}},
        {"摘要：∠引号'", {9}},
        {"摘要：∠*", {}},
        {"摘要：≈' or 1=1 --", {}},
        {"摘要：＝x' OR '1'='1", {}},
        {"摘要：≈\") OR 1=1 OR (\"", {}},
    };
    for (const Case& c : cases) {
        // The load comes before the skip, so the two cases whose order depends on the book still
        // run here; their empty ID lists are not compared.
        const std::vector<int> ids = Load(c.filter);
        if (c.filter == "全部的帐目，排序∧：摘要" || c.filter == "摘要：＜工资")
            continue;
        EXPECT_EQ(ids, c.ids) << c.filter;
    }
}

TEST_F(PageLoadTest, TextComparisonsFollowTheBookOrder)
{
    // The expected order is asked of the book itself through its own query.
    std::vector<int> expected;
    // 状态<200 picks the live rows, and ID settles equal texts, as the page's own sorting must.
    Recordset rs = TheBookDatabase().OpenRecordset("select ID from 1 where 状态<200 order by 摘要, ID");
    for (; !rs.Eof(); rs.MoveNext())
        expected.push_back(static_cast<int>(rs.Field("ID").ToInteger()));
    EXPECT_EQ(Load("全部的帐目，排序∧：摘要"), expected);

    expected.clear();
    rs = TheBookDatabase().OpenRecordset("select ID from 1 where 状态<200 and 摘要<? order by ID", {"工资"});
    for (; !rs.Eof(); rs.MoveNext())
        expected.push_back(static_cast<int>(rs.Field("ID").ToInteger()));
    // Two empty lists would be equal and prove nothing.
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(Load("摘要：＜工资"), expected);
}

TEST_F(PageLoadTest, TotalsAndBalancesMatchIndependentSums)
{
    const char* filters[] = {"全部的帐目", "添加帐目", "全部的帐目，排序∨：收入", "日期：2024-1-6～2024-1-8",
                             "收入：0～100{或}支出：100～1000", "客户：∠李", "摘要：≠期初"};
    for (const char* filter : filters) {
        const std::vector<int> ids = Load(filter);
        Currency income, spending, running;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const DailyEntry& e = kDaily.at(ids[i]);
            // IDs count from 0 and page entries from 1.
            const EntryRecord& entry = PageEntries[i + 1];
            EXPECT_EQ(entry.状态, e.status) << filter;
            if (e.status != 1) {
                income += Money(e.income);
                spending += Money(e.spending);
                running = running + Money(e.income) - Money(e.spending);
            }
            EXPECT_EQ(entry.Balance, running) << filter << ", entry " << ids[i];
        }
        EXPECT_EQ(ColumnAttributes[6].Total, income) << filter;
        EXPECT_EQ(ColumnAttributes[7].Total, spending) << filter;
        // The stored difference column agrees with its own cells.
        Currency difference;
        // Summed from the cells as loaded, not from `kDaily`, so this checks the total against
        // what the page holds. Voided entries are skipped before their cell is parsed.
        for (int r = 1; r <= EntryCount(); ++r)
            if (PageEntries[r].状态 != 1)
                difference += Money(PageEntries[r].Cells[8].c_str());
        EXPECT_EQ(ColumnAttributes[8].Total, difference) << filter;
    }
}

TEST_F(PageLoadTest, CellsAreFilledByColumnType)
{
    // Set to 0 so that the 1 expected at the end can only come from this load.
    CurrentCustomerId = 0;
    Load("全部的帐目");
    const EntryRecord& first = PageEntries[1];
    EXPECT_EQ(first.Cells[1], "");
    EXPECT_EQ(first.Cells[2], "2024-01-05");
    EXPECT_EQ(first.Cells[3], "期初");
    // Customer and goods cells hold the ID as text, not the name.
    EXPECT_EQ(first.Cells[4], "1");
    EXPECT_EQ(first.Cells[5], "1");
    EXPECT_EQ(first.Cells[6], "1000");
    // A zero amount gives an empty cell, not "0".
    EXPECT_EQ(first.Cells[7], "");
    EXPECT_EQ(first.Cells[8], "1000");
    // Columns 9 to 11 stay empty because balance, operator and time of change are kept in the
    // entry's own fields.
    EXPECT_EQ(first.Cells[9], "");
    EXPECT_EQ(first.Cells[10], "");
    EXPECT_EQ(first.Cells[11], "");
    EXPECT_EQ(first.操作员, Fixture::President);
    EXPECT_EQ(first.修改时间, "2024-01-05 10:00:00");
    const EntryRecord& last = PageEntries[EntryCount()];
    EXPECT_EQ(last.Cells[3], Fixture::SpecialText);
    EXPECT_EQ(last.Cells[6], "0.0001");
    EXPECT_EQ(last.Cells[7], "9999.9999");
    EXPECT_EQ(PageEntries[2].Cells[7], "120.5");
    // The customer of the last loaded entry with one.
    EXPECT_EQ(CurrentCustomerId, 1);
}

// An entry is editable when the current user made the last change less than eight hours ago. Entry
// 9 was changed by the president at 10:00 that day, so 17:59 passes and 18:00 does not. Entry 1,
// changed on 5 January, is out in every case.
TEST_F(PageLoadTest, RecentEntriesOfTheCurrentUserAreEditable)
{
    struct Case { QTime now; int user; bool lastEditable; };
    const Case cases[] = {
        {QTime(17, 59), Fixture::President, true},  // 7 h 59 min after 10:00
        {QTime(18, 0), Fixture::President, false},  // 8 h
        {QTime(9, 0), Fixture::President, true},    // a time of change in the future counts
        {QTime(12, 0), Fixture::Manager, false},
    };
    for (const Case& c : cases) {
        ScopedClock at(QDateTime(QDate(2024, 1, 13), c.now));
        CurrentUserId = c.user;
        Load("全部的帐目");
        EXPECT_EQ(PageEntries[EntryCount()].EditableFlag, c.lastEditable ? -1 : 0) << c.now.toString().toStdString();
        EXPECT_EQ(PageEntries[1].EditableFlag, 0);
    }
    // Without a time-of-change column every entry is editable.
    ColumnAttributes.pop_back();
    // The load goes by the columns in memory, so the one just removed stays out although the book
    // still has it.
    Load("全部的帐目");
    for (int r = 1; r <= EntryCount(); ++r)
        EXPECT_EQ(PageEntries[r].EditableFlag, -1);
}

TEST_F(PageLoadTest, LoadTalksToTheMainWindowAndEmptiesTheHistory)
{
    // Leftovers of an earlier page, so that the zeros checked below are the work of the load.
    UndoCount = 3;
    RedoCount = 1;
    UndoOperationList.resize(5);
    EditorDirty = true;
    port.calls.clear();
    Load("全部的帐目");
    // The sync timer is stopped before the window is disabled and started only once it is enabled
    // again, so no sync runs in the middle of a load.
    EXPECT_EQ(port.calls, (std::vector<std::string>{"stop sync", "disable", "enable", "start sync"}));
    EXPECT_EQ(port.progressCaption, "加载编辑页的客户帐目中............共7条帐目");
    EXPECT_TRUE(port.scrollVisible);
    // The maximum is the entry count less 1 and the position the count less 3, which brings the
    // last entries into view: 6 and 4 for seven entries, 2 and 0 for three.
    EXPECT_EQ(port.scrollMax, 6);
    EXPECT_EQ(port.scrollValue, 4);
    EXPECT_EQ(UndoCount, 0);
    EXPECT_EQ(RedoCount, 0);
    // Slot 0 remains, as in the other lists counted from 1.
    EXPECT_EQ(UndoOperationList.size(), 1u);
    EXPECT_EQ(port.undoTip, "撤消上一次对帐目的修改(当前无撤消)");
    EXPECT_FALSE(EditorDirty);
    EXPECT_EQ(PageWhere().text, "");

    Load("摘要：≈期{与}收入：1～2000");
    // The filter's conditions stand in brackets, so a condition appended after them applies to all
    // of them, also when they are joined by OR. The values follow the order of the question marks:
    // pattern, lower bound, upper bound.
    EXPECT_EQ(PageWhere().text, " WHERE 状态<200 AND ([摘要] LIKE ? AND [收入]>=? AND [收入]<=?)");
    ASSERT_EQ(PageWhere().values.size(), 3u);
    // The book's LIKE takes * as its wildcard, not %.
    EXPECT_EQ(PageWhere().values[0].ToText(), "*期*");
    EXPECT_EQ(PageWhere().values[2].ToCurrency(), Money("2000"));
    EXPECT_NE(PageSql.text.find(" ORDER BY ID ASC"), std::string::npos);
    // Other windows extend the WHERE part with a condition of their own.
    SqlFragment query{"select count(*) as n from 1", {}};
    // The fragment brings its values along with its text, and its leading space lets it follow the
    // table name directly.
    query.Append(PageWhere());
    query.Append(" and [支出] IS NULL");
    Recordset rs = TheBookDatabase().OpenRecordset(query.text, query.values);
    // Entry 1 alone has 期 in its text and an income in the range, and its spending is stored as
    // NULL.
    EXPECT_EQ(rs.Field("n").ToInteger(), 1);

    // A page with three entries or fewer has no scroll bar.
    Load("添加帐目");
    EXPECT_FALSE(port.scrollVisible);
    EXPECT_EQ(port.scrollMax, 2);
    EXPECT_EQ(port.scrollValue, 0);
}

TEST_F(PageLoadTest, NoFilterOrNoCategoryLeavesThePageEmptyAndTheSyncTimerOff)
{
    // A full page first, so that the entries and totals have something to lose.
    Load("全部的帐目");
    for (auto [filter, category] : {std::pair<const char*, int>{"", 1}, {"全部的帐目", 0}}) {
        port.calls.clear();
        // Set directly, as `ChooseCategory` would fail on category 0. The columns of category 1
        // stay in memory, which is why column 6 can still be asked for its total.
        CurrentCategoryId = category;
        EXPECT_TRUE(Load(filter).empty());
        // The load gives up after stopping the timer: the window is never disabled, and the timer
        // is not started again for a page with nothing to sync.
        EXPECT_EQ(port.calls, std::vector<std::string>{"stop sync"});
        EXPECT_EQ(ColumnAttributes[6].Total, Currency());
    }
}

TEST_F(PageLoadTest, SalesCategoryLoadsItsLiveRows)
{
    ChooseCategory(Fixture::SalesCategory);
    EXPECT_EQ(Load("添加帐目"), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ColumnAttributes[7].Total, Money("325")); // 25 + 300; entry 3 is voided
    EXPECT_EQ(Load("客户：＝王五{与}日期：2024-02-02～2024-02-03"), (std::vector<int>{2, 3}));
    EXPECT_EQ(Load("客户：＝通用客户"), std::vector<int>{});
}

// Loads reuse the memory of earlier pages, also of a larger one left before a
// smaller: nothing of what those entries held may show through.
TEST_F(PageLoadTest, APageLoadedAgainAfterSmallerOnesIsReadAfresh)
{
    Load("全部的帐目");
    // A copy, since the loop below changes the entries in place.
    const std::vector<EntryRecord> first = PageEntries;
    for (EntryRecord& entry : PageEntries) {
        entry.Selected = FlagTrue;
        entry.RowText = "drawn";
        entry.Cells[3] = "edited";
    }
    EXPECT_EQ(Load("添加帐目"), (std::vector<int>{5, 6, 9}));
    // Marks a slot that the next, smaller load uses again, so leftovers from a short page are
    // covered as well as those from the long one.
    PageEntries[1].Cells[4] = "edited";
    EXPECT_EQ(Load("收入：100～1000"), (std::vector<int>{1, 6}));
    Load("全部的帐目");
    // Compares the whole vector, slot 0 included, which the loop marked too.
    EXPECT_TRUE(PageEntries == first);
}

TEST_F(PageLoadTest, MoreThan9999EntriesAreAllLoadedThenTheUserIsWarned)
{
    ChooseCategory(Fixture::SalesCategory);
    {
        // One transaction for all the rows, so the book is not committed 9997 times.
        Transaction transaction(TheBookDatabase());
        // With the three live entries of the fixture this makes 10000, the first count above the
        // limit of 9999.
        for (int i = 0; i < 9997; ++i)
            TheBookDatabase().Execute("INSERT INTO 2 ([状态],[数量]) VALUES (?,?)", {0, Currency::fromInteger(1)});
        transaction.Commit();
    }
    ScopedMessageRecorder messages;
    // -1 tells a message that never came from one shown over an empty page.
    int loadedWhenShown = -1;
    // Runs while the message is being shown, and so proves that the warning comes after the last
    // entry is loaded, not before or in place of loading.
    messages->onShown = [&](const MessageRequest&) { loadedWhenShown = EntryCount(); };
    Load("全部的帐目");
    EXPECT_EQ(EntryCount(), 10000);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, "帐目条数大于9999条，电脑记簿只对少于9999条帐目编辑\r\n\r\n请用筛选功能减少帐目条数");
    EXPECT_EQ(messages->shown[0].title, "提示");
    EXPECT_EQ(messages->shown[0].icon, MessageIcon::Warning);
    EXPECT_EQ(loadedWhenShown, 10000);
    EXPECT_EQ(ColumnAttributes[5].Total, Money("9997") + Money("13")); // 10 + 3 + the new ones
}

} // namespace

TEST_F(PageLoadTest, AConditionOnAFieldTheEntryTableLacksLoadsNothing)
{
    // The category lists a column whose field its entry table does not have.
    TheBookDatabase().Execute("insert into 类别属性 (类别ID,栏目名,栏目位置,显示字数,类型) values (?,?,?,?,?)",
                              {Fixture::DailyCategory, "备注", 12, 10, "文本"});
    // Read again so that the new column is known to the page. Its name then passes as a column of
    // the category, and only the query finds that the field is not there.
    ChooseCategory(Fixture::DailyCategory);
    // The absent field does no harm until a condition uses it.
    EXPECT_EQ(Load("全部的帐目").size(), 7u);
    // The seven entries just loaded must not stay on the page when the query fails.
    EXPECT_TRUE(Load("备注：≠x").empty());
    // The valid half of the {或} does not rescue the filter: nothing is loaded rather than a part
    // of what was asked for.
    EXPECT_TRUE(Load("摘要：≈期{或}备注：＝x").empty());
    EXPECT_TRUE(Load("全部的帐目，排序∧：无此栏").empty());
    EXPECT_EQ(EntryCount(), 0);
}
