// New entries: the copy rules of their first cells, the row they get in the
// book, their undo step, the guest refusal and a book that refuses the row.
#include "EditablePage.h"
#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "core/RoleToken.h"
#include "core/ValText.h"
#include "core/storage/Recordset.h"
#include "pages/CustomerPage.h"
#include "pages/NewEntry.h"
#include "pages/PageState.h"
#include "pages/UndoRedo.h"
#include "pages/WriteFailure.h"

#include <gtest/gtest.h>

namespace {

using namespace DailyColumn;

// Columns of a category for the copy rules: [2] date, [3] text, [4] number
// 抄袭 0, [5] number 抄袭 1, [6] number 抄袭 3, [7] customer 抄袭 0,
// [8] customer 抄袭 1, [9] goods 抄袭 1, [10] text 抄袭 2.
std::vector<ColumnRecord> CopyColumns()
{
    auto column = [](const char* type, int copy) {
        ColumnRecord c;
        c.类型 = type;
        c.抄袭 = copy;
        return c;
    };
    return {ColumnRecord{},        column("序号", 0),   column("日期", 0), column("文本", 0), column("数字", 0),
            column("数字", 1),     column("数字", 3),   column("客户", 0), column("客户", 1), column("物品", 1),
            column("文本", 2)};
}

std::vector<std::string> Cells(const EntryRecord& entry)
{
    std::vector<std::string> cells;
    for (int i = 2; i <= 10; ++i)
        cells.push_back(entry.Cells[i]);
    return cells;
}

TEST(NewEntryCells, CopyRules)
{
    const QDate today(2024, 3, 9);
    EntryRecord previous;
    const std::vector<std::string> before = {"2024-01-01", "旧摘要", "5", "7.5", "10", "2", "0", "3", "抄来"};
    for (int i = 2; i <= 10; ++i)
        previous.Cells[i] = before[static_cast<std::size_t>(i - 2)];

    struct Case {
        const char* name;
        const EntryRecord* previous;
        bool copyPrevious;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"first entry of a page", nullptr, false, {"2024-03-09", "", "", "", "", "8", "8", "", ""}},
        {"first entry, copy switch on", nullptr, true, {"2024-03-09", "", "", "", "", "8", "8", "", ""}},
        {"later entry", &previous, false, {"2024-03-09", "", "", "7.5", "12", "2", "8", "3", "抄来"}},
        {"later entry, copy switch on", &previous, true, {"2024-01-01", "旧摘要", "5", "7.5", "10", "2", "8", "3", "抄来"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntryRecord entry;
        FillNewEntryCells(entry, c.previous, CopyColumns(), c.copyPrevious, 8, today);
        EXPECT_EQ(Cells(entry), c.expected);
    }
}

TEST(NewEntryCells, ACountPastTheTopOfTheMoneyRangeKeepsThePreviousNumber)
{
    EntryRecord previous;
    previous.Cells[5] = "922337203685477";
    previous.Cells[6] = "922337203685477";
    EntryRecord entry;
    FillNewEntryCells(entry, &previous, CopyColumns(), false, 0, QDate(2024, 3, 9));
    EXPECT_EQ(entry.Cells[5], "922337203685477"); // 抄袭 1 copies
    EXPECT_EQ(entry.Cells[6], "922337203685477"); // 抄袭 3 would count past the top

    previous.Cells[6] = "922337203685475";
    FillNewEntryCells(entry, &previous, CopyColumns(), false, 0, QDate(2024, 3, 9));
    EXPECT_EQ(entry.Cells[6], "922337203685477"); // up to the top it still counts
}

class NewEntryTest : public EditablePageTest {};

TEST_F(NewEntryTest, NewEntryIsStoredBalancedAndUndoable)
{
    CurrentCustomerId = 2;
    const Currency lastBalance = PageEntries.back().Balance;
    ASSERT_TRUE(新增一条帐目());

    ASSERT_EQ(EntryCount(), 8);
    const EntryRecord& entry = PageEntries[8];
    EXPECT_GT(entry.ID, 9);
    EXPECT_EQ(entry.Cells[日期], "2024-01-13");
    EXPECT_EQ(entry.Cells[客户], PageEntries[7].Cells[客户]); // a later entry copies the customer above
    EXPECT_EQ(entry.操作员, Fixture::President);
    EXPECT_EQ(entry.修改时间, "2024-01-13 12:00:00");
    EXPECT_EQ(entry.EditableFlag, FlagTrue);
    EXPECT_EQ(entry.Balance, lastBalance);
    EXPECT_TRUE(ChangedFlag);
    ExpectDerivedNumbersConsistent();
    ASSERT_EQ(UndoCount, 1);
    EXPECT_EQ(UndoOperationList[1], "插入：在8处插入一条,8,1|");
    EXPECT_EQ(UndoStore[1].ID, entry.ID);
    EXPECT_EQ(port.undoTip, "{撤消}插入：在8处插入一条,还有1次");

    const int id = entry.ID;
    BookRow stored = ReadBookRow(Fixture::DailyCategory, id);
    EXPECT_EQ(stored.at("状态").ToInteger(), 0);
    EXPECT_EQ(stored.at("日期").StoredText(), "2024-01-13 00:00:00");
    EXPECT_EQ(stored.at("摘要").ToText(), " ");
    EXPECT_EQ(stored.at("收入").ToCurrency(), Currency());
    EXPECT_EQ(stored.at("操作员").ToInteger(), Fixture::President);
    EXPECT_EQ(PageEntries[8].Cells[摘要], " "); // the page shows the blank the book holds

    撤消操作();
    EXPECT_EQ(EntryCount(), 7);
    EXPECT_EQ(ReadBookRow(Fixture::DailyCategory, id).at("状态").ToInteger(), 200);
    重做操作();
    ASSERT_EQ(EntryCount(), 8);
    EXPECT_EQ(PageEntries[8].ID, id);
    EXPECT_EQ(ReadBookRow(Fixture::DailyCategory, id).at("状态").ToInteger(), 0);
    ExpectDerivedNumbersConsistent();
}

TEST_F(NewEntryTest, FirstEntryOfAnEmptyPageTakesThePageCustomer)
{
    Reload("摘要：＝没有这样的摘要");
    ASSERT_EQ(EntryCount(), 0);
    CurrentCustomerId = 2; // 李四商行 of 日常收支
    ColumnAttributes[收入].抄袭 = 2;
    ASSERT_TRUE(新增一条帐目());
    EXPECT_EQ(PageEntries[1].Cells[客户], "2");
    EXPECT_EQ(PageEntries[1].Cells[收入], "0"); // nothing to count on from: the 0 an empty cell stores
    EXPECT_EQ(ReadBookRow(Fixture::DailyCategory, PageEntries[1].ID).at("客户").ToInteger(), 2);

    // The next one counts up by one from the previous number.
    Commit(收入, 1, "41");
    ASSERT_TRUE(新增一条帐目());
    EXPECT_EQ(PageEntries[2].Cells[收入], "42");
    EXPECT_EQ(ReadBookRow(Fixture::DailyCategory, PageEntries[2].ID).at("收入").ToCurrency(), MoneyOf("42"));
    EXPECT_EQ(ColumnAttributes[收入].Total, MoneyOf("83"));
}

// The loader makes the customer of every cell it reads current: a customer's
// page holding none of its entries, read again after another page, still
// gives a new entry its own customer, not the last one read elsewhere.
TEST_F(NewEntryTest, AnEmptyCustomersPageReadAgainGivesItsOwnCustomer)
{
    BookDatabase& db = TheBookDatabase();
    db.Execute("INSERT INTO 客户 (名称,编号,类别ID) VALUES (?,?,?)", {"赵六", 3001, Fixture::DailyCategory});
    Recordset added = db.OpenRecordset("select ID from 客户 where 名称=?", {"赵六"});
    const int id = static_cast<int>(added.Field("ID").ToInteger());
    added.Close();
    CurrentCustomerId = id;
    CurrentCustomerName = "赵六";
    CustomerDateRange.clear();
    打开客户();
    ASSERT_EQ(EntryCount(), 0);
    const std::string customersPage = CurrentFilter;
    Reload(); // every entry: their customers are read
    ASSERT_NE(CurrentCustomerId, id);
    Reload(customersPage);
    ASSERT_EQ(EntryCount(), 0);
    ASSERT_TRUE(新增一条帐目());
    EXPECT_EQ(PageEntries[1].Cells[客户], std::to_string(id));
    EXPECT_EQ(ReadBookRow(Fixture::DailyCategory, PageEntries[1].ID).at("客户").ToInteger(), id);
}

TEST_F(NewEntryTest, SixthEntryBringsTheScrollBar)
{
    Reload("摘要：＝没有这样的摘要");
    for (int n = 1; n <= 6; ++n) {
        ASSERT_TRUE(新增一条帐目());
        EXPECT_EQ(port.scrollVisible, n >= 6) << n << " entries";
        EXPECT_EQ(port.scrollMaximum, n - 1);
    }
    EXPECT_EQ(LiveBookIds(Fixture::DailyCategory).size(), 7u + 6u);
}

TEST_F(NewEntryTest, GuestIsRefusedAndNothingIsAdded)
{
    RoleToken = MakeRoleToken("客人", "654321");
    const int rows = RowCount(Fixture::DailyCategory);
    EXPECT_FALSE(新增一条帐目());
    EXPECT_EQ(port.refusals, std::vector<std::string>{"抱歉，你是【客人】身份的用户，不能修改帐目。"});
    EXPECT_FALSE(port.allowModification);
    EXPECT_TRUE(port.lockedButton);
    EXPECT_EQ(EntryCount(), 7);
    EXPECT_EQ(UndoCount, 0);
    EXPECT_EQ(RowCount(Fixture::DailyCategory), rows);

    // A token that holds no role is refused like a guest; staff may add entries.
    RoleToken.clear();
    EXPECT_FALSE(新增一条帐目());
    EXPECT_EQ(EntryCount(), 7);
    RoleToken = MakeRoleToken("员工", "111111");
    EXPECT_TRUE(新增一条帐目());
    EXPECT_EQ(RowCount(Fixture::DailyCategory), rows + 1);
}

TEST_F(NewEntryTest, RefusedRowLeavesNoEntryOnThePage)
{
    PageEntries[7].Cells[收入] = "5";
    ColumnAttributes[收入].抄袭 = 1;
    const Currency total = ColumnAttributes[收入].Total;
    const int rows = RowCount(Fixture::DailyCategory);
    {
        LockedBook lock(book.path());
        EXPECT_FALSE(新增一条帐目());
    }
    // The book was busy: told in plain words, not with an error report.
    EXPECT_TRUE(RecordedErrorReports().empty());
    EXPECT_EQ(messages->ShownTexts(), std::vector<std::string>{BookBusyText});
    EXPECT_EQ(EntryCount(), 7);
    EXPECT_EQ(ColumnAttributes[收入].Total, total);
    EXPECT_EQ(UndoCount, 0);
    EXPECT_EQ(RowCount(Fixture::DailyCategory), rows);
}

// A new entry's formula cells follow the cells it starts with, as a pasted
// entry's do, whether the formula column copies (抄袭 1), counts on (2) or
// starts empty (0); the page and the book hold the same.
TEST_F(NewEntryTest, CopiedCellsGiveTheFormulaCellsTheirResult)
{
    // 差额 = [6]-[7]: 收入 counts on by one from 5, 支出 copies 2; a copied
    // 差额 would be the 3 of the entry above.
    Commit(收入, 7, "5");
    Commit(支出, 7, "2");
    ASSERT_EQ(PageEntries[7].Cells[差额], "3");
    ColumnAttributes[收入].抄袭 = 2;
    ColumnAttributes[支出].抄袭 = 1;
    for (const int copy : {0, 1, 2}) {
        SCOPED_TRACE(copy);
        ColumnAttributes[差额].抄袭 = copy;
        ASSERT_TRUE(新增一条帐目());
        const EntryRecord& entry = PageEntries[static_cast<std::size_t>(EntryCount())];
        const Currency income = CellNumber(entry.Cells[收入]);
        EXPECT_EQ(entry.Cells[支出], "2");
        EXPECT_EQ(CellNumber(entry.Cells[差额]), income - MoneyOf("2"));
        const BookRow stored = ReadBookRow(Fixture::DailyCategory, entry.ID);
        EXPECT_EQ(stored.at("收入").ToCurrency(), income);
        EXPECT_EQ(stored.at("差额").ToCurrency(), income - MoneyOf("2"));
        ExpectDerivedNumbersConsistent();
    }
    EXPECT_EQ(PageEntries[EntryCount()].Cells[收入], "8");
}

// A copied number counted on past what a number cell takes is refused by the
// column's check, told by name, and no entry is added.
TEST_F(NewEntryTest, ACopyCountedPastTheRangeOfACellIsToldAndNothingAdded)
{
    PageEntries[7].Cells[收入] = "999999999999";
    ColumnAttributes[收入].抄袭 = 2;
    const Currency total = ColumnAttributes[收入].Total;
    const int rows = RowCount(Fixture::DailyCategory);
    EXPECT_FALSE(新增一条帐目());
    ASSERT_EQ(messages->ShownTexts().size(), 1u);
    EXPECT_NE(messages->ShownTexts()[0].find("［收入］：“1000000000000”超出了数字的范围（±999,999,999,999）"),
              std::string::npos)
        << messages->ShownTexts()[0];
    EXPECT_TRUE(RecordedErrorReports().empty());
    EXPECT_EQ(EntryCount(), 7);
    EXPECT_EQ(ColumnAttributes[收入].Total, total);
    EXPECT_EQ(UndoCount, 0);
    EXPECT_EQ(RowCount(Fixture::DailyCategory), rows);

    // Up to the top it still counts.
    PageEntries[7].Cells[收入] = "999999999998";
    ASSERT_TRUE(新增一条帐目());
    EXPECT_EQ(ReadBookRow(Fixture::DailyCategory, PageEntries[8].ID).at("收入").ToCurrency(),
              Currency::fromInteger(999'999'999'999));
}

} // namespace
