// The field rules of a row write and 直接保存帐目: what each column type stores,
// what the page shows afterwards, and what a write the book refuses leaves.
#include "EditablePage.h"
#include "core/AppGlobals.h"
#include "core/DateText.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookError.h"
#include "core/ErrorReport.h"
#include "core/Gbk.h"
#include "pages/Balances.h"
#include "pages/PageState.h"
#include "pages/RowWrite.h"
#include "pages/WriteFailure.h"

#include <gtest/gtest.h>

namespace {

using namespace DailyColumn;

TEST(RowFields, StoredValuesByColumnType)
{
    ScopedClock clock(QDateTime(QDate(2024, 2, 10), QTime(8, 0)));
    auto column = [](const char* name, const char* type) {
        ColumnRecord c;
        c.栏目名 = name;
        c.类型 = type;
        return c;
    };
    const std::vector<ColumnRecord> columns = {
        {}, column("序号", "序号"), column("日期", "日期"), column("摘要", "文本"), column("金额", "数字"),
        column("客户", "客户"), column("物品", "物品"), column("余额", "余额"), column("操作员", "操作员")};

    struct Case {
        const char* date; const char* text; const char* amount; const char* customer; const char* goods;
        const char* shownDate; const char* shownText;
        FieldValue storedDate, storedText, storedAmount, storedCustomer, storedGoods;
    };
    const std::string longText(150, 'x');
    const std::string chinese = std::string(60, 'y') + "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十";
    const Case cases[] = {
        {"5", "", "", "", "", "2024-02-05", " ",
         FieldValue::StoredDateTime("2024-02-05 00:00:00"), FieldValue(" "), FieldValue(Currency()), FieldValue(0), FieldValue(0)},
        {"2024.3.1", "a", "12.34567", "3", "2.5", "2024-03-01", "a",
         FieldValue::StoredDateTime("2024-03-01 00:00:00"), FieldValue("a"), FieldValue(*Currency::parse("12.3457")), FieldValue(3), FieldValue(2)},
        {"30", "b", "-1,234", "7abc", "3.5", "2024-02-10", "b", // 30 February is no day: today, as stored
         FieldValue::StoredDateTime("2024-02-10 00:00:00"), FieldValue("b"), FieldValue(Currency::fromInteger(-1)), FieldValue(7), FieldValue(4)},
        {"", "c", " 2 5 ", "", "", "2024-02-10", "c",
         FieldValue::StoredDateTime("2024-02-10 00:00:00"), FieldValue("c"), FieldValue(Currency::fromInteger(25)), FieldValue(0), FieldValue(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        EntryRecord entry;
        entry.状态 = 3;
        entry.操作员 = 2;
        entry.修改时间 = "2024-02-09 07:06:05";
        entry.Cells[2] = c.date, entry.Cells[3] = c.text, entry.Cells[4] = c.amount;
        entry.Cells[5] = c.customer, entry.Cells[6] = c.goods;
        NormaliseCellsForWrite(entry, columns);
        EXPECT_EQ(entry.Cells[2], c.shownDate);
        EXPECT_EQ(entry.Cells[3], c.shownText);
        const std::vector<StoredField> fields = StoredRowFields(entry, columns);
        ASSERT_EQ(fields.size(), 8u);
        EXPECT_EQ(fields[0].name, "状态");
        EXPECT_EQ(fields[0].value, FieldValue(3));
        EXPECT_EQ(fields[1].value, FieldValue(2));
        EXPECT_EQ(fields[2].value, FieldValue::StoredDateTime("2024-02-09 07:06:05"));
        EXPECT_EQ(fields[3].value, c.storedDate);
        EXPECT_EQ(fields[4].value, c.storedText);
        EXPECT_EQ(fields[5].value, c.storedAmount);
        EXPECT_EQ(fields[6].value, c.storedCustomer);
        EXPECT_EQ(fields[7].value, c.storedGoods);
    }

    // A text beyond 200 GBK bytes is stored as its whole characters up to 200
    // bytes; the page keeps the full text.
    EntryRecord entry;
    entry.Cells[3] = chinese;
    NormaliseCellsForWrite(entry, columns);
    const std::string stored = StoredRowFields(entry, columns)[4].value.ToText();
    EXPECT_EQ(entry.Cells[3], chinese);
    EXPECT_EQ(GbkWidth(stored), 200);
    EXPECT_EQ(stored, GbkCut(chinese, 200));
    entry.Cells[3] = chinese + "x";
    EXPECT_EQ(GbkWidth(StoredRowFields(entry, columns)[4].value.ToText()), 200);
    // Only the beginning of a long text is measured: the cut is the same.
    std::string beyondThePlane = "a", ascii(200, 'b');
    for (int i = 0; i < 150; ++i)
        beyondThePlane += "𠀀"; // "??" in GBK, two UTF-16 units
    for (const std::string& text : {beyondThePlane, beyondThePlane.substr(0, 1 + 4 * 100), ascii, ascii + "c",
                                    ascii.substr(1) + "长", std::string(40000, 'd') + chinese}) {
        SCOPED_TRACE(text.size());
        const std::string expected = GbkWidth(text) <= 200 ? text : GbkCut(text, 200);
        EXPECT_EQ(StoredTextOf(text), expected);
        std::string cell = text;
        CutToTextField(cell);
        EXPECT_EQ(cell, expected);
    }

    // Numbers no field can hold fail the write.
    entry.Cells[4] = "1e20";
    EXPECT_THROW(StoredRowFields(entry, columns), BookError);
    entry.Cells[4] = "";
    entry.Cells[5] = "3000000000";
    EXPECT_THROW(StoredRowFields(entry, columns), BookError);
}

class RowWriteTest : public EditablePageTest {};

TEST_F(RowWriteTest, WholeEntryIsStoredAsItStands)
{
    UnprotectEntries();
    EntryRecord& entry = PageEntries[5];
    const EntryRecord shown = entry;
    entry.Cells[摘要] = std::string(120, 'z') + "房租房租房租房租房租房租房租房租房租房租房租房租房租房租房租房租房租房租房租房租房租房租";
    entry.Cells[日期] = "9";
    entry.Cells[物品] = "3";
    entry.状态 = 4;
    ASSERT_TRUE(直接保存帐目(5, shown, ColumnsOf({摘要, 日期, 物品})));
    EXPECT_TRUE(ChangedFlag);
    EXPECT_EQ(entry.Cells[日期], "2024-01-09");
    const BookRow stored = ReadBookRow(Fixture::DailyCategory, 5);
    EXPECT_EQ(stored.at("状态").ToInteger(), 4);
    EXPECT_EQ(stored.at("日期").StoredText(), "2024-01-09 00:00:00");
    EXPECT_EQ(stored.at("物品").ToInteger(), 3);
    EXPECT_EQ(stored.at("摘要").ToText(), GbkCut(entry.Cells[摘要], 200));
    EXPECT_EQ(stored.at("支出").ToCurrency(), MoneyOf("800"));
}

// A write stores the cells that changed and the formula cells that follow
// them: a cell it does not write stays as the book holds it, an empty date
// and an empty text among them (not today's date, not a blank).
TEST_F(RowWriteTest, CellsAWriteLeavesStayAsTheBookHoldsThem)
{
    UnprotectEntries();
    TheBookDatabase().Execute("update [1] set 日期=NULL, 摘要=NULL where ID=5");
    Reload();
    EntryRecord& entry = PageEntries[5];
    ASSERT_EQ(entry.ID, 5);
    ASSERT_EQ(entry.Cells[日期], "");
    ASSERT_EQ(entry.Cells[摘要], "");
    const EntryRecord shown = entry;
    entry.Cells[收入] = "70";
    ASSERT_TRUE(直接保存帐目(5, shown, ColumnsOf({收入})));
    EXPECT_EQ(entry.Cells[日期], "");
    EXPECT_EQ(entry.Cells[摘要], "");
    EXPECT_EQ(entry.Cells[差额], "-730");
    const BookRow stored = ReadBookRow(Fixture::DailyCategory, 5);
    EXPECT_TRUE(stored.at("日期").IsNull());
    EXPECT_TRUE(stored.at("摘要").IsNull());
    EXPECT_EQ(stored.at("收入").ToCurrency(), MoneyOf("70"));
    EXPECT_EQ(stored.at("差额").ToCurrency(), MoneyOf("-730"));

    // Written, the empty date is today, and the empty text one blank, as
    // the book stores them.
    const EntryRecord written = entry;
    entry.Cells[摘要] = "x";
    entry.Cells[日期] = "9";
    ASSERT_TRUE(直接保存帐目(5, written, ColumnsOf({摘要, 日期})));
    const EntryRecord again = entry;
    entry.Cells[摘要] = "";
    entry.Cells[日期] = "";
    ASSERT_TRUE(直接保存帐目(5, again, ColumnsOf({摘要, 日期})));
    EXPECT_EQ(entry.Cells[日期], DateText(Today()));
    EXPECT_EQ(entry.Cells[摘要], " ");
    EXPECT_EQ(ReadBookRow(Fixture::DailyCategory, 5).at("日期").StoredText(), DateText(Today()) + " 00:00:00");
    EXPECT_EQ(ReadBookRow(Fixture::DailyCategory, 5).at("摘要").ToText(), " ");
}

// Another computer holds the book beyond the busy timeout: the user is told
// in plain words (no error report) and the page reads the book's row back.
TEST_F(RowWriteTest, AWriteWhileTheBookIsBusyIsToldAndThePageReadsTheBookBack)
{
    const std::vector<EntryRecord> before(PageEntries.begin(), PageEntries.end());
    // What a command did to the page before asking for the write.
    const Currency old = PageEntries[4].Balance;
    const EntryRecord shown = PageEntries[4];
    PageEntries[4].Cells[收入] = "9999";
    ColumnAttributes[收入].Total += MoneyOf("6999");
    结算余额(4);
    余额改变(4, old);
    {
        LockedBook lock(book.path());
        EXPECT_FALSE(直接保存帐目(4, shown, ColumnsOf({收入})));
    }
    EXPECT_TRUE(RecordedErrorReports().empty());
    EXPECT_EQ(messages->ShownTexts(), std::vector<std::string>{BookBusyText});
    EXPECT_EQ(PageEntries[4].Cells[收入], "3000");
    for (int r = 1; r <= EntryCount(); ++r)
        EXPECT_EQ(PageEntries[r].Balance, before[r].Balance) << "row " << r;
    ExpectDerivedNumbersConsistent();
    EXPECT_EQ(ReadBookRow(Fixture::DailyCategory, 4).at("收入").ToCurrency(), MoneyOf("3000"));
}

TEST_F(RowWriteTest, RowRemovedElsewhereIsToldAndLeavesThePage)
{
    const EntryRecord shown = PageEntries[6];
    const int next = PageEntries[7].ID;
    TheBookDatabase().Execute("delete from [1] where ID=6");
    PageEntries[6].Cells[摘要] = "改了";
    EXPECT_FALSE(直接保存帐目(6, shown, ColumnsOf({摘要})));
    EXPECT_TRUE(RecordedErrorReports().empty());
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, DeletedElsewhereText);
    EXPECT_EQ(RowCount(Fixture::DailyCategory), 8); // no row was added in its place
    ASSERT_EQ(EntryCount(), 6);
    EXPECT_EQ(PageEntries[6].ID, next);
    ExpectDerivedNumbersConsistent();
    EXPECT_TRUE(ChangedFlag);
}

} // namespace
