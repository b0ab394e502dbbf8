// PrintList: what a list window hands the print window, by the choices of
// ListPrintTexts (a number column with its decimals, more columns than the
// list has), and what it leaves behind.
#include "BooksTestSupport.h"
#include "controls/ListView.h"

#include <QWidget>

namespace {

class ListPrintAdapterTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        list = new ListView(&window);
        list->IA_增加列表头("名称", 0, 0, 60);
        list->IA_增加列表头("余额", 0, 0, 90);
        // The \r separates the cells of a row, here a name and a balance. The comma in 1,234.50 is
        // deliberate: the number column test expects it to be gone.
        list->A_增加列表("张三\r1,234.50");
        list->A_增加列表("李四\r-5");
        // Measured in the window's own font, so the expected widths in characters hold whatever
        // font the machine has.
        characterWidth = QFontMetrics(window.font()).horizontalAdvance(QLatin1Char('A'));
    }
    QWidget window;
    ListView* list = nullptr;
    int characterWidth = 6;
};

TEST_F(ListPrintAdapterTest, TextColumnsByDefault)
{
    PrintList(&window, *list, {"客户列表", "空", "没有"});
    // Two list columns give three records, because columns are counted from 1 and index 0 is not a
    // list column. The entries follow the same scheme: two rows, size 3, the second row at index
    // 2.
    ASSERT_EQ(print.columns.size(), 3u);
    for (int j = 1; j <= 2; ++j) {
        const ColumnRecord& column = print.columns[static_cast<std::size_t>(j)];
        EXPECT_EQ(column.类型, "文本");
        EXPECT_EQ(column.栏目位置, j);
        EXPECT_EQ(column.打印, FlagTrue);
        EXPECT_EQ(column.小数点, 0);
    }
    // The pixel width becomes a number of characters by integer division: with characters 7 wide,
    // 90 / 7 gives 12.
    EXPECT_EQ(print.columns[2].显示字数, 90 / characterWidth);
    ASSERT_EQ(print.entries.size(), 3u);
    EXPECT_EQ(print.entries[2].Cells[1], "李四");
}

TEST_F(ListPrintAdapterTest, ANumberColumnWithItsDecimals)
{
    PrintList(&window, *list, {"客户列表", "空", "没有", 2, 2});
    ASSERT_EQ(print.columns.size(), 3u);
    EXPECT_EQ(print.columns[1].类型, "文本");
    EXPECT_EQ(print.columns[2].类型, "数字");
    EXPECT_EQ(print.columns[2].小数点, 2);
    EXPECT_EQ(print.columns[2].允许结总, FlagFalse);
    // Handed over as the plain number the list shows: a comma ends a number text.
    EXPECT_EQ(print.entries[1].Cells[2], "1234.50");
}

TEST_F(ListPrintAdapterTest, MoreColumnsThanTheListShowsPrintNothingOfTheExtraOnes)
{
    // Recognisable values in the globals and the header caption, so that the comparisons at the
    // end can tell whether printing the list put back what it found.
    PageEntries.assign(2, EntryRecord{});
    PageEntries[1].ID = 9;
    ColumnAttributes.assign(2, ColumnRecord{});
    ColumnAttributes[1].栏目名 = "日期";
    const auto keptEntries = PageEntries;
    const auto keptColumns = ColumnAttributes;
    print.SetHeaderCaption("全部的帐目");

    // The list has two columns but six are asked for, which makes seven records with the unused
    // index 0. Columns 3 to 6 keep their positions but have no name, no width and empty cells.
    PrintList(&window, *list, {"统计列表", "", "", 2, 0, 6});
    // The caption is recorded while the print window is up; afterwards the earlier one must be
    // back.
    EXPECT_EQ(print.captionWhileShown, "统计列表");
    ASSERT_EQ(print.columns.size(), 7u);
    for (std::size_t j = 3; j <= 6; ++j) {
        EXPECT_EQ(print.columns[j].栏目名, "");
        EXPECT_EQ(print.columns[j].显示字数, 0);
        EXPECT_EQ(print.columns[j].栏目位置, static_cast<int>(j));
        EXPECT_EQ(print.entries[1].Cells[static_cast<int>(j)], "");
    }
    EXPECT_EQ(PageEntries, keptEntries);
    EXPECT_EQ(ColumnAttributes, keptColumns);
    EXPECT_EQ(print.HeaderCaption(), "全部的帐目");
}

TEST_F(ListPrintAdapterTest, AnEmptyListWithoutAnEmptyTextPrintsNothingSilently)
{
    list->C_清除列表();
    // The second text is what an empty list would report. As it is empty too, neither the print
    // window nor a message box may appear.
    PrintList(&window, *list, {"统计列表", "", ""});
    EXPECT_EQ(print.shown, 0);
    EXPECT_TRUE(messages->shown.empty());
}

} // namespace
