/*
 * Checks how 创建日志 adds lines to the table 日志, what happens when a line cannot be stored, and how
 * Form22 lists and prints the log. The fixture opens a book in SetUp, and FillLog gives its log a
 * known length through that open connection. Results are read back from the file by a second
 * connection, from the window's list, or from what the print window was given while shown.
 */
#include "BooksTestSupport.h"
#include "books/Form22.h"
#include "books/OperationLog.h"
#include "controls/Command.h"
#include "controls/ListView.h"
#include "core/DateText.h"
#include "core/storage/Transaction.h"
#include "core_dialogs/DialogDriver.h"
#include "support/FixtureBook.h"

#include <QFontMetrics>

namespace {

// The oldest date FillLog gives; a clock set later than the filled rows makes a new line sort
// last.
const QDateTime Start(QDate(2025, 3, 1), QTime(8, 0, 0));

class OperationLogTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        book.Open();
    }
    // Fills the log with `rows` lines in all, one minute apart, from Start.
    void FillLog(int rows)
    {
        Transaction whole;
        TheBookDatabase().Execute("Delete from 日志");
        // Row i is dated i minutes after Start, so 行0 is the oldest and 行2 stands at 08:02:00.
        for (int i = 0; i < rows; ++i)
            TheBookDatabase().Execute("INSERT INTO 日志 (日期,操作) VALUES (?,?)",
                                      {FieldValue::StoredDateTime(DateTimeText(Start.addSecs(60 * i))), "行" + std::to_string(i)});
        whole.Commit();
    }
    std::vector<std::string> LinesOnDisk()
    {
        // The book is closed while the file is read through its own connection, then opened again
        // so the test can go on logging.
        book.Close();
        BookOnDisk onDisk(book.path());
        auto lines = onDisk.Column("select * from 日志 order by 日期 ASC", "操作");
        book.Open();
        return lines;
    }
    FixtureBook book;
};

// The ring: a new row while 200 or fewer, else the oldest row is overwritten.
TEST_F(OperationLogTest, TheLogIsARingOfAtMost201Rows)
{
    struct Case {
        int rowsBefore;
        std::size_t rowsAfter;
        std::string oldestAfter;
    };
    // With 200 rows the new line is row 201 and 行0 stays. With 201 it takes the place of 行0,
    // leaving 行1 the oldest. A log of 205 is not cut back: one row is overwritten and 205 remain.
    const Case cases[] = {{0, 1, "新行"}, {200, 201, "行0"}, {201, 201, "行1"}, {205, 205, "行1"}};
    ScopedClock later(QDateTime(QDate(2026, 1, 1), QTime(9, 0)));
    for (const Case& c : cases) {
        FillLog(c.rowsBefore);
        创建日志("新行");
        const auto lines = LinesOnDisk();
        ASSERT_EQ(lines.size(), c.rowsAfter) << c.rowsBefore;
        EXPECT_EQ(lines.front(), c.oldestAfter) << c.rowsBefore;
        EXPECT_EQ(lines.back(), "新行") << c.rowsBefore;
    }
    EXPECT_FALSE(ChangedFlag);
}

TEST_F(OperationLogTest, AnOverlongLineIsReportedAndTheCallerGoesOn)
{
    const std::string name(48, 'n');
    const std::string text = OpeningLogText(name);
    创建日志(text);
    ASSERT_EQ(RecordedErrorReports().size(), 1u);
    EXPECT_EQ(RecordedErrorReports()[0].context.title, "创建日志");
    EXPECT_EQ(RecordedErrorReports()[0].context.place, "创建日志:" + text);
    // The overlong line is neither stored nor cut to fit; the one line here is another.
    EXPECT_EQ(LinesOnDisk(), std::vector<std::string>{"用户：老板  开启帐本"});
    book.Close();
    创建日志("没有打开的帐本"); // no book open: reported as well
    EXPECT_EQ(RecordedErrorReports().size(), 2u);
    book.Open();
}

TEST_F(OperationLogTest, TheWindowListsTheLogOldestFirstAndPrintsItThroughThePrintWindow)
{
    FillLog(2);
    print.SetHeaderCaption("全部的帐目");
    // Entries, columns and caption get recognisable values, so the last checks can tell that
    // printing left them as they were.
    PageEntries.assign(3, EntryRecord{});
    PageEntries[1].ID = 7;
    ColumnAttributes.assign(2, ColumnRecord{});
    ColumnAttributes[1].栏目名 = "摘要";
    const auto keptEntries = PageEntries;
    const auto keptColumns = ColumnAttributes;

    Form22* window = Form22::ShowLog(nullptr);
    QPointer<Form22> guard(window);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->list()->列表个数() == 2; }, 10000)) << window->list()->列表个数();
    EXPECT_EQ(window->list()->L_列表(0, 0), "2025-03-01 08:00:00");
    EXPECT_EQ(window->list()->L_列表(0, 1), "行0");
    window->list()->SetL_列表(1, 1, "两\r\n行"); // a cell that holds a line break
    ClickOn(window->printButton());
    ASSERT_EQ(print.shown, 1);
    EXPECT_EQ(print.captionWhileShown, "日志列表");
    ASSERT_EQ(print.columns.size(), 3u);
    // Widths in characters are whole divisions: were 'A' 9 pixels wide, 120 / 9 gives 13 and 195 /
    // 9 gives 21.
    const int a = QFontMetrics(window->font()).horizontalAdvance('A');
    EXPECT_EQ(print.columns[1].栏目名, "日期");
    EXPECT_EQ(print.columns[1].显示字数, 120 / a);
    EXPECT_EQ(print.columns[2].栏目名, "内容");
    EXPECT_EQ(print.columns[2].栏目位置, 2);
    EXPECT_EQ(print.columns[2].显示字数, 195 / a);
    EXPECT_EQ(print.columns[2].类型, "文本");
    EXPECT_EQ(print.columns[2].打印, FlagTrue);
    // Slot 0 holds no log row, so two rows make three entries and list row 1 is entries[2].
    ASSERT_EQ(print.entries.size(), 3u);
    EXPECT_EQ(print.entries[2].Cells[2], "两行") << "a printed cell holds no line break";
    EXPECT_EQ(print.entries[1].Cells[1], "2025-03-01 08:00:00");
    EXPECT_EQ(print.HeaderCaption(), "全部的帐目");
    EXPECT_EQ(PageEntries, keptEntries);
    EXPECT_EQ(ColumnAttributes, keptColumns);
    window->close();
    // The guard turns null once the window is deleted, so closing must destroy it and not just
    // hide it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 10000));
}

TEST_F(OperationLogTest, PrintingAnEmptyLogOnlySaysSo)
{
    FillLog(0);
    Form22 window;
    window.fill();
    ClickOn(window.printButton());
    EXPECT_EQ(print.shown, 0);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, "一个日志都没有，你要打印什么啊？");
    EXPECT_EQ(messages->shown[0].title, "没有日志");
}

} // namespace
