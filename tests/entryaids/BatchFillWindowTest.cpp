#include "EntryCommandsFixture.h"

#include "controls/Command.h"
#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "core/storage/BookDatabase.h"
#include "entryaids/BatchFill.h"
#include "entryaids/EntryAidWindowsInstall.h"
#include "entryaids/Form25.h"
#include "grid/GridGeometry.h"
#include "grid/PageEditing.h"
#include "grid/PageView.h"
#include "mainwindow/EntryCommandSupport.h"
#include "pages/ColumnMark.h"
#include "pages/PageDisplay.h"
#include "pages/PageState.h"
#include "pages/PageSync.h"
#include "pages/RowWrite.h"
#include "pages/UndoRedo.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>

#include <map>

namespace {

constexpr int kDate = 2, kText = 3, kCustomer = 4, kGoods = 5, kIncome = 6;

TEST(BatchFillNumbers, StartAndIncrementAreWholeNumbersHalvesToEven)
{
    const struct {
        const char* text;
        std::optional<int> value;
    } cases[] = {{"2.5", 2}, {"3.5", 4}, {"abc", 0}, {" 7x", 7}, {"-10000", -10000},
                 {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1}, {"2147483648", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(WholeNumberOf(c.text), c.value) << c.text;
}

class BatchFillWindowTest : public EntryCommandsTest {
protected:
    void SetUp() override
    {
        EntryCommandsTest::SetUp();
        Open();
        InstallEntryAidWindows(*window);
        SwitchOn();
    }

    // The column menu of column k, and its 选_批量填写.
    Form25* OpenFill(int k)
    {
        PictureBox* header = window->PageView1().Picture3;
        for (const ColumnSpan& span : ShownColumnSpans(ColumnAttributes, StripStartX(0)))
            if (span.column == k)
                QTest::mousePress(header, Qt::LeftButton, Qt::NoModifier, QPoint(span.left + 3, 50));
        ColumnHeaderMouse& menu = editing->ColumnHeader();
        EXPECT_TRUE(menu.ColumnMenu->isVisible());
        EXPECT_TRUE(menu.Item("栏目连续数值")->isEnabled());
        menu.Item("栏目连续数值")->trigger();
        menu.ColumnMenu->hide();
        Form25* form = BatchFillWindowOf(*window);
        EXPECT_NE(form, nullptr);
        if (form) {
            EXPECT_TRUE(WaitUntil([form] { return !form->Timerok->isActive(); }));
        }
        return form;
    }

    // Page and book without the selection, which each fill sets anew.
    static PageAndBook State(const std::string& table = "1")
    {
        PageAndBook state = TakePageAndBook(table);
        for (EntryRecord& entry : state.page)
            entry.Selected = FlagFalse;
        return state;
    }

    struct Fill {
        int column;
        std::vector<int> rows;
        const char* start;
        const char* increment = "1";
        const char* prefix = "";
        const char* suffix = "";
        bool skipVoided = true;
    };
    // Runs one fill; returns the messages shown.
    std::vector<std::string> Run(const Fill& fill, bool* closed = nullptr)
    {
        for (int row = 1; row <= EntryCount(); ++row)
            PageEntries[row].Selected = FlagFalse;
        for (const int row : fill.rows)
            PageEntries[row].Selected = FlagTrue;
        ForgetShown();
        Form25* form = OpenFill(fill.column);
        if (!form)
            return {"<no window>"};
        QPointer<Form25> guarded(form);
        const char* texts[] = {fill.start, fill.increment, fill.prefix, fill.suffix};
        for (int i = 0; i < 4; ++i)
            form->Text1[i]->setText(QString::fromUtf8(texts[i]));
        form->Check1->setChecked(fill.skipVoided);
        QTest::mouseClick(form->Command1, Qt::LeftButton, {}, form->Command1->rect().center());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (closed)
            *closed = guarded.isNull() || !guarded->isVisible();
        if (guarded)
            guarded->close();
        return ShownTexts();
    }
};

TEST_F(BatchFillWindowTest, FillsNumbersTextsDatesAndNamesIntoTheSelectedEntries)
{
    // Rows: 1 期初, 2 买米, 3 作废 (voided), 4-6 protected, 7 special; IDs 1, 2, 3, 4, 5, 6, 9.
    const struct {
        Fill fill;
        int column;
        std::vector<std::string> expected; // the column of rows 1, 2, 7
    } cases[] = {
        {{kIncome, {1, 2, 7}, "1"}, kIncome, {"1", "2", "3"}},
        {{kIncome, {1, 2, 7}, "100", "-10"}, kIncome, {"100", "90", "80"}},
        {{kIncome, {1, 2, 7}, "10.00", "１。０"}, kIncome, {"10", "11", "12"}}, // whole numbers written with a point
        {{kIncome, {1, 2, 7}, "", "10000"}, kIncome, {"0", "10000", "20000"}},
        {{kIncome, {1, 2, 7}, "0", "-10000"}, kIncome, {"0", "-10000", "-20000"}},
        {{kText, {1, 2, 7}, "7", "2", "A-", "号"}, kText, {"A-7号", "A-9号", "A-11号"}},
        {{kDate, {1, 2, 7}, "2013-01-30"}, kDate, {"2013-01-30", "2013-01-31", "2013-02-01"}},
        {{kDate, {1, 2, 7}, "2013-01-30", "-7"}, kDate, {"2013-01-30", "2013-01-23", "2013-01-16"}},
        {{kCustomer, {1, 2, 7}, "李四商行", "5"}, kCustomer, {"2", "2", "2"}},
        {{kGoods, {1, 2, 7}, "食用油"}, kGoods, {"3", "3", "3"}}, // goods of every category
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fill.start) + " / " + c.fill.increment);
        bool closed = false;
        EXPECT_TRUE(Run(c.fill, &closed).empty());
        EXPECT_TRUE(closed);
        const std::vector<std::string> page{PageEntries[1].Cells[c.column], PageEntries[2].Cells[c.column],
                                            PageEntries[7].Cells[c.column]};
        EXPECT_EQ(page, c.expected);
        const std::string field = ColumnAttributes[c.column].栏目名;
        EXPECT_EQ(BookField("1", 9, field), c.expected[2]);
        EXPECT_EQ(PageEntries[7].修改时间, Now);
        EXPECT_EQ(UndoOperationList[UndoCount].rfind("修改：批量填写3条,1,", 0), 0u);
    }
}

constexpr const char* kDatesOutOfRange
    = "按【开始】与【增量】算出的日期超出了范围，\r\n\r\n日期只能在0100-01-01到9999-12-31之间，\r\n\r\n请重新填写";

TEST_F(BatchFillWindowTest, RefusalsWriteNothingAndKeepTheWindow)
{
    TheBookDatabase().Execute("INSERT INTO 客户 (名称, 编号, 类别ID) VALUES ('O''Neil', 1003, 1)");
    const PageAndBook before = State();
    const struct {
        Fill fill;
        std::string message;
    } cases[] = {
        {{kIncome, {1, 2}, "1", "10001"}, "【增量】的数值不能大于1万，\r\n\r\n注：【增量】的负值为减少，\r\n\r\n请重新填写"},
        {{kIncome, {1, 2}, "1", "-10001"}, "【增量】的数值不能大于1万，\r\n\r\n注：【增量】的负值为减少，\r\n\r\n请重新填写"},
        {{kIncome, {1, 2}, "99999999999"}, "【开始】的数值超出了范围，\r\n\r\n请重新填写"},
        {{kIncome, {1, 2}, "2147483647"}, "按【开始】与【增量】算出的数值超出了范围，\r\n\r\n请重新填写"},
        {{kText, {1, 2}, "1", "99999999999"}, "【增量】的数值超出了范围，\r\n\r\n请重新填写"},
        // 【开始】 and 【增量】 are plain numbers, as a number cell takes them:
        // no text is read as another number.
        {{kIncome, {1, 2}, "abc", "10000"}, "【开始】的值【abc】不是数字，\r\n\r\n请重新填写"},
        {{kIncome, {1, 2}, "1,234"}, "【开始】的值【1,234】不是数字，\r\n\r\n请重新填写"},
        {{kIncome, {1, 2}, "一千"}, "【开始】的值【一千】不是数字，\r\n\r\n请重新填写"},
        {{kIncome, {1, 2}, "1.5.2"}, "【开始】的值【1.5.2】不是数字，\r\n\r\n请重新填写"},
        {{kIncome, {1, 2}, "2024-03-05"}, "【开始】的值【2024-03-05】不是数字，\r\n\r\n请重新填写"},
        {{kIncome, {1, 2}, "99999999999999"}, "【开始】的数值超出了范围，\r\n\r\n请重新填写"},
        {{kText, {1, 2}, "一千"}, "【开始】的值【一千】不是数字，\r\n\r\n请重新填写"},
        {{kIncome, {1, 2}, "1", "1,5"}, "【增量】的值【1,5】不是数字，\r\n\r\n请重新填写"},
        // The fill writes whole numbers: a start or an increment with a
        // fraction would be rounded to another one.
        {{kIncome, {1, 2}, "10", "0.5"}, "【增量】的值【0.5】不是整数，\r\n\r\n批量填写只填整数，请重新填写"},
        {{kIncome, {1, 2}, "10.5"}, "【开始】的值【10.5】不是整数，\r\n\r\n批量填写只填整数，请重新填写"},
        {{kIncome, {1, 2}, "2.5"}, "【开始】的值【2.5】不是整数，\r\n\r\n批量填写只填整数，请重新填写"},
        {{kText, {1, 2}, "7", "-0.25"}, "【增量】的值【-0.25】不是整数，\r\n\r\n批量填写只填整数，请重新填写"},
        {{kDate, {1, 2}, "2013-01-30", "1.5"}, "【增量】的值【1.5】不是整数，\r\n\r\n批量填写只填整数，请重新填写"},
        // A date the book cannot hold, past 9999-12-31 or before 0100-01-01, would be stored as today.
        {{kDate, {1, 2, 7}, "9999-12-30"}, kDatesOutOfRange},
        {{kDate, {1, 2, 7}, "0100-01-02", "-1"}, kDatesOutOfRange},
        {{kDate, {1, 2}, "9999-12-30", "10000"}, kDatesOutOfRange},
        {{kDate, {1, 2}, "abc"}, "当前为【日期】类型的栏目，\r\n\r\n所以【开始】值必需是日期，\r\n\r\n请重新填写"},
        {{kCustomer, {1, 2}, "王五"}, // a customer of another category
         "当前为【客户】栏，所以【开始】的值必需，\r\n\r\n是已有的一个客户名称，\r\n\r\n请重新填写"},
        {{kCustomer, {1, 2}, "x' or '1'='1"},
         "当前为【客户】栏，所以【开始】的值必需，\r\n\r\n是已有的一个客户名称，\r\n\r\n请重新填写"},
        {{kGoods, {1, 2}, "面粉"}, "当前为【物品】栏，所以【开始】的值必需，\r\n\r\n是已有的一个物品名称，\r\n\r\n请重新填写"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fill.start);
        bool closed = true;
        EXPECT_EQ(Run(c.fill, &closed), std::vector<std::string>{c.message});
        EXPECT_FALSE(closed);
        EXPECT_TRUE(State() == before);
    }
    EXPECT_EQ(messages->shown[0].title, "提示，没找到物品");
    EXPECT_EQ(Run({kIncome, {1}, "1", "10001"}).size(), 1u);
    EXPECT_EQ(messages->shown[0].title, "提示");
    EXPECT_EQ(Run({kCustomer, {1}, "王五"}).size(), 1u);
    EXPECT_EQ(messages->shown[0].title, "提示，没找到客户");

    // A name with an apostrophe is found like any other.
    EXPECT_TRUE(Run({kCustomer, {1}, "O'Neil"}).empty());
    EXPECT_EQ(BookField("1", 1, "客户"), "5");
    // So is the customer kept for every category, as the cell editor finds it.
    EXPECT_TRUE(Run({kCustomer, {1}, "通用客户"}).empty());
    EXPECT_EQ(BookField("1", 1, "客户"), "4");

    // The switch off: the refusal, nothing written.
    window->Commands().Run("帐目允许修改");
    ASSERT_FALSE(window->AllowModificationChecked());
    EXPECT_EQ(Run({kIncome, {2}, "5"}), std::vector<std::string>{AllowModificationRefusalText});
    EXPECT_EQ(BookField("1", 2, "收入"), "");
}

TEST_F(BatchFillWindowTest, DatesUpToTheEndsOfTheCalendarAreStored)
{
    EXPECT_TRUE(Run({kDate, {1, 2}, "9999-12-30"}).empty());
    EXPECT_TRUE(Run({kDate, {7}, "0100-01-01"}).empty());
    book.Close();
    book.Open();
    EXPECT_EQ(BookField("1", 1, "日期"), "9999-12-30");
    EXPECT_EQ(BookField("1", 2, "日期"), "9999-12-31");
    EXPECT_EQ(BookField("1", PageEntries[7].ID, "日期"), "0100-01-01");
}

TEST_F(BatchFillWindowTest, SkipsVoidedAndProtectedEntriesAsTold)
{
    EXPECT_TRUE(Run({kIncome, {1, 3}, "7"}).empty());
    EXPECT_EQ(PageEntries[1].Cells[kIncome], "7");
    EXPECT_EQ(PageEntries[3].Cells[kIncome], "50") << "voided kept and not counted";
    EXPECT_TRUE(Run({kIncome, {1, 3}, "7", "1", "", "", false}).empty());
    EXPECT_EQ(PageEntries[3].Cells[kIncome], "8");

    bool closed = false;
    EXPECT_EQ(Run({kIncome, {4, 5}, "1"}, &closed),
              std::vector<std::string>{"帐目被保护了，所以没有帐目被修改，请先正常化帐目。"});
    EXPECT_TRUE(closed);
    EXPECT_EQ(Run({kIncome, {}, "1"}, &closed), std::vector<std::string>{"没有帐目被选取，所以没有帐目被修改"});
    EXPECT_TRUE(closed);
    const int steps = UndoCount;
    EXPECT_EQ(Run({kIncome, {2, 6}, "9"}),
              std::vector<std::string>{"有些帐目被保护了，所以这些帐目跳过了没有被修改。"});
    EXPECT_EQ(PageEntries[2].Cells[kIncome], "9");
    EXPECT_EQ(PageEntries[6].Cells[kIncome], "200");
    EXPECT_EQ(UndoCount, steps + 1);
}

TEST_F(BatchFillWindowTest, BalancesAndTotalsFollowAndOneUndoRestoresEveryEntry)
{
    const PageAndBook before = State();
    const Currency lastBalance = PageEntries[7].Balance;
    EXPECT_TRUE(Run({kIncome, {1, 2}, "1"}).empty()); // 1000 → 1, "" → 2
    EXPECT_EQ(PageEntries[7].Balance, lastBalance - Currency::fromInteger(997));
    EXPECT_EQ(PageEntries[2].Balance, Currency::fromInteger(3) - *Currency::parse("120.5"));
    EXPECT_EQ(ColumnAttributes[kIncome].Total, before.totals[kIncome] - Currency::fromInteger(997));
    EXPECT_EQ(StaleTotals(), std::vector<std::string>{});
    EXPECT_EQ(BookField("1", 2, "收入"), "2");
    撤消操作();
    // The empty cell the fill wrote over comes back as the empty field the book held.
    EXPECT_EQ(PageTexts(kIncome), (std::vector<std::string>{"1000", "", "50", "3000", "", "200", "0.0001"}));
    EXPECT_EQ(PageEntries[7].Balance, lastBalance);
    EXPECT_EQ(BookField("1", 1, "收入"), "1000");
}

// The formula columns that name the filled column, directly or through
// another formula column, are recomputed in each filled entry as typing the
// value into its cell would, in the page and in the book; a column no
// formula names leaves the others alone; the balances follow the columns
// their formula names. One undo puts every amount back, a redo fills again.
TEST_F(BatchFillWindowTest, FormulaColumnsNamingTheFilledColumnFollowInPageBookAndUndo)
{
    constexpr int kCount = 5, kPrice = 6, kAmount = 7; // 销售记录: 数量, 单价, 金额
    constexpr int kSpending = 7, kDifference = 8;      // 日常收支: 支出, 差额
    // Every amount stored, as the whole-row writes of fill and undo store an
    // empty one (0), so that book rows compare before and after.
    TheBookDatabase().Execute("UPDATE 1 SET 收入=IFNULL(收入,0), 支出=IFNULL(支出,0)");
    // Each case first brings the stored formula cells in line with its
    // formulas (stored money is counted in 1/10000), as the row writer keeps
    // every row it writes, so that undo gives back exactly the rows before.
    const struct {
        const char* name;
        int page;
        std::vector<std::pair<std::string, std::string>> formulas; // column name, formula
        std::vector<std::string> inLine;                            // statements that bring the rows in line
        Fill fill;
        std::map<int, std::vector<std::string>> columns; // every entry's cell after the fill
        std::vector<std::string> balances;               // every entry's balance; empty: none
    } cases[] = {
        {"金额 = [5]*[6], 数量 filled", 2, {{"金额", "[5]*[6]"}}, {}, {kCount, {1, 2}, "4"},
         {{kCount, {"4", "5", "1"}}, {kAmount, {"10", "500", "1"}}}, {}},
        {"a column no formula names", 2, {{"金额", "[5]*2"}}, {"UPDATE 2 SET 金额=数量*2"}, {kPrice, {1, 2}, "7"},
         {{kPrice, {"7", "8", "1"}}, {kAmount, {"20", "6", "2"}}}, {}},
        {"a chain: 支出 = [6]*2, 差额 = [7]+1, 收入 filled", 0,
         {{"支出", "[6]*2"}, {"差额", "[7]+1"}, {"余额", "[6]-[7]"}},
         {"UPDATE 1 SET 支出=收入*2", "UPDATE 1 SET 差额=支出+10000"}, {kIncome, {1, 2}, "1"},
         {{kIncome, {"1", "2", "50", "3000", "0", "200", "0.0001"}},
          {kSpending, {"2", "4", "100", "6000", "0", "400", "0.0002"}},
          {kDifference, {"3", "5", "101", "6001", "1", "401", "1.0002"}}},
         {"-1", "-3", "-3", "-3003", "-3003", "-3203", "-3203.0001"}},
        {"余额 = [8] through 差额 = [6]*2, 收入 filled", 0, {{"支出", ""}, {"差额", "[6]*2"}, {"余额", "[8]"}},
         {"UPDATE 1 SET 差额=收入*2"}, {kIncome, {2, 7}, "5"},
         {{kIncome, {"1000", "5", "50", "3000", "0", "200", "6"}},
          {kSpending, {"2000", "0", "100", "6000", "0", "400", "0.0002"}},
          {kDifference, {"2000", "10", "100", "6000", "0", "400", "12"}}},
         {"2000", "2010", "2010", "8010", "8010", "8410", "8422"}},
    };
    const auto bookTexts = [](int column) {
        std::vector<std::string> texts;
        for (int row = 1; row <= EntryCount(); ++row)
            texts.push_back(BookField(std::to_string(CurrentCategoryId), PageEntries[row].ID,
                                      ColumnAttributes[column].栏目名));
        return texts;
    };
    const auto balanceTexts = [] {
        std::vector<std::string> texts;
        for (int row = 1; row <= EntryCount(); ++row)
            texts.push_back(PageEntries[row].Balance.toText());
        return texts;
    };
    // Every number column of the page and the book, the balances and the totals.
    const auto amounts = [&] {
        std::vector<std::vector<std::string>> all{balanceTexts()};
        for (int column = 2; column <= ColumnCount(); ++column)
            if (ColumnAttributes[column].类型 == ColumnType::数字) {
                all.push_back(PageTexts(column));
                all.push_back(bookTexts(column));
                all.push_back({ColumnAttributes[column].Total.toText()});
            }
        return all;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int category = c.page == 2 ? Fixture::SalesCategory : Fixture::DailyCategory;
        for (const auto& [column, formula] : c.formulas)
            TheBookDatabase().Execute("UPDATE 类别属性 SET 公式=? WHERE 类别ID=? AND 栏目名=?",
                                      {formula, category, column});
        for (const std::string& statement : c.inLine)
            TheBookDatabase().Execute(statement);
        显示页内容(c.page); // its columns read with the formulas above
        const auto before = amounts();
        EXPECT_TRUE(Run(c.fill).empty());
        const auto expectFilled = [&] {
            for (const auto& [column, texts] : c.columns) {
                EXPECT_EQ(PageTexts(column), texts) << ColumnAttributes[column].栏目名;
                EXPECT_EQ(bookTexts(column), texts) << ColumnAttributes[column].栏目名;
            }
            if (!c.balances.empty()) {
                EXPECT_EQ(balanceTexts(), c.balances);
            }
            EXPECT_EQ(StaleTotals(), std::vector<std::string>{});
        };
        expectFilled();
        const auto filled = amounts();
        Menu("工具恢复");
        EXPECT_EQ(amounts(), before);
        Menu("工具重做");
        expectFilled();
        EXPECT_EQ(amounts(), filled);
        Menu("工具恢复"); // the fixture's entries for the next case
    }
}

TEST_F(BatchFillWindowTest, AColumnGoneOrABookFailureChangesNothing)
{
    // The page changed under the open window: its column is no longer fillable.
    Form25* form = OpenFill(kIncome);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Label2->text(), QStringLiteral("栏目：收入"));
    PageEntries[1].Selected = FlagTrue;
    ColumnAttributes[kIncome].类型 = "余额";
    const PageAndBook before = State();
    QTest::mouseClick(form->Command1, Qt::LeftButton, {}, form->Command1->rect().center());
    EXPECT_EQ(ShownTexts(),
              std::vector<std::string>{"这个栏目已经不在当前页中，或者不能批量填写，\r\n\r\n请重新在栏目上点【批量填写】"});
    EXPECT_TRUE(State() == before);
    ColumnAttributes[kIncome].类型 = "数字";
    form->close();

    TheBookDatabase().RunSql("CREATE TRIGGER 失败 BEFORE UPDATE ON \"1\" WHEN OLD.ID = 9 "
                             "BEGIN SELECT RAISE(ABORT, '磁盘已满'); END");
    const PageAndBook unchanged = State();
    ClearRecordedErrorReports();
    EXPECT_TRUE(Run({kIncome, {1, 2, 7}, "1"}).empty());
    EXPECT_TRUE(State() == unchanged);
    ASSERT_EQ(RecordedErrorReports().size(), 1u);
    EXPECT_EQ(RecordedErrorReports()[0].context.place, "Form25.Command1_Click");
}

// Another computer swaps 收入 and 支出 while the window is open on 收入; the
// sync tick reads the page's columns again, so 支出 now stands where 收入 was.
// The fill is refused as for a column gone, and nothing is written into 支出.
TEST_F(BatchFillWindowTest, AFillAfterItsColumnMovedElsewhereWritesNothing)
{
    PageEntries[1].Selected = FlagTrue;
    QPointer<Form25> form = OpenFill(kIncome);
    ASSERT_FALSE(form.isNull());
    ASSERT_EQ(form->Label2->text(), QStringLiteral("栏目：收入"));
    TheBookDatabase().RunSql("UPDATE 类别属性 SET 栏目位置 = CASE 栏目名 WHEN '收入' THEN 7 ELSE 6 END "
                             "WHERE 类别ID=1 AND 栏目名 IN ('收入','支出')");
    RaiseColumnMark(Fixture::DailyCategory);
    SyncTickCount = std::max(SyncTickCount, 4);
    SyncTick();
    ASSERT_EQ(ColumnAttributes[kIncome].栏目名, "支出");
    ForgetShown();
    const std::vector<std::string> daily = BookRows("1");
    form->Text1[0]->setText("5");
    QTest::mouseClick(form->Command1, Qt::LeftButton, {}, form->Command1->rect().center());
    EXPECT_EQ(ShownTexts(),
              std::vector<std::string>{"这个栏目已经不在当前页中，或者不能批量填写，\r\n\r\n请重新在栏目上点【批量填写】"});
    EXPECT_EQ(BookRows("1"), daily);
    if (form)
        form->close();
}

// As the category manager of another computer deletes the daily category: whole.
void DeleteDailyCategoryElsewhere()
{
    TheBookDatabase().RunSql("DELETE FROM 类别属性 WHERE 类别ID=1");
    TheBookDatabase().RunSql("DELETE FROM 类别 WHERE ID=1");
    TheBookDatabase().RunSql("DROP TABLE \"1\"");
}

// The window fills a column of the category the page showed when it opened:
// another page of that category keeps it; a page of another category, or the
// sync tick finding the category deleted elsewhere, closes it.
TEST_F(BatchFillWindowTest, ClosesWhenThePageLeavesItsCategory)
{
    const struct {
        const char* name;
        std::function<void()> leave;
        bool stays;
    } cases[] = {
        {"another page of the same category", [] { 显示页内容(1); }, true},
        {"a page of another category", [] { 显示页内容(2); }, false},
        {"the category deleted elsewhere, found by the sync tick", [] {
             DeleteDailyCategoryElsewhere();
             SyncTickCount = std::max(SyncTickCount, 4);
             SyncTick();
         }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        显示页内容(0);
        QPointer<Form25> form = OpenFill(kIncome);
        ASSERT_FALSE(form.isNull());
        c.leave();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(!form.isNull() && form->isVisible(), c.stays);
        if (form)
            form->close();
    }
}

// The category deleted on another computer while the window is open: its
// fill is refused and told, the page goes on in the book's other category,
// and the window closes with nothing written there.
TEST_F(BatchFillWindowTest, AFillOfACategoryDeletedElsewhereIsToldAndClosesTheWindow)
{
    PageEntries[1].Selected = FlagTrue;
    QPointer<Form25> form = OpenFill(kIncome);
    ASSERT_FALSE(form.isNull());
    DeleteDailyCategoryElsewhere();
    const std::vector<std::string> sales = BookRows("2");
    form->Text1[0]->setText("5");
    QTest::mouseClick(form->Command1, Qt::LeftButton, {}, form->Command1->rect().center());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull() || !form->isVisible());
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{CategoryDeletedWriteText});
    EXPECT_EQ(CurrentCategoryId, Fixture::SalesCategory);
    EXPECT_EQ(BookRows("2"), sales);
}

} // namespace
