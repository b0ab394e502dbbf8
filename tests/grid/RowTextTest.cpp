// The display cache of a row: mark, number, cells fitted and wrapped into
// their columns, and names looked up by the cell's numeric value.
#include "grid/RowText.h"

#include "core/AppGlobals.h"
#include "core/Gbk.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/Recordset.h"
#include "support/FakeNames.h"
#include "support/FixtureBook.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// A cell as a line holds it: the text padded to the column's width in GBK
// bytes, then the one blank between columns.
std::string Cell(const std::string& text, int width)
{
    // Counts bytes, not characters: "小李" is 4 bytes in GBK, so in a column of 6 it gets 6 - 4 + 1
    // = 3 blanks. The text must fit the width, since a negative count would turn into a huge
    // size_t.
    return text + std::string(static_cast<std::size_t>(width - GbkWidth(text) + 1), ' ');
}

// The type also serves as the column's name. In these tests alignment 2 puts the text at the right
// edge and 0 at the left.
ColumnRecord Column(const char* type, int width, int decimals = 0, int alignment = 0)
{
    ColumnRecord c;
    c.栏目名 = type;
    c.类型 = type;
    c.显示字数 = width;
    c.小数点 = decimals;
    c.对齐方式 = alignment;
    return c;
}

// Index 0 is a blank record and index 1 the row number, so the first shown column sits at index 2.
// That is why the tests fill entry.Cells from 2 on.
std::vector<ColumnRecord> WithRowNumber(std::vector<ColumnRecord> shown)
{
    std::vector<ColumnRecord> columns{ColumnRecord{}, Column("序号", 4)};
    columns.insert(columns.end(), shown.begin(), shown.end());
    return columns;
}

// The number has four places. From 10000 on it shows two stars and the last two digits, so 12345
// gives "**45". Statuses 2, 3 and 4 share one mark. The row number column adds nothing to the
// lines: the five blanks are the empty text column of 4 and its separator.
TEST(RowText, MarkAndNumberByStatusAndRow)
{
    struct Case { int status, row; const char* head; };
    for (const Case& c : {Case{0, 7, "√0007"}, Case{1, 9999, "×9999"}, Case{2, 12345, "∞**45"},
                          Case{3, 10005, "∞**05"}, Case{4, 1, "∞0001"}}) {
        EntryRecord entry;
        entry.状态 = static_cast<std::uint8_t>(c.status);
        FakeNames names;
        const std::string text = BuildRowText(entry, c.row, WithRowNumber({Column("文本", 4)}), names);
        EXPECT_EQ(RowTextHead(text), c.head);
        EXPECT_EQ(RowTextLines(text), std::vector<std::string>{"     "});
    }
}

// With 10 bytes a line, 25 letters split into 10, 10 and 5. 35 letters need more than three lines,
// so the third keeps 7 letters and ends in three dots. The "12" of the second column stands on the
// first line, and the lines below carry its 2 + 1 blanks to keep the columns aligned.
TEST(RowText, LongTextsWrapIntoThreeLinesAndOtherCellsStayBlankBelow)
{
    struct Case { std::string text; std::vector<std::string> lines; };
    const Case cases[] = {
        {std::string(25, 'a'), {Cell("aaaaaaaaaa", 10) + "12 ", Cell("aaaaaaaaaa", 10) + "   ",
                                Cell("aaaaa", 10) + "   "}},
        {std::string(35, 'b'), {Cell("bbbbbbbbbb", 10) + "12 ", Cell("bbbbbbbbbb", 10) + "   ",
                                Cell("bbbbbbb...", 10) + "   "}},
        {"short", {Cell("short", 10) + "12 "}},
        // A double-byte character on bytes 10 and 11 starts line 2.
        {"aaaaaaaaa中文", {Cell("aaaaaaaaa", 10) + "12 ", Cell("中文", 10) + "   "}},
        // No line begins with a closing mark: the character before it goes along.
        {"aaaaaaaaaa，bbbbbbb", {Cell("aaaaaaaaa", 10) + "12 ", Cell("a，bbbbbbb", 10) + "   "}},
    };
    for (const Case& c : cases) {
        EntryRecord entry;
        entry.Cells[2] = c.text;
        entry.Cells[3] = "12";
        FakeNames names;
        const std::string text = BuildRowText(entry, 1, WithRowNumber({Column("文本", 10), Column("文本", 2)}), names);
        EXPECT_EQ(RowTextLines(text), c.lines) << c.text;
        EXPECT_EQ(RowTextExtraLines(text), static_cast<int>(c.lines.size()) - 1);
    }
}

// A column of 2 has no room for three dots, so "abc" shows as two. The carriage return and the
// line feed become one blank each, which makes "x  y" 4 bytes wide, followed by 2 blanks of
// padding and the separator.
TEST(RowText, NarrowColumnsShowDotsAndLineBreaksInCellsStayOnOneLine)
{
    EntryRecord entry;
    entry.Cells[2] = "abc";
    entry.Cells[3] = "x\r\ny";
    FakeNames names;
    const std::string text = BuildRowText(entry, 1, WithRowNumber({Column("文本", 2), Column("文本", 6)}), names);
    EXPECT_EQ(RowTextLines(text), std::vector<std::string>{".. x  y   "});
}

TEST(RowText, NumbersBalancesAndTheStoredOperatorFields)
{
    EntryRecord entry;
    entry.Cells[2] = "1234.5";
    entry.Balance = *Currency::parse("88");
    entry.操作员 = 3;
    entry.修改时间 = "2024-01-13 10:00:00";
    FakeNames names;
    names.names[{"user", 3}] = "小李";
    // The cell "1234.5" gains its thousands comma and second decimal, 8 characters set right in
    // 10. The last three columns take their text from the entry's own fields, not from its Cells.
    const auto columns = WithRowNumber({Column("数字", 10, 2, 2), Column("余额", 8, 2, 2), Column("操作员", 6),
                                        Column("修改时间", 19)});
    EXPECT_EQ(RowTextLines(BuildRowText(entry, 1, columns, names))[0],
              Cell("  1,234.50", 10) + Cell("   88.00", 8) + Cell("小李", 6) + Cell("2024-01-13 10:00:00", 19));

    // A voided entry shows no balance; an entry nobody changed no operator.
    entry.状态 = 1;
    entry.操作员 = 0;
    // The first build asked for user 3. Clearing the list lets the last check show that operator 0
    // causes no lookup at all.
    names.questions.clear();
    EXPECT_EQ(RowTextLines(BuildRowText(entry, 1, columns, names))[0],
              Cell("  1,234.50", 10) + Cell("", 8) + Cell("", 6) + Cell("2024-01-13 10:00:00", 19));
    EXPECT_TRUE(names.questions.empty());
}

TEST(RowText, ReferenceCellsAskOnlyForWholePositiveIds)
{
    struct Case { const char* cell; std::int64_t id; };
    // The number at the start counts and text after it is ignored, but a fraction, a negative
    // number or one too large gives 0, which stands for no reference.
    for (const Case& c : {Case{"7", 7}, Case{" 12abc", 12}, Case{"0", 0}, Case{"-3", 0}, Case{"1.5", 0},
                          Case{"", 0}, Case{"1 or 1=1", 1}, Case{"99999999999", 0}})
        EXPECT_EQ(ReferenceId(c.cell), c.id) << c.cell;

    EntryRecord entry;
    entry.Cells[2] = "0";
    entry.Cells[3] = "5";
    FakeNames names;
    names.names[{"customer", 5}] = "张三";
    const std::string text = BuildRowText(entry, 1, WithRowNumber({Column("物品", 6), Column("客户", 6)}), names);
    EXPECT_EQ(RowTextLines(text)[0], Cell("", 6) + Cell("张三", 6));
    // The goods cell "0" left no question behind, so a lookup happens just for the customer cell
    // with id 5.
    EXPECT_EQ(names.questions, (std::vector<std::pair<std::string, std::int64_t>>{{"customer", 5}}));
}

class BookNamesTest : public FixtureBookTest {
protected:
    void TearDown() override
    {
        // Both switches are globals that outlive the test. Without this reset a later test would
        // get names with numbers in front.
        ShowGoodsNumbers = ShowCustomerNumbers = false;
        FixtureBookTest::TearDown();
    }
    BookNameLookup names;
};

TEST_F(BookNamesTest, NamesWithAndWithoutTheirNumbers)
{
    EXPECT_EQ(names.GoodsText(1), "大米");
    EXPECT_EQ(names.CustomerText(2), "李四商行");
    EXPECT_EQ(names.UserName(3), "小李");
    ShowGoodsNumbers = ShowCustomerNumbers = true;
    EXPECT_EQ(names.GoodsText(3), "0003_食用油");
    EXPECT_EQ(names.CustomerText(1), "01001_张三公司");
    // Rows that do not exist show empty cells.
    EXPECT_EQ(names.GoodsText(42), "");
    EXPECT_EQ(names.CustomerText(42), "");
    EXPECT_EQ(names.UserName(42), "");
}

// The cells hold SQL after their leading number. The first is read as id 1 and shows that item's
// name, the second as 0 and stays blank. The count of 3 afterwards shows that the goods table
// still has its rows.
TEST_F(BookNamesTest, CellTextNeverReachesTheQuery)
{
    EntryRecord entry;
    entry.Cells[2] = "1;drop table 物品";
    entry.Cells[3] = "0 or ID>0";
    const std::vector<ColumnRecord> columns = WithRowNumber({Column("物品", 6), Column("客户", 8)});
    EXPECT_EQ(RowTextLines(BuildRowText(entry, 1, columns, names))[0], Cell("大米", 6) + Cell("", 8));
    Recordset goods = TheBookDatabase().OpenRecordset("select COUNT (*) AS n from 物品");
    EXPECT_EQ(goods.Field("n").ToInteger(), 3);
}

} // namespace
