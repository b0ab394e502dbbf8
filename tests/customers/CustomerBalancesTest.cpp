// The statistics run of the customer manager: each listed customer's balance
// from its category's formula, the total, 停止 and closing during a run, and
// the printing of the list with its balances.
#include "CustomerManagerFixture.h"

#include "books/ListPrintAdapter.h"
#include "controls/Command.h"
#include "core_dialogs/DialogDriver.h"
#include "controls/ProgressBar.h"
#include "controls/VList.h"
#include "core/AmountText.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/Recordset.h"
#include "core/storage/Transaction.h"
#include "customers/CustomerBalances.h"
#include "pages/CustomerPage.h"
#include "pages/PageState.h"
#include "support/RecordingListPrint.h"
#include "support/SimpleCategory.h"

#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace {


// Adds categories, customers and entries to the test book and reads balances in two ways:
// CustomerBalance for one customer directly, or the manager's list after a statistics run.
class CustomerBalanceTest : public CustomerManagerTest {
protected:
    // A category 客户 / 收入 / 支出 / 余额 "[4]-[5]" (or `formula`) and its ID.
    int AddLedger(const std::string& name, const std::string& formula = "[4]-[5]",
                  std::vector<BookSchema::EntryColumn> columns = {{"序号", "序号"}, {"日期", "日期"}, {"客户", "客户"},
                                                                  {"收入", "数字"}, {"支出", "数字"}, {"余额", "余额"}})
    {
        return AddSimpleCategory(TheBookDatabase(), name, columns, 10, formula);
    }
    // Numbers the customers 501, 502 and so on within a test. The ID must be read right after the
    // insert, before another insert replaces the last row ID.
    int AddCustomer(const std::string& name, int category)
    {
        TheBookDatabase().Execute("insert into 客户 (名称,编号,类别ID) values (?,?,?)",
                                  {FieldValue(name), FieldValue(500 + ++customers), FieldValue(category)});
        return int(TheBookDatabase().LastInsertRowId());
    }
    // The entry table is named after the category's ID. Both amounts must be parsable, since the
    // results are dereferenced unchecked, and the category needs the columns 客户, 收入 and 支出.
    static void AddEntry(int category, int customer, int status, const char* income, const char* spending)
    {
        TheBookDatabase().Execute("insert into [" + std::to_string(category) +
                                      "] (状态,客户,收入,支出) values (?,?,?,?)",
                                  {FieldValue(status), FieldValue(customer), FieldValue(*Currency::parse(income)),
                                   FieldValue(*Currency::parse(spending))});
    }
    // The manager listing the category `name`.
    std::unique_ptr<Form4> ManagerOn(const std::string& name)
    {
        // A name that is not in the list leaves the manager on the category it opened with.
        auto manager = OpenManager();
        for (int i = 0; i < manager->VList1()->ListCount(); ++i)
            if (manager->VList1()->List(i).toStdString() == name)
                manager->VList1()->SetListIndex(i);
        return manager;
    }
    // List columns count from 0, so the balance is column 8 here but cell 9 in the printed
    // entries, which count from 1.
    static std::string BalanceOf(Form4& manager, const std::string& name)
    {
        return manager.ListView1()->L_列表(RowNamed(*manager.ListView1(), name), 8);
    }
    int customers = 0;
};

TEST_F(CustomerBalanceTest, StatusesBelow200CountAndAmountsAreGrouped)
{
    const int ledger = AddLedger("往来");
    const int a = AddCustomer("甲", ledger), b = AddCustomer("乙", ledger), c = AddCustomer("丙", ledger);
    AddCustomer("无帐", ledger);
    struct Row {
        int customer, status;
        const char* income;
        const char* spending;
    };
    // 甲 has 1000000 - 0.1 + 234567.991 = 1234567.891, as the 99 with status 200 is left out. 乙
    // keeps only -1234.5, and 丙 has nothing below 200, so its balance is zero just like that of
    // 无帐, which has no entries.
    const Row rows[] = {
        {a, 0, "1000000", "0.1"}, {a, 1, "234567.991", "0"}, {a, 3, "0", "0"}, {a, 200, "99", "0"},
        {b, 0, "0", "1234.5"},    {b, 203, "5000", "0"},     {c, 201, "1", "0"},
    };
    Currency expectedA, total;
    for (const Row& r : rows) {
        AddEntry(ledger, r.customer, r.status, r.income, r.spending);
        if (r.status < 200) {
            const Currency amount = *Currency::parse(r.income) - *Currency::parse(r.spending);
            total += amount;
            if (r.customer == a)
                expectedA += amount;
        }
    }
    EXPECT_EQ(CustomerBalance(a), expectedA);
    auto manager = ManagerOn("往来");
    ClickOn(manager->Command5(7)); // 统计
    EXPECT_EQ(BalanceOf(*manager, "甲"), "1,234,567.89");
    EXPECT_EQ(BalanceOf(*manager, "乙"), "-1,234.50");
    EXPECT_EQ(BalanceOf(*manager, "丙"), "0.00");
    EXPECT_EQ(BalanceOf(*manager, "无帐"), "0.00");
    // The total keeps the decimals the list does not show: 1234567.891 - 1234.5 = 1233333.391.
    EXPECT_EQ(Form4::LastTotalBalance(), total);
    EXPECT_FALSE(manager->进度条1()->isVisible());
    EXPECT_TRUE(manager->Command5(0)->Enabled());
    EXPECT_FALSE(manager->Command5(1)->Enabled()); // no row selected
    ClickRow(*manager->ListView1(), 0);
    EXPECT_NE(manager->Text1()->text().toStdString().find("上次统计出总余额：" + GroupedAmountText(total)),
              std::string::npos);
    // Nothing of the book changed.
    EXPECT_EQ(BookTexts("select 余额 from 客户 where ID=" + std::to_string(a), "余额"),
              (std::vector<std::string>{""}));
}

TEST_F(CustomerBalanceTest, EntriesAreSummedAtFullPrecisionAndRoundedOnce)
{
    struct Case {
        const char* category;
        const char* formula;
        int entries;
        const char* income;
        const char* spending;
        std::optional<Currency> balance; // nullopt: it cannot be worked out
    };
    // Rounding each entry to four decimals would show up here: 300 times 0.3333 is 99.99 instead
    // of 100, and 7 times 0.2143 is 1.5001 instead of 1.5. The third case is 3 times (-1.25 + 2 *
    // 0.5) = -0.75. Division by zero and an incomplete formula give no value, which
    // CustomerBalance keeps apart from a balance of zero.
    const Case cases[] = {
        {"三分之一", "[4]/3", 300, "1", "0", *Currency::parse("100")},
        {"连乘", "([4]-[5])*1.5/7", 7, "2", "1", *Currency::parse("1.5")},
        {"负号", "-[4]+(2*[5])", 3, "1.25", "0.5", *Currency::parse("-0.75")},
        {"除以零", "[4]/[5]", 2, "1", "0", std::nullopt},
        {"不成式", "[4]*", 1, "1", "0", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        const int ledger = AddLedger(c.category, c.formula);
        const int customer = AddCustomer(std::string("户") + c.category, ledger);
        // One transaction covers all the inserts of a case, up to 300, and is committed before the
        // balance is asked for.
        Transaction adding;
        for (int i = 0; i < c.entries; ++i)
            AddEntry(ledger, customer, 0, c.income, c.spending);
        adding.Commit();
        EXPECT_EQ(CustomerBalance(customer), c.balance);
    }
    auto manager = ManagerOn("三分之一");
    ClickOn(manager->Command5(7)); // 统计
    EXPECT_EQ(BalanceOf(*manager, "户三分之一"), "100.00");
    // The list holds just this category, so the total equals its one customer's balance.
    EXPECT_EQ(Form4::LastTotalBalance(), *Currency::parse("100"));
}

// A negative value under a sign: the customer's page and the manager's sum
// read the formula alike and store and list the same balance.
TEST_F(CustomerBalanceTest, ThePageAndTheManagerGiveOneBalanceForANegativeValue)
{
    // Income is 0 and spending -50 throughout, so a minus before [5] meets a value that has its
    // own sign. In the last formula -50 * -(-50) / 10 is -250, and subtracting that from 0 gives
    // 250.
    const struct {
        const char* formula;
        const char* spending;
        const char* balance;
    } cases[] = {
        {"-[5]+[4]", "-50", "50"},
        {"[4]+-[5]", "-50", "50"},
        {"-([5])*2+[4]", "-50", "100"},
        {"[4]-[5]*-[5]/10", "-50", "250"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        const std::string name = std::string("负") + c.formula;
        const int ledger = AddLedger(name, c.formula);
        const int customer = AddCustomer(name, ledger);
        AddEntry(ledger, customer, 0, "0", c.spending);
        // 打开客户 takes no arguments, so the category and customer to open must be in these globals
        // before the call.
        CurrentCategoryId = ledger;
        CurrentCategoryName = name;
        CurrentCustomerId = customer;
        CurrentCustomerName = name;
        CustomerDateRange.clear();
        打开客户();
        // Entries count from 1. With a single entry, its running balance is the customer's whole
        // balance.
        EXPECT_EQ(PageEntries[1].Balance, *Currency::parse(c.balance));
        // Opening the page writes the balance to the customer's record, unlike the statistics run,
        // which leaves the book as it was.
        Recordset stored = TheBookDatabase().OpenRecordset("select 余额 from 客户 where ID=?", {FieldValue(customer)});
        EXPECT_EQ(stored.Field("余额").ToCurrency(), *Currency::parse(c.balance));
        stored.Close();
        EXPECT_EQ(CustomerBalance(customer), *Currency::parse(c.balance));
    }
    EXPECT_TRUE(reports.empty());
}

TEST_F(CustomerBalanceTest, ABalanceThatCannotBeWorkedOutIsZeroAndTheRunGoesOn)
{
    struct Case {
        const char* category;
        std::string formula;
        std::vector<BookSchema::EntryColumn> columns;
    };
    const std::vector<BookSchema::EntryColumn> ledger = {{"序号", "序号"}, {"客户", "客户"}, {"收入", "数字"},
                                                         {"余额", "余额"}};
    // Each of the first four fails for its own reason: [9] lies beyond the four columns, [1]
    // refers to the 序号 column, one category has no 余额 column and one has no 客户 column. The last
    // shows that the run still reaches good customers: [0] adds nothing and [3] is the income,
    // giving 12.50.
    const Case cases[] = {
        {"坏引用", "[3]+[9]", ledger},
        {"引序号", "[1]+[3]", ledger},
        {"无余额", "", {{"序号", "序号"}, {"客户", "客户"}, {"收入", "数字"}}},
        {"无客户", "[2]", {{"序号", "序号"}, {"收入", "数字"}, {"余额", "余额"}}},
        {"好的", "[0]+[3]", ledger},
    };
    for (const Case& c : cases) {
        const int category = AddLedger(c.category, c.formula, c.columns);
        const int customer = AddCustomer(std::string("客户") + c.category, category);
        // The table of 无客户 has no 客户 column, so this insert could not work there.
        if (std::string(c.category) != "无客户")
            TheBookDatabase().Execute("insert into [" + std::to_string(category) + "] (状态,客户,收入) values (0,?,?)",
                                      {FieldValue(customer), FieldValue(*Currency::parse("12.5"))});
    }
    // Lists the customers of all categories together, so failing and good ones share a single run,
    // along with the fixture's own.
    auto manager = ManagerOn("所有类别");
    ClickOn(manager->Command5(7));
    for (const char* failing : {"坏引用", "引序号", "无余额", "无客户"})
        EXPECT_EQ(BalanceOf(*manager, std::string("客户") + failing), "0.00") << failing;
    EXPECT_EQ(BalanceOf(*manager, "客户好的"), "12.50");
    // 1000 + 50 (voided) - 800 + 0.0001 - 9999.9999; the deleted entry does not count.
    EXPECT_EQ(BalanceOf(*manager, "张三公司"), "-9,750.00");
    EXPECT_TRUE(reports.empty());
}

// Twelve customers with a balance of 1 each make the stopping point readable: rows 0 to 5 are
// filled, the rest stay empty, and the total is 6.
TEST_F(CustomerBalanceTest, StopAndClosingEndTheRunAtTheNextFifthRow)
{
    const int ledger = AddLedger("多户");
    for (int i = 0; i < 12; ++i)
        AddEntry(ledger, AddCustomer("户" + std::to_string(100 + i), ledger), 0, "1", "0");
    for (bool closing : {false, true}) {
        auto manager = ManagerOn("多户");
        ListView& list = *manager->ListView1();
        ASSERT_EQ(list.列表个数(), 12);
        QTimer act;
        act.setInterval(0);
        // The timer fires only when the run lets events through, and it does nothing until the
        // progress has reached 5.
        QObject::connect(&act, &QTimer::timeout, [&] {
            if (manager->进度条1()->值() < 5)
                return;
            // Stopped before acting, because the delayed click below processes events itself and
            // would otherwise enter this handler again.
            act.stop();
            if (closing)
                manager->reject(); // as closing the book closes it
            else
                // 停止; apart in time from the click on 统计, which QTest would otherwise pair into a double click
                QTest::mouseClick(manager->Command2(), Qt::LeftButton, {}, manager->Command2()->rect().center(), 500);
        });
        act.start();
        bool finished = false;
        QObject::connect(manager.get(), &QDialog::finished, [&] { finished = true; });
        ClickOn(manager->Command5(7));
        EXPECT_EQ(manager->BalanceRow(), 5) << closing;
        for (int r = 0; r < 12; ++r)
            EXPECT_EQ(list.L_列表(r, 8), r <= 5 ? "1.00" : "") << r;
        // An ended run keeps the sum of the rows done so far as the last total.
        EXPECT_EQ(Form4::LastTotalBalance(), *Currency::parse("6"));
        EXPECT_EQ(finished, closing);
        // isVisibleTo is asked because every child of a closed manager is invisible; this shows
        // that the progress bar itself was hidden.
        EXPECT_FALSE(manager->进度条1()->isVisibleTo(manager.get()));
    }
}

TEST_F(CustomerBalanceTest, PrintingHandsTheListWithItsBalancesAndPutsEverythingBack)
{
    RecordingListPrint print;
    // The port now refers to a local object, so the previous one is kept and put back at the end.
    ListPrintPort* previous = SetListPrintPort(&print);
    print.SetHeaderCaption("页的标题");
    // Copies taken before printing, to compare with the page's entries and columns afterwards.
    const std::vector<EntryRecord> pageEntries = PageEntries;
    const std::vector<ColumnRecord> pageColumns = ColumnAttributes;
    // Gives one address a line break, which must be gone from the printed cells checked below.
    TheBookDatabase().Execute("update 客户 set 地址=? where ID=1", {FieldValue("北京\r\n朝阳")});

    auto manager = OpenManager();
    ListView& list = *manager->ListView1();
    // The width of list column 0 reaches the print as column 1, where 100 becomes a 显示字数 of 16.
    list.Set_I_列表头宽度(0, 100);
    ClickOn(manager->Command5(7));
    ClickOn(manager->Command5(5)); // 打印
    ASSERT_EQ(print.shown, 1);
    EXPECT_EQ(print.captionWhileShown, "客户列表");
    // Index 0 is not a list column; the nine columns follow from index 1. The entries are laid out
    // the same way, so a size of 3 means two customers.
    ASSERT_EQ(print.columns.size(), 10u);
    // Only the balance goes over as a number, with two decimals; the other eight columns are text.
    for (int c = 1; c <= 9; ++c) {
        EXPECT_EQ(print.columns[std::size_t(c)].类型, c == 9 ? "数字" : "文本") << c;
        EXPECT_EQ(print.columns[std::size_t(c)].小数点, c == 9 ? 2 : 0) << c;
    }
    EXPECT_EQ(print.columns[1].显示字数, 16);
    EXPECT_EQ(print.columns[1].栏目名, " 客户名 ");
    ASSERT_EQ(print.entries.size(), 3u);
    // List rows count from 0 and printed entries from 1, hence the added 1.
    const EntryRecord& first = print.entries[std::size_t(RowNamed(list, "张三公司") + 1)];
    // The balance the list shows, handed over as a plain number.
    EXPECT_EQ(list.L_列表(RowNamed(list, "张三公司"), 8), "-9,750.00");
    EXPECT_EQ(first.Cells[9], "-9750.00");
    for (std::size_t r = 1; r < print.entries.size(); ++r)
        for (int c = 1; c <= 9; ++c)
            EXPECT_EQ(print.entries[r].Cells[c].find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(print.HeaderCaption(), "页的标题");
    EXPECT_EQ(PageEntries, pageEntries);
    EXPECT_EQ(ColumnAttributes, pageColumns);
    SetListPrintPort(previous);
}

} // namespace
