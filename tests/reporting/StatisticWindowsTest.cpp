// The statistics dialog and its result windows over the main window on the
// fixture book, driven through the menu, the lists and the buttons; the chart
// checked on the picture it draws.
#include "windowsupport/MainWindowFixture.h"

#include "books/ListPrintAdapter.h"
#include "support/RecordingListPrint.h"
#include "controls/Command.h"
#include "controls/ListView.h"
#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "core/dialogs/FileDialogs.h"
#include "core/storage/BookDatabaseOps.h"
#include "core/storage/BookDatabase.h"
#include "pages/PageState.h"
#include "reporting/Form21.h"
#include "reporting/Form24.h"
#include "reporting/StatisticsInstall.h"
#include "support/SimpleCategory.h"
#include "support/TopLevelClick.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <filesystem>

namespace {


// The tests open the statistics dialog through the menu, set its lists, click its button and read
// the result windows that appear as visible top-level widgets. SetUp writes four entries whose
// sums are known and installs the statistics on the main window; OpenDialog, Choose, Run and
// Listed then take a test from the menu to the rows of a result. A result window appears at the
// click but gets its statistic a little later, so Run waits for it, while tests about that gap
// click the button themselves. Printing goes to a recorder unless a test takes it away.
std::vector<Form24*> ResultWindows()
{
    std::vector<Form24*> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<Form24*>(w); form && form->isVisible())
            windows.push_back(form);
    return windows;
}

class StatisticWindowsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The port points at a member of this fixture, so TearDown has to take it back before the
        // member is gone.
        SetListPrintPort(&print);
        // A category of its own, entries written here: sums worked out below.
        category = AddSimpleCategory(TheBookDatabase(), "月报",
                                     {{"日期", "日期"}, {"摘要", "文本"}, {"金额", "数字"}, {"笔数", "数字"}}, 10);
        // The two August entries are not stored one after the other, so their month adds up only
        // if grouping looks past neighbouring rows: 100 + 50.5 = 150.5, then -20 for September and
        // 7 for January.
        Add("2013-08-06", "甲", "100");
        Add("2013-09-01", "乙", "-20");
        Add("2013-08-20", "甲", "50.5");
        Add("2014-01-01", "丙", "7");
        Form1& form = OpenWindow();
        InstallStatistics(form);
        // The dialog opens with the category of this name selected.
        CurrentCategoryName = "月报";
    }
    void TearDown() override
    {
        // ResultWindows returns a list of its own, so deleting the windows while going through it
        // is fine. They and the dialog go before the base fixture takes down the main window.
        for (Form24* w : ResultWindows())
            delete w;
        // The pointer is null when the dialog was never opened or is already gone, and deleting
        // null does nothing.
        delete dialog.data();
        SetListPrintPort(nullptr);
        MainWindowTest::TearDown();
    }
    // 笔数 is left unset; it gives the category a second number column.
    void Add(const char* date, const char* text, const char* amount)
    {
        TheBookDatabase().Execute("insert into [" + std::to_string(category) + "] (状态,日期,摘要,金额) values (0,?,?,?)",
                                  {FieldValue::StoredDateTime(std::string(date) + " 00:00:00"), FieldValue(text),
                                   FieldValue(*Currency::parse(amount))});
    }
    Form21& OpenDialog()
    {
        window->Commands().Action("统计")->trigger();
        dialog = window->findChild<Form21*>();
        EXPECT_TRUE(dialog);
        // The tests read the lists straight away, so the dialog is handed out after its start
        // timer has stopped.
        EXPECT_TRUE(WaitUntil([&] { return !dialog->Timer1()->isActive(); }));
        return *dialog;
    }
    // Setting the index from code does not emit the combo box's activated signal, so a test that
    // needs what follows from picking a category calls CategoryChosen itself. A text not in the
    // list fails here and leaves the selection as it was.
    static void Choose(QComboBox* list, const char* text)
    {
        const int at = list->findText(QString::fromUtf8(text));
        ASSERT_GE(at, 0) << text;
        list->setCurrentIndex(at);
    }
    // Finds the new window by comparing the windows before and after the click, so earlier results
    // may stay open. Null means the click opened none, which is what the tests of the warnings
    // expect.
    Form24* Run(Form21& form)
    {
        const std::vector<Form24*> before = ResultWindows();
        QTest::mouseClick(form.Command1(), Qt::LeftButton);
        Form24* result = nullptr;
        for (Form24* w : ResultWindows())
            if (std::find(before.begin(), before.end(), w) == before.end())
                result = w;
        if (!result)
            return nullptr;
        // The scroll bar is enabled once the statistic has run; before that the list and the chart
        // are not ready to be read.
        EXPECT_TRUE(WaitUntil([&] { return result->HScroll1()->isEnabled(); }));
        return result;
    }
    // Reads the texts as the list shows them, in its current sort order: the group's label, then
    // its sum.
    static std::vector<std::pair<std::string, std::string>> Listed(Form24& w)
    {
        std::vector<std::pair<std::string, std::string>> rows;
        for (int r = 0; r < w.ListView2()->列表个数(); ++r)
            rows.push_back({w.ListView2()->L_列表(r, 0), w.ListView2()->L_列表(r, 1)});
        return rows;
    }

    int category = 0;
    RecordingListPrint print;
    // Becomes null by itself if the dialog is deleted during a test.
    QPointer<Form21> dialog;
};

TEST_F(StatisticWindowsTest, AMonthlyStatisticFromTheMenuAndAYearlyOneBesideIt)
{
    EXPECT_TRUE(window->Commands().IsEnabled("统计"));
    Form21& form = OpenDialog();
    // What the dialog offers untouched: the category of the page, the date column for the groups,
    // the first number column for the sums, equality as the relation and grouping by month.
    EXPECT_EQ(form.Combo1(0)->currentText(), QStringLiteral("月报"));
    EXPECT_EQ(form.Combo1(1)->currentText(), QStringLiteral("√日期.日期"));
    EXPECT_EQ(form.Combo1(2)->currentText(), QStringLiteral("√金额.数字"));
    EXPECT_EQ(form.Combo1(4)->currentText(), QStringLiteral("＝ 和“关键词”相同"));
    EXPECT_TRUE(form.Option1(1)->isChecked());

    Form24* months = Run(form);
    ASSERT_NE(months, nullptr);
    EXPECT_EQ(months->ListView2()->I_列表头名称(0), "日期");
    EXPECT_EQ(months->ListView2()->I_列表头名称(1), "金额");
    using Rows = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(Listed(*months), (Rows{{"2013-08", "150.50"}, {"2013-09", "-20.00"}, {"2014-01", "7.00"}}));
    EXPECT_EQ(months->MaxSum(), *Currency::parse("150.5"));

    // Option 0 groups by year, option 1 by month.
    form.Option1(0)->setChecked(true);
    Choose(form.Combo1(3), "摘要.文本");
    // The blanks around the keyword must not count, or no text would equal it.
    form.Text1()->setText(QStringLiteral("  甲 "));
    Form24* years = Run(form);
    ASSERT_NE(years, nullptr);
    EXPECT_NE(years, months);
    // The keyword keeps the two entries of 甲, 100 and 50.5, both of 2013.
    EXPECT_EQ(Listed(*years), (Rows{{"2013", "150.50"}}));
    EXPECT_EQ(Listed(*months).size(), 3u); // the first window keeps its result
}

TEST_F(StatisticWindowsTest, AClickOnTheSumsHeaderSortsThemByAmount)
{
    // An amount with a thousands separator tells sorting by number from sorting by text: as text,
    // 2,328.75 would come before 7.00.
    Add("2015-03-01", "丁", "2328.75");
    Form21& form = OpenDialog();
    Form24* result = Run(form);
    ASSERT_NE(result, nullptr);
    ClickThroughWindow(result->ListView2(), QPoint(100, 8)); // the header of the sums
    using Rows = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(Listed(*result),
              (Rows{{"2013-09", "-20.00"}, {"2014-01", "7.00"}, {"2013-08", "150.50"}, {"2015-03", "2,328.75"}}));
    const std::vector<Currency> sums = {Currency::fromInteger(-20), Currency::fromInteger(7), *Currency::parse("150.5"),
                                        *Currency::parse("2328.75")};
    // The sums kept for the chart have to move with the rows, or bars and labels would no longer
    // belong together.
    EXPECT_EQ(result->GroupSums(), sums);
    // A second click on the same header turns the order round.
    ClickThroughWindow(result->ListView2(), QPoint(100, 8));
    EXPECT_EQ(Listed(*result).front().second, "2,328.75");
}

TEST_F(StatisticWindowsTest, EveryRelationShowsWholeInItsList)
{
    Form21& form = OpenDialog();
    QComboBox* relations = form.Combo1(4);
    ASSERT_EQ(relations->count(), 6);
    QStyleOptionComboBox option;
    option.initFrom(relations);
    // The style says how much of the box is left for text beside the arrow and the frame; the
    // widest relation has to fit into that, not into the whole box.
    const QRect field =
        relations->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, relations);
    for (int i = 0; i < relations->count(); ++i)
        EXPECT_LE(relations->fontMetrics().horizontalAdvance(relations->itemText(i)), field.width())
            << relations->itemText(i).toStdString() << " in " << field.width();
}

TEST_F(StatisticWindowsTest, TheTwoWarningsOpenNothing)
{
    Form21& form = OpenDialog();
    // The × marks a column that can't form groups. It can still be selected, and the refusal comes
    // at the click.
    Choose(form.Combo1(1), "×金额.数字");
    messages->shown.clear();
    EXPECT_EQ(Run(form), nullptr);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, "警告！\r\n\r\n 【分类栏目】不能是{数字类型}，请重新选则。\r\n\r\n详细描述请查看帮助。");

    // A category without number columns offers none for the value.
    Choose(form.Combo1(0), "日常收支");
    form.CategoryChosen();
    Choose(form.Combo1(0), "月报");
    // Added after the dialog filled its lists, so the new category can't be chosen until StartUp
    // fills them again.
    AddSimpleCategory(TheBookDatabase(), "无数", {{"日期", "日期"}, {"摘要", "文本"}}, 10);
    window->Commands().Action("统计")->trigger(); // the same dialog, brought forward
    EXPECT_EQ(window->findChildren<Form21*>().size(), 1);
    // Choosing the menu item again brings the open dialog forward, and the test refills its lists
    // itself.
    form.StartUp();
    Choose(form.Combo1(0), "无数");
    form.CategoryChosen();
    messages->shown.clear();
    EXPECT_EQ(Run(form), nullptr);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_NE(messages->shown[0].text.find("【统计栏目】只能是{数字类型}"), std::string::npos);
}

TEST_F(StatisticWindowsTest, AResultWindowKeepsTheChoicesOfItsClickAndAClosedBookOpensNothing)
{
    Form21& form = OpenDialog();
    // Clicked directly, since Run would wait for the result and the dialog has to close before the
    // statistic has run.
    QTest::mouseClick(form.Command1(), Qt::LeftButton);
    ASSERT_EQ(ResultWindows().size(), 1u);
    Form24* result = ResultWindows().back();
    form.close(); // within the 100 ms
    ASSERT_TRUE(WaitUntil([&] { return result->HScroll1()->isEnabled(); }));
    // All three months are there, so the window works from choices of its own and not from the
    // closed dialog.
    EXPECT_EQ(result->ListView2()->列表个数(), 3);

    Form21& again = OpenDialog();
    // Closed, then the same file opened again: either way not the book the lists were filled from.
    CloseBookDatabase();
    messages->shown.clear();
    EXPECT_EQ(Run(again), nullptr);
    // Opening the same file again is still a new opening, so the dialog filled before it is
    // refused as well.
    book.Open();
    EXPECT_EQ(Run(again), nullptr);
    // One warning for each of the two clicks, with the book closed and with it opened again.
    ASSERT_EQ(messages->shown.size(), 2u);
    EXPECT_NE(messages->shown[0].text.find("帐本已经关闭或更换"), std::string::npos);
}

// Another computer deletes the category the dialog lists, whole. Whether the
// user then runs the statistic or picks that category from the list: no
// error report and no result window; the lists are filled again without it
// and the user is asked to choose a category.
TEST_F(StatisticWindowsTest, ACategoryDeletedElsewhereIsAskedForAgainWithNoErrorReport)
{
    // Goes straight to the database, so the dialog isn't told: the columns, the category and its
    // table all go. The table's name is a number and has to be quoted.
    const auto deleteElsewhere = [](int id) {
        const std::string table = "\"" + std::to_string(id) + "\"";
        TheBookDatabase().RunSql("DELETE FROM 类别属性 WHERE 类别ID=" + std::to_string(id));
        TheBookDatabase().RunSql("DELETE FROM 类别 WHERE ID=" + std::to_string(id));
        TheBookDatabase().RunSql("DROP TABLE " + table);
    };
    const std::string askedToChoose = "警告！\r\n\r\n 请先选则【类别】。\r\n\r\n详细描述请查看帮助。";
    const struct {
        const char* name;
        // Performs the user's step and returns the result window it led to, or null.
        std::function<Form24*(Form21&)> act;
    } cases[] = {
        {"显示统计", [this](Form21& form) { return Run(form); }},
        {"the category picked from the list", [this](Form21& form) {
             form.CategoryChosen();
             // Any open result window counts here, which is why each round deletes its own at the
             // end.
             return ResultWindows().empty() ? nullptr : ResultWindows().back();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The category was deleted in the round before, so each round makes it anew.
        const int id = AddSimpleCategory(TheBookDatabase(), "删了", {{"日期", "日期"}, {"金额", "数字"}}, 10);
        Form21& form = OpenDialog();
        form.StartUp();
        Choose(form.Combo1(0), "删了");
        // To run the statistic, the columns have to be loaded while the category still exists. In
        // the other case picking the category is the step under test and comes after the deletion.
        if (std::string(c.name) == "显示统计")
            form.CategoryChosen();
        deleteElsewhere(id);
        // Cleared after the deletion, so what is counted below comes from the user's step alone.
        messages->shown.clear();
        ClearRecordedErrorReports();
        EXPECT_EQ(c.act(form), nullptr);
        EXPECT_TRUE(RecordedErrorReports().empty());
        ASSERT_EQ(messages->shown.size(), 1u);
        EXPECT_EQ(messages->shown[0].text, askedToChoose);
        EXPECT_EQ(form.Combo1(0)->findText(QStringLiteral("删了")), -1);
        // No other category may be selected in its place, or the user could run a statistic on one
        // they didn't choose.
        EXPECT_EQ(form.Combo1(0)->currentIndex(), -1);
        EXPECT_NE(form.Combo1(0)->findText(QStringLiteral("月报")), -1);
        // Choosing a category of the book again works as before.
        Choose(form.Combo1(0), "月报");
        form.CategoryChosen();
        Form24* result = Run(form);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->ListView2()->列表个数(), 3);
        delete result;
    }
}

// Samples single pixels at places worked out from the window's own geometry, so the checks hold
// whatever size the picture has.
TEST_F(StatisticWindowsTest, TheChartDrawsEachBarAtItsShareWithItsColour)
{
    Form21& form = OpenDialog();
    Form24* result = Run(form);
    ASSERT_NE(result, nullptr);
    const ChartGeometry g = result->Geometry();
    EXPECT_EQ(g.W, int(std::nearbyint(result->Picture1()->width() - 55.0)));
    // The full bar is the largest multiple of ten that fits into the height, so a height of 197
    // gives 190.
    EXPECT_EQ(g.D, 10 * (g.H / 10));
    const QImage& image = result->Picture1()->Image();
    ASSERT_FALSE(image.isNull());
    // 150.5 is the largest: a full bar; 7 → round(7 / (150.5 / D)); -20 below the baseline.
    const int full = g.D;
    // With a full bar of 190 this is 7 × 190 / 150.5 = 8.84, so 9 pixels.
    const int small = int(std::nearbyint(7 * g.D / 150.5));
    // The middle column of a slot's bar: bars start 38 pixels from the left and repeat every P.
    // The baseline they stand on is at H + 10.
    auto inside = [&](int slot, int y) { return image.pixelColor(g.P * slot + 38 + g.B / 2, y); };
    // Two pixels below the top of the full bar is inside it, and three pixels above the top is
    // background; together they pin its height.
    EXPECT_EQ(inside(0, g.H + 10 - full + 2), ChartBarColour);
    EXPECT_EQ(inside(0, g.H + 10 - full - 3), QColor(Qt::white));
    EXPECT_EQ(inside(2, g.H + 10 - small + 1), ChartBarColour);
    EXPECT_EQ(inside(1, g.H + 12), ChartBarColour); // hangs below
    EXPECT_EQ(image.pixelColor(33, g.H / 2), QColor(Qt::black)); // the axis

    // Selected row blue; the mouse over slot 2 yellow with its tool tip.
    result->ListView2()->SetX_选中(1);
    // The selection is set from code, so the chart is redrawn explicitly before its colour is
    // checked.
    result->显示图表();
    EXPECT_EQ(result->Picture1()->Image().pixelColor(g.P * 1 + 38 + g.B / 2, g.H + 12), ChartSelectedColour);
    result->MouseOverChart(g.P * 2 + 40, g.H);
    EXPECT_EQ(result->HoverRow(), 2);
    // 7 of 150.5 is 4.65 per cent; the tip shows 4, so the share is cut and not rounded.
    EXPECT_EQ(result->Picture1()->toolTip(), QStringLiteral("2014-01┆7.00┆4％"));
    EXPECT_EQ(result->Picture1()->Image().pixelColor(g.P * 2 + 38 + g.B / 2, g.H + 10 - small + 1), ChartHoverColour);
    // A point left of the axis belongs to no bar: the row, the tip and the colour all have to go
    // back.
    result->MouseOverChart(10, 10);
    EXPECT_EQ(result->HoverRow(), -1);
    EXPECT_EQ(result->Picture1()->toolTip(), QStringLiteral("图形显示统计数据"));
    EXPECT_EQ(result->Picture1()->Image().pixelColor(g.P * 2 + 38 + g.B / 2, g.H + 10 - small + 1), ChartBarColour);

    // A header click re-sorts the list: the sums follow their rows.
    QTest::mouseClick(result->ListView2(), Qt::LeftButton, {}, QPoint(100, 8));
    ASSERT_EQ(result->GroupSums().size(), 3u);
    // Holds for either sort direction, since it checks each row's text against the sum kept for
    // the same row.
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(result->ListView2()->L_列表(r, 1),
                  result->GroupSums()[std::size_t(r)] == *Currency::parse("150.5") ? "150.50"
                  : result->GroupSums()[std::size_t(r)] == Currency::fromInteger(-20) ? "-20.00"
                                                                                       : "7.00");
}

TEST_F(StatisticWindowsTest, SumsThatAreNotPositiveScaleToOneAndAnEmptyResultDrawsTheAxesOnly)
{
    Form21& form = OpenDialog();
    Choose(form.Combo1(3), "金额.数字");
    Choose(form.Combo1(4), "＜ 比“关键词”小的帐目");
    // Below 0 there is just the entry of -20.
    form.Text1()->setText(QStringLiteral("0"));
    Form24* negative = Run(form);
    ASSERT_NE(negative, nullptr);
    // The bars are scaled by dividing by the maximum, so a result with no positive sum takes 1
    // instead of zero.
    EXPECT_EQ(negative->MaxSum(), Currency::fromInteger(1));
    // No amount is below -1000, so the statistic runs but finds no group.
    form.Text1()->setText(QStringLiteral("-1000"));
    Form24* empty = Run(form);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->GroupSums().empty());
    const ChartGeometry g = empty->Geometry();
    // Just above the baseline where a first bar would stand.
    EXPECT_EQ(empty->Picture1()->Image().pixelColor(g.P * 0 + 38 + g.B / 2, g.H + 5), QColor(Qt::white));
    empty->MouseOverChart(50, 50);
    EXPECT_EQ(empty->Picture1()->toolTip(), QStringLiteral("图形显示统计数据"));
    empty->PrintStatistic();
    // With no rows to print, the print window isn't opened at all.
    EXPECT_EQ(print.shown, 0);
}

TEST_F(StatisticWindowsTest, TheSplitterKeepsItsDistanceFromBothEdges)
{
    Form21& form = OpenDialog();
    Form24* result = Run(form);
    ASSERT_NE(result, nullptr);
    // A position past either edge is clamped. The limits are in twips at 15 to the pixel: 1200 is
    // 80 pixels from the left and 1980 is 132 from the right.
    result->MoveSplitterTo(0);
    EXPECT_EQ(result->Picture2()->x(), 1200 / 15);
    result->MoveSplitterTo(10000);
    EXPECT_EQ(result->Picture2()->x(), result->width() - 1980 / 15);
    // The chart starts where the splitter ends, six pixels on, so moving the splitter has to move
    // the chart too.
    EXPECT_EQ(result->Picture1()->x(), result->Picture2()->x() + 6);
}

TEST_F(StatisticWindowsTest, SavingTheChartWritesABitmapOfItsSizeOrSaysWhyNot)
{
    Form21& form = OpenDialog();
    ScopedFileDialogRecorder dialogs;
    // Before its statistic has run a window has no chart: it says so and asks for no name.
    QTest::mouseClick(form.Command1(), Qt::LeftButton);
    ASSERT_FALSE(ResultWindows().empty());
    Form24* early = ResultWindows().back();
    // While this timer runs, the statistic of the new window is still to come.
    ASSERT_TRUE(early->Timerok()->isActive());
    messages->shown.clear();
    ClickThroughWindow(early->Command2());
    // The refusal comes before the file dialog, so the user isn't asked for a name in vain.
    EXPECT_TRUE(dialogs->asked.empty());
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, "统计还没有完成，还没有可以保存的图表。");

    // The early window is already open and counts as one of those before the click, so this is the
    // second one.
    Form24* result = Run(form);
    ASSERT_NE(result, nullptr);
    const std::string path = book.folder() + "/图表.bmp";
    dialogs->answers.push_back(FileDialogAnswer{{path}, 0});
    messages->shown.clear();
    result->SaveChart();
    QImage saved(QString::fromStdString(path));
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), result->Picture1()->size());
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A bitmap file starts with these two letters, so this checks the format written and not just
    // the file's extension.
    EXPECT_EQ(file.read(2), QByteArray("BM"));
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, "    已将所有资料保存在磁盘中，\r\n\r\n请查看你所选的文件夹");

    // /proc takes no new folders or files, so the save fails there whatever rights the user has.
    dialogs->answers.push_back(FileDialogAnswer{{"/proc/不能写/图表.bmp"}, 0});
    messages->shown.clear();
    result->SaveChart();
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_NE(messages->shown[0].text.find("无法保存图表"), std::string::npos);
}

TEST_F(StatisticWindowsTest, PrintingHandsSixColumnsWithThePlainSumsAndPutsThePageBack)
{
    // Printing borrows the global page entries and columns, so the page gets recognisable contents
    // to compare with afterwards.
    PageEntries.assign(2, EntryRecord{});
    PageEntries[1].Cells[1] = "页上";
    const std::vector<ColumnRecord> columnsBefore = ColumnAttributes;
    print.SetHeaderCaption("全部的帐目");
    Form21& form = OpenDialog();
    Form24* result = Run(form);
    ASSERT_NE(result, nullptr);
    result->PrintStatistic();
    ASSERT_EQ(print.shown, 1);
    EXPECT_EQ(print.captionWhileShown, "统计列表");
    // Index 0 is not a printed column, so six columns make seven records; the entries below count
    // the same way, three groups making four.
    ASSERT_EQ(print.columns.size(), 7u);
    EXPECT_EQ(print.columns[1].栏目名, "日期");
    EXPECT_EQ(print.columns[2].栏目名, "金额");
    EXPECT_EQ(print.columns[2].类型, "数字");
    EXPECT_EQ(print.columns[2].小数点, 0);
    EXPECT_EQ(print.columns[1].类型, "文本");
    EXPECT_EQ(print.columns[3].栏目名, "");
    // The columns beyond the label and the sum are there to fill up the six; this one has no name
    // and no width in characters.
    EXPECT_EQ(print.columns[3].显示字数, 0);
    ASSERT_EQ(print.entries.size(), 4u);
    EXPECT_EQ(print.entries[1].Cells[1], "2013-08");
    // Printing gets the plain number, 150.5, where the list shows 150.50.
    EXPECT_EQ(print.entries[1].Cells[2], "150.5");
    EXPECT_EQ(print.entries[2].Cells[2], "-20");
    // The caption, entries and columns are those of the page again, or the main window would go on
    // showing the statistic's rows as its own.
    EXPECT_EQ(print.HeaderCaption(), "全部的帐目");
    ASSERT_EQ(PageEntries.size(), 2u);
    EXPECT_EQ(PageEntries[1].Cells[1], "页上");
    EXPECT_EQ(ColumnAttributes, columnsBefore);
}

} // namespace

#include "core/CellText.h"
#include "pages/PageDisplay.h"
#include "reporting/ReportingInstall.h"
#include "tests/reporting/PrintTestSupport.h"

#include <QTemporaryDir>

namespace {

// The list printed through the real print window to its PDF target.
TEST_F(StatisticWindowsTest, PrintingTheListWritesItsTitleHeadersLabelsAndSumsToPdf)
{
    // Without the recorder the list goes to the real print window.
    SetListPrintPort(nullptr);
    // Fills the page first, so there are entries, columns and a caption that printing could
    // disturb.
    显示页内容(0);
    CurrentCategoryName = "月报"; // the dialog opens on the category of the page
    InstallReporting(*window);
    // Copies, since printing replaces the globals while it runs.
    const auto entries = PageEntries;
    const auto columns = ColumnAttributes;
    const QString caption = window->PageView1().Label2[1]->text();
    Form21& form = OpenDialog();
    Form24* result = Run(form);
    ASSERT_NE(result, nullptr);
    QTemporaryDir output;
    const std::string name = output.filePath("统计").toStdString();
    ScopedFileDialogRecorder files;
    files->answers.push_back(FileDialogAnswer{{name}, 0});
    // The first step opens the print window and the second presses its button while it is open.
    ASSERT_TRUE(WithPrintWindow([&] { QTest::mouseClick(result->Command1(), Qt::LeftButton); },
                                [&](Form18& print) { QTest::mouseClick(print.Command1, Qt::LeftButton); }));
    // The target adds the page number and the extension to the name chosen in the dialog.
    const PdfFacts pdf = ReadPdf(name + "_001.pdf");
    for (const char* text : {"统计列表", "日期", "金额", "2013-08", "2013-09", "2014-01"})
        EXPECT_NE(pdf.text.find(text), std::string::npos) << text << "\n" << pdf.text;
    // The sums are formatted as a printed cell would be, and then lose their blanks to match the
    // text read from the PDF.
    for (const char* sum : {"150.5", "-20", "7"})
        EXPECT_NE(pdf.text.find(WithoutBlanks(FormatCellNumber(*Currency::parse(sum), 16, 0, 0))), std::string::npos)
            << sum << "\n" << pdf.text;
    EXPECT_EQ(PageEntries, entries);
    EXPECT_EQ(ColumnAttributes, columns);
    EXPECT_EQ(window->PageView1().Label2[1]->text(), caption);
}

} // namespace
