// The print window over the fixture book's first page, driven as a user
// would: Ctrl+P, the options panel, the print buttons; printed output read
// back from the PDF files and the bitmaps.
#include "PrintTestSupport.h"
#include "windowsupport/MainWindowFixture.h"

#include "books/Form8.h"
#include "controls/Command.h"
#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "core/SettingsFile.h"
#include "core/dialogs/FileDialogs.h"
#include "pages/PageDisplay.h"
#include "pages/PageState.h"
#include "pages/PageSync.h"
#include "core/CellText.h"
#include "reporting/QtPrintTargets.h"
#include "reporting/ReportingInstall.h"
#include "support/TopLevelClick.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include "reporting/PrintPreviewWidgets.h"
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>
#include <map>

namespace {

// Each test gets a fresh fixture and output folder. The chosen printer, the added printers, the
// changed flag and the error reports live outside the fixture, so SetUp clears them to keep one
// test from leaking into the next.
class PrintWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ResetCurrentPrintTarget();
        RemoveAddedPrintTargets();
        Form18::ResetSettingsChanged();
        // The sink drops what it is given; the tests look at RecordedErrorReports instead, which
        // is emptied on the next line.
        savedSink = SetErrorReportSink([](const ErrorReportRecord&) {});
        ClearRecordedErrorReports();
        OpenWindow();
        显示页内容(0);
        // Needs the window that OpenWindow made, so it comes last.
        InstallReporting(*window);
    }
    void TearDown() override
    {
        SetErrorReportSink(savedSink);
        // The factories added by the tests capture the fixture's `this`, so they must be gone
        // before the fixture is.
        RemoveAddedPrintTargets();
        ResetCurrentPrintTarget();
        MainWindowTest::TearDown();
    }

    // Returns only after the window has closed again. What a test checks after the call is
    // therefore the state left behind, while checks on the form itself belong in `act`.
    bool CtrlP(const std::function<void(Form18&)>& act)
    {
        return WithPrintWindow(
            [this] {
                // The key press goes to the main window, which is made the active one first so
                // that its shortcut can answer.
                QApplication::setActiveWindow(window.get());
                QTest::keyClick(window.get(), Qt::Key_P, Qt::ControlModifier);
            },
            act);
    }
    static void Click(Command* button) { ClickThroughWindow(button); }
    // Options that put one entry on each page: with twenty lines left free
    // the break limit falls to two lines, below which only the first row of
    // a page starts.
    static void OneEntryPerPage(Form18& form, int lastSerial)
    {
        // The first click opens the options and the last one folds them. Folding cuts the pages
        // anew, so the values set in between show in PageCount only after it. The lower end of the
        // range is left alone.
        Click(form.Command5);
        form.VScroll2->setValue(0);
        form.HScroll5->setValue(50);
        form.HScroll6->setValue(20);
        form.HScroll7[1]->setValue(lastSerial);
        Click(form.Command5);
    }
    // Queues one answer for the next save dialog, and several answers are used in the order given.
    // Without a queued answer the dialog counts as cancelled, which
    // ACancelledNameForThePdfPrintsNothing relies on.
    void AnswerSaveDialog(const std::string& path)
    {
        FileDialogAnswer answer;
        answer.paths = {path};
        files->answers.push_back(answer);
    }
    // Out("") names the folder itself, the form FakePrintTarget takes.
    std::string Out(const char* name) const { return output.filePath(name).toStdString(); }

    ScopedFileDialogRecorder files;
    QTemporaryDir output;
    ErrorReportSink savedSink;
};

std::string Text(const QLabel* label) { return label->text().toStdString(); }

TEST_F(PrintWindowTest, ANewUserSeesTheLastPageAndTheWholeRange)
{
    // A system printer would add entries to Combo1, and the single PDF entry expected below would
    // no longer hold.
    if (!SystemPrinterNames().empty())
        GTEST_SKIP() << "this machine has printers";
    // Copies for comparison after the window has closed: neither opening it nor changing its
    // options may alter the page.
    const auto entries = PageEntries;
    const auto columns = ColumnAttributes;
    ASSERT_EQ(EntryCount(), 7);
    const bool opened = CtrlP([&](Form18& form) {
        // An ASSERT inside the lambda leaves only the lambda. WithPrintWindow still closes the
        // window, and the test goes on with the failure recorded.
        ASSERT_EQ(form.Combo1->count(), 1);
        EXPECT_EQ(form.Combo1->currentText().toStdString(), "PDF 文件");
        EXPECT_EQ(form.PageCount(), 1);
        EXPECT_EQ(Text(form.Label1[7]), "页：1/1");
        EXPECT_EQ(Text(form.Label1[8]), "打印范围(序号)：1～7");
        EXPECT_EQ(Text(form.Label3[0]), "纸张：A4, 210 x 297 毫米");
        EXPECT_EQ(Text(form.Label1[2]), "打印端口：FILE:");
        EXPECT_EQ(form.Frame2->height(), 41);

        Click(form.Command5);
        EXPECT_EQ(form.Command5->Caption(), "∧");
        EXPECT_EQ(form.Frame2->height(), 350);
        // The bars hold whole numbers: the scale in hundredths, so 200 shows as 2, and the line
        // spacing in tenths, so 50 shows as 5.
        form.HScroll4->setValue(200);
        form.HScroll5->setValue(50);
        form.HScroll6->setValue(3);
        EXPECT_EQ(Text(form.Label1[4]), "打印比例：2");
        EXPECT_EQ(Text(form.Label1[5]), "行    距：5");
        EXPECT_EQ(form.PageCount(), 1); // not before the panel folds
        Click(form.Command5);
        EXPECT_EQ(form.Command5->Caption(), "∨");
        EXPECT_GT(form.PageCount(), 1);
        const std::string pages = std::to_string(form.PageCount());
        // The new cut has more pages than the old one, and the page shown moves along to the last
        // of them.
        EXPECT_EQ(Text(form.Label1[7]), "页：" + pages + "/" + pages);
    });
    ASSERT_TRUE(opened);
    // The settings file keeps the bar's own value, 200, not the scale of 2 shown in the label. The
    // footer text is stored too, although the test did not touch it.
    EXPECT_EQ(IniRead(SettingsFilePath(), "打印", "打印比例", IniNoRecord), "200");
    EXPECT_EQ(IniRead(SettingsFilePath(), "打印", "行距", IniNoRecord), "50");
    EXPECT_EQ(IniRead(SettingsFilePath(), "打印", "附加信息", IniNoRecord), "由《澄岚_电脑记簿8》软件创建且打印的帐目");
    EXPECT_EQ(PageEntries, entries);
    EXPECT_EQ(ColumnAttributes, columns);

    // A second window starts from the stored values, so an option set in one print carries over to
    // the next opening.
    EXPECT_TRUE(CtrlP([](Form18& form) {
        EXPECT_EQ(form.HScroll4->value(), 200);
        EXPECT_EQ(Text(form.Label1[4]), "打印比例：2");
        EXPECT_EQ(form.PrintScale, 2);
        EXPECT_DOUBLE_EQ(form.LineSpacing, 5);
    }));
}

TEST_F(PrintWindowTest, ChangingOnlyTheViewPageRangeOrPrinterWritesNothing)
{
    AddPrintTarget("测试打印机", [this] { return std::make_unique<FakePrintTarget>("测试打印机", 300, Out("")); });
    ASSERT_TRUE(CtrlP([](Form18& form) {
        form.Option2[1]->click();
        EXPECT_EQ(form.Layout().reduction, 1);
        form.HScroll3->setValue(1);
        form.HScroll7[0]->setValue(3);
        EXPECT_EQ(Text(form.Label1[8]), "打印范围(序号)：3～7");
        // The upper end goes below the lower one, which stood at 3. The lower end is drawn down
        // with it, so the range becomes 2～2 and not an empty 3～2.
        form.HScroll7[1]->setValue(2);
        EXPECT_EQ(Text(form.Label1[8]), "打印范围(序号)：2～2");
        const int fake = form.Combo1->findText(QStringLiteral("测试打印机"));
        ASSERT_GE(fake, 0);
        form.Combo1->setCurrentIndex(fake);
        // Setting the index from code does not emit the combo box's activated signal, the one a
        // user's pick sends, so the choice is passed on by a direct call.
        form.PrinterChosen();
        EXPECT_EQ(CurrentPrintTarget().DeviceName(), "测试打印机");
        // The ratio is the printer's dots to 96 per inch: 300 / 96 = 3.125.
        EXPECT_DOUBLE_EQ(form.Layout().ratio, 300 / 96.0);
    }));
    // View, page, range and printer are not stored options. The flag stays down, and the key
    // looked up next is still absent from the file.
    EXPECT_FALSE(Form18::SettingsChanged());
    EXPECT_EQ(IniRead(SettingsFilePath(), "打印", "打印比例", IniNoRecord), IniNoRecord);
    // The printer chosen last stays chosen.
    EXPECT_TRUE(CtrlP([](Form18& form) { EXPECT_EQ(form.Combo1->currentText().toStdString(), "测试打印机"); }));
}

} // namespace

namespace {

// The page texts of the fixture page printed one entry a page over serials
// 1..4 (serial 3 is voided): three pages.
void ExpectThreePrintedPages(const std::vector<std::string>& files)
{
    // Stops the helper before it indexes the list. The file names, `entries` and `totals` run in
    // step: element p belongs to printed page p + 1.
    ASSERT_EQ(files.size(), 3u);
    const char* entries[] = {"期初", "买米", "工资"};
    const char* totals[] = {"1,000.00", "120.50", "3,000.00"};
    for (std::size_t p = 0; p < 3; ++p) {
        const PdfFacts pdf = ReadPdf(files[p]);
        EXPECT_EQ(pdf.pages, 1) << p;
        EXPECT_NE(pdf.pageSize.find("(A4)"), std::string::npos) << pdf.pageSize;
        // Blanks were removed from this text, so the strings looked for must contain none either.
        const std::string& text = pdf.text;
        EXPECT_NE(text.find("摘要"), std::string::npos) << p;
        EXPECT_NE(text.find("收入"), std::string::npos) << p;
        EXPECT_NE(text.find(entries[p]), std::string::npos) << text;
        EXPECT_NE(text.find(totals[p]), std::string::npos) << text;
        EXPECT_NE(text.find("第" + std::to_string(p + 1) + "页，共3页"), std::string::npos) << text;
        EXPECT_NE(text.find("由《澄岚_电脑记簿8》软件创建且打印的帐目"), std::string::npos) << text;
        EXPECT_NE(text.find("全部的帐目"), std::string::npos) << text;
        EXPECT_EQ(text.find("作废"), std::string::npos) << text;
    }
}

} // namespace

TEST_F(PrintWindowTest, PrintAllSendsEachPageAsAJobOfItsOwn)
{
    // The factory builds the target when it is called, with Out("") as its folder, so its job
    // files land next to the PDFs of the first half.
    AddPrintTarget("九十六点打印机", [this] { return std::make_unique<FakePrintTarget>("九十六点打印机", 96, Out("")); });
    AnswerSaveDialog(Out("帐目"));
    ASSERT_TRUE(CtrlP([&](Form18& form) {
        OneEntryPerPage(form, 4);
        // Serials 1 to 4 without the voided 3 leave three entries, one on each page.
        ASSERT_EQ(form.PageCount(), 3);
        Click(form.Command1);
    }));
    // One name is asked for the whole run; the page number is appended to it for each file.
    ASSERT_EQ(files->asked.size(), 1u);
    ExpectThreePrintedPages({Out("帐目_001.pdf"), Out("帐目_002.pdf"), Out("帐目_003.pdf")});
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Out("帐目_004.pdf"))));
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, "    已将所有资料送往打印机，\r\n请查看打印输出。");
    EXPECT_TRUE(RecordedErrorReports().empty());

    // The same pages on a printer of 96 dots per inch.
    messages->shown.clear();
    ASSERT_TRUE(CtrlP([&](Form18& form) {
        form.Combo1->setCurrentIndex(form.Combo1->findText(QStringLiteral("九十六点打印机")));
        form.PrinterChosen();
        // 96 / 96 = 1, the case in which printer dots and layout units coincide.
        EXPECT_EQ(form.Layout().ratio, 1);
        OneEntryPerPage(form, 4);
        Click(form.Command1);
    }));
    // This target starts no job. It only works out the names under which the other one, with the
    // same folder, wrote its files.
    FakePrintTarget names("", 96, Out(""));
    ExpectThreePrintedPages({names.JobFile(1), names.JobFile(2), names.JobFile(3)});
}

TEST_F(PrintWindowTest, PrintCurrentPagePrintsThePageShown)
{
    AnswerSaveDialog(Out("当前"));
    ASSERT_TRUE(CtrlP([&](Form18& form) {
        OneEntryPerPage(form, 6);
        // Serials 1 to 6 without the voided 3 make five pages, so page 3 carries serial 4, 工资.
        ASSERT_EQ(form.PageCount(), 5);
        form.HScroll3->setValue(3);
        EXPECT_EQ(Text(form.Label1[7]), "页：3/5");
        Click(form.Command3);
    }));
    // The number in the file name counts the files of this run, not the pages: page 3 is written
    // as _001 while its footer still says page 3 of 5.
    const PdfFacts pdf = ReadPdf(Out("当前_001.pdf"));
    EXPECT_EQ(pdf.pages, 1);
    EXPECT_NE(pdf.text.find("第3页，共5页"), std::string::npos) << pdf.text;
    EXPECT_NE(pdf.text.find("工资"), std::string::npos) << pdf.text;
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Out("当前_002.pdf"))));
}

TEST_F(PrintWindowTest, APageThatFailsIsReportedAndTheOthersStillPrint)
{
    // The last argument makes the target refuse its second job, that is, the second page.
    AddPrintTarget("坏打印机", [this] { return std::make_unique<FakePrintTarget>("坏打印机", 300, Out(""), 2); });
    ASSERT_TRUE(CtrlP([&](Form18& form) {
        form.Combo1->setCurrentIndex(form.Combo1->findText(QStringLiteral("坏打印机")));
        form.PrinterChosen();
        OneEntryPerPage(form, 4);
        Click(form.Command1);
    }));
    FakePrintTarget names("", 300, Out(""));
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(names.JobFile(1))));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(names.JobFile(2))));
    // The refused job used up number 2, so the third page is in job_003. Its footer still counts
    // three pages, as the cut was made before printing began.
    EXPECT_NE(ReadPdf(names.JobFile(3)).text.find("第3页，共3页"), std::string::npos);
    ASSERT_EQ(RecordedErrorReports().size(), 1u);
    EXPECT_EQ(RecordedErrorReports()[0].context.title, "打印帐目");
    ASSERT_EQ(messages->shown.size(), 1u);
    // One message is still shown, but it must not claim that everything went to the printer.
    EXPECT_EQ(messages->shown[0].text.find("已将所有资料送往打印机"), std::string::npos);
}

TEST_F(PrintWindowTest, ACancelledNameForThePdfPrintsNothing)
{
    // No answer is queued, so the save dialog comes back without a name. It must have been asked
    // once, and neither a message nor a file may follow.
    ASSERT_TRUE(CtrlP([&](Form18& form) { Click(form.Command1); }));
    EXPECT_EQ(files->asked.size(), 1u);
    EXPECT_TRUE(messages->shown.empty());
    EXPECT_TRUE(QDir(output.path()).isEmpty());
}

TEST_F(PrintWindowTest, PrintToFilesSavesEverySheetAsABitmap)
{
    AnswerSaveDialog(Out("X"));
    ASSERT_TRUE(CtrlP([&](Form18& form) {
        OneEntryPerPage(form, 4);
        // Set to the first page beforehand, so that the check after saving can tell that the
        // chooser is back at 1 although the run went through three pages.
        form.HScroll3->setValue(1);
        Click(form.Command4);
        // Saving switches to the view with reduction 1 and leaves it switched on, with the picture
        // visible.
        EXPECT_TRUE(form.Option2[1]->isChecked());
        EXPECT_EQ(form.Layout().reduction, 1);
        EXPECT_TRUE(form.Picture1->isVisible());
        EXPECT_EQ(form.HScroll3->value(), 1);
        // The picture holds the last page saved.
        EXPECT_EQ(form.Picture1->Page(), QImage(QString::fromStdString(Out("X_003.BMP"))).convertToFormat(form.Picture1->Page().format()));
    }));
    ASSERT_EQ(files->asked.size(), 1u);
    // The dialog offers no file pattern, since the name typed is only the stem to which _001.BMP
    // and so on are added.
    EXPECT_TRUE(files->asked[0].filters.empty() || files->asked[0].filters[0].pattern.empty());
    for (const char* name : {"X_001.BMP", "X_002.BMP", "X_003.BMP"}) {
        const QImage page(QString::fromStdString(Out(name)));
        // A4 at 96 dots per inch: 210 / 25.4 × 96 is about 794 and 297 / 25.4 × 96 about 1123.
        EXPECT_EQ(page.size(), QSize(794, 1123)) << name;
    }
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Out("X_004.BMP"))));
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, "    已将所有资料保存在磁盘中，\r\n\r\n请查看你所选的文件夹");
}

TEST_F(PrintWindowTest, ABitmapThatCannotBeWrittenIsReported)
{
    // The folder in this path does not exist, so writing the bitmap fails. A report must come, and
    // the closing message must stay away.
    AnswerSaveDialog(Out("没有的文件夹/X"));
    ASSERT_TRUE(CtrlP([&](Form18& form) { Click(form.Command4); }));
    ASSERT_EQ(RecordedErrorReports().size(), 1u);
    EXPECT_EQ(RecordedErrorReports()[0].context.title, "打印到文件");
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(PrintWindowTest, TheUserListPrintsUnderTheListTitleAndEverythingComesBack)
{
    // The user list takes the place of the page in these globals while its window is open, so the
    // originals are kept here for the comparison at the end.
    const auto entries = PageEntries;
    const auto columns = ColumnAttributes;
    const QString caption = window->PageView1().Label2[1]->text();
    Form8 users(window.get());
    users.show();
    ASSERT_TRUE(users.Command6()->Enabled());
    AnswerSaveDialog(Out("用户"));
    std::vector<EntryRecord> listed;
    ASSERT_TRUE(WithPrintWindow([&] { Click(users.Command6()); },
                                [&](Form18& form) {
                                    // Forces a sync tick while the list stands in PageEntries.
                                    // `listed` is copied after it, so the checks below also cover
                                    // what the tick left there.
                                    SyncTickCount = 100;
                                    SyncTick();
                                    listed = PageEntries;
                                    Click(form.Command1);
                                }));
    // Slot 0 holds no row, as rows count from 1; six slots mean five listed rows.
    ASSERT_EQ(listed.size(), 6u);
    EXPECT_EQ(listed[1].Cells[1], "老板");
    const PdfFacts pdf = ReadPdf(Out("用户_001.pdf"));
    EXPECT_NE(pdf.text.find("用户列表"), std::string::npos) << pdf.text;
    // The title of the ordinary page must not appear on the list's print.
    EXPECT_EQ(pdf.text.find("全部的帐目"), std::string::npos) << pdf.text;
    for (const char* name : {"老板", "王经理", "小李", "访客"})
        EXPECT_NE(pdf.text.find(name), std::string::npos) << name;
    EXPECT_EQ(PageEntries, entries);
    EXPECT_EQ(ColumnAttributes, columns);
    EXPECT_EQ(window->PageView1().Label2[1]->text(), caption);
}

TEST_F(PrintWindowTest, StoredOptionsAreTakenWithinTheBarsAndThePrinterDecidesTheOrientation)
{
    const std::pair<const char*, const char*> stored[] = {
        {"附加信息", "  脚注  "}, {"打印比例", "500"}, {"左右偏向", "-3"}, {"行距", "abc"},
        {"纸张纵向", "True"},     {"纸张横向", "True"}, {"行数减少", "7"}};
    // Written before the window opens, because the options are read on opening.
    for (const auto& [key, value] : stored)
        WriteIni("打印", key, value);
    ASSERT_TRUE(CtrlP([](Form18& form) {
        EXPECT_EQ(form.Text1->text().toStdString(), "脚注");
        // Values outside a bar's range stop at its end: 500 becomes 200, and the offset of -3
        // becomes 0. Text that is no number, such as abc, gives the spacing bar 15, which is a
        // spacing of 1.5.
        EXPECT_EQ(form.HScroll4->value(), 200);
        EXPECT_EQ(form.HScroll2->value(), 0);
        EXPECT_EQ(form.HScroll5->value(), 15);
        EXPECT_DOUBLE_EQ(form.LineSpacing, 1.5);
        EXPECT_EQ(form.HScroll6->value(), 7);
        EXPECT_EQ(Text(form.Label1[6]), "行数减少：7");
        // Landscape was applied last; the PDF sheet stands upright and says so.
        EXPECT_TRUE(form.Option1[0]->isChecked());
        // Pulling stored values into range does not count as a change by the user.
        EXPECT_FALSE(Form18::SettingsChanged());
    }));
    EXPECT_EQ(ReadIni("打印", "打印比例"), "500"); // nothing changed, nothing written
}

TEST_F(PrintWindowTest, ANumberTextPrintsAndTotalsAsItsLeadingNumber)
{
    // A comma is no part of a number: "1,2" reads as 1, as every total of the program reads it.
    PageEntries[1].Cells[6] = "1,2";
    // Also reads as 1, so the column's total is 1 + 1 = 2.00. Had the commas been dropped, the
    // entries would read 12 and 1000.
    PageEntries[2].Cells[6] = "1,000";
    AnswerSaveDialog(Out("逗号"));
    ASSERT_TRUE(CtrlP([&](Form18& form) {
        form.HScroll7[1]->setValue(2);
        // Opens and folds the options, which cuts the pages again for the range just set.
        form.FoldClicked();
        form.FoldClicked();
        ASSERT_EQ(form.PageCount(), 1);
        Click(form.Command1);
    }));
    const PdfFacts pdf = ReadPdf(Out("逗号_001.pdf"));
    EXPECT_NE(pdf.text.find("1.00"), std::string::npos) << pdf.text;
    EXPECT_NE(pdf.text.find("2.00"), std::string::npos) << pdf.text;
    EXPECT_EQ(pdf.text.find("12.00"), std::string::npos) << pdf.text;
}

TEST_F(PrintWindowTest, APdfThatCannotBeWrittenIsReportedAndNotClaimed)
{
    AnswerSaveDialog(Out("没有的文件夹/帐目"));
    ASSERT_TRUE(CtrlP([&](Form18& form) { Click(form.Command3); }));
    // Unlike the bitmap case, a message is shown here as well as the report; only its claim of
    // success is ruled out.
    ASSERT_EQ(RecordedErrorReports().size(), 1u);
    EXPECT_EQ(RecordedErrorReports()[0].context.title, "打印帐目");
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text.find("已将所有资料送往打印机"), std::string::npos);
}

TEST_F(PrintWindowTest, CustomersAndGoodsPrintWithTheirNumbersWhenTheOptionsSaySo)
{
    // Global options, set before the window opens so that the print sees them, and put back once
    // it is done.
    ShowCustomerNumbers = true;
    ShowGoodsNumbers = true;
    AnswerSaveDialog(Out("编号"));
    ASSERT_TRUE(CtrlP([&](Form18& form) { Click(form.Command3); }));
    ShowCustomerNumbers = false;
    ShowGoodsNumbers = false;
    const PdfFacts pdf = ReadPdf(Out("编号_001.pdf"));
    // The number stands before the name, joined to it by an underscore.
    EXPECT_NE(pdf.text.find("01001_"), std::string::npos) << pdf.text;
    EXPECT_NE(pdf.text.find("0001_大"), std::string::npos) << pdf.text; // "米" wraps onto line 2
}

namespace {

// "E001" .. "E130", one a page line long, the next two and the next three
// (the 摘要 column wraps after 20 bytes); each entry's amount is its serial.
std::string Marker(int serial)
{
    char marker[8];
    // Padding to three digits keeps the markers of the 130 entries equally long, so that no one of
    // them can be found inside another: a search for E001 does not hit E010.
    std::snprintf(marker, sizeof marker, "E%03d", serial);
    return marker;
}

void PutPageOf130Entries()
{
    // Element 0 is a placeholder, as columns count from 1 and Cells uses the same index: Cells[2]
    // is 摘要 and Cells[3] is 收入.
    ColumnAttributes = {ColumnRecord{}, PrintedColumn("序号", "序号", 4), PrintedColumn("摘要", "文本", 20),
                        PrintedColumn("收入", "数字", 10, true)};
    PageEntries.assign(131, EntryRecord{});
    const int fillers[] = {3, 14, 24}; // 10, 32 and 52 bytes: one, two and three lines
    for (int j = 1; j <= 130; ++j) {
        std::string text = Marker(j);
        // The marker takes 4 bytes and each 甲 counts as 2. Entry 1 picks 14 fillers: 4 + 28 = 32
        // bytes, two lines in a column of 20. The mixed heights make page breaks fall after
        // entries of different size.
        for (int k = 0; k < fillers[j % 3]; ++k)
            text += "甲";
        PageEntries[static_cast<std::size_t>(j)].Cells[2] = text;
        PageEntries[static_cast<std::size_t>(j)].Cells[3] = std::to_string(j);
    }
}

// The PDF files "<name>_001.pdf" .. of a print of the 130-entry page cut as
// `table`: each page one A4 sheet in `orientation` (0 纸张纵向, 1 纸张横向)
// with all its text on it, its number, its totals, and every serial of
// first..last printed exactly once over all pages, no other.
void ExpectEveryPageWhole(const std::function<std::string(const std::string&)>& out, const std::string& name,
                          const PageTable& table, int orientation, int first, int last)
{
    ASSERT_GE(table.PageCount(), 1) << name;
    // Counts each marker over all pages together, so an entry repeated at a page break shows up as
    // 2 and a lost one as 0.
    std::map<std::string, int> printed;
    for (int page = 1; page <= table.PageCount(); ++page) {
        char file[16];
        std::snprintf(file, sizeof file, "_%03d.pdf", page);
        const PdfFacts pdf = ReadPdf(out(name + file));
        const std::string where = name + " page " + std::to_string(page);
        ASSERT_EQ(pdf.pages, 1) << where;
        EXPECT_NE(pdf.pageSize.find("(A4)"), std::string::npos) << where << ": " << pdf.pageSize;
        // Compared with the orientation in both directions: an upright sheet must be narrower than
        // high, a landscape one must not.
        EXPECT_EQ(pdf.sheetWidth < pdf.sheetHeight, orientation == 0) << where << ": " << pdf.pageSize;
        EXPECT_TRUE(pdf.TextOnTheSheet()) << where << ": text down to " << pdf.textBottom << " of " << pdf.sheetHeight
                                          << ", right to " << pdf.textRight << " of " << pdf.sheetWidth;
        EXPECT_NE(pdf.text.find("第" + std::to_string(page) + "页，共" + std::to_string(table.PageCount()) + "页"),
                  std::string::npos) << where << "\n" << pdf.text;
        int total = 0;
        // ends[p] is the last serial on page p, and ends[0] is the one before the first. With ends
        // of 0, 40, 90, page 2 holds 41 to 90 and its total is 3275, since each amount equals its
        // serial.
        for (int j = table.ends[static_cast<std::size_t>(page - 1)] + 1; j <= table.ends[static_cast<std::size_t>(page)];
             ++j)
            total += j;
        // Formatted with the column's width of 10 and two decimals, then stripped of blanks to
        // match the text read from the PDF.
        EXPECT_NE(pdf.text.find(WithoutBlanks(FormatCellNumber(Currency::fromInteger(total), 10, 2, 2))),
                  std::string::npos) << where << ": total " << total << "\n" << pdf.text;
        // Searches for all 130 markers, not just those due on this page, so that entries outside
        // the chosen range are noticed too.
        for (int j = 1; j <= 130; ++j)
            for (std::size_t at = pdf.text.find(Marker(j)); at != std::string::npos; at = pdf.text.find(Marker(j), at + 1))
                ++printed[Marker(j)];
    }
    // Indexing the map with a marker that was not found creates a 0, the count expected outside
    // first..last.
    for (int j = 1; j <= 130; ++j)
        EXPECT_EQ(printed[Marker(j)], j >= first && j <= last ? 1 : 0) << name << " " << Marker(j);
}

} // namespace

TEST_F(PrintWindowTest, EveryPrintedPageHoldsItsTotalsAndFooterAndEveryEntryOnce)
{
    PutPageOf130Entries();
    struct Print {
        int scale;
        int orientation; // 0 纸张纵向, 1 纸张横向
    };
    const Print prints[] = {{80, 0}, {100, 0}, {150, 0}, {80, 1}, {100, 1}, {150, 1}};
    for (const Print& print : prints) {
        // A stem of its own for each print, such as 页80_0, keeps one run's files from overwriting
        // another's.
        const std::string name = "页" + std::to_string(print.scale) + "_" + std::to_string(print.orientation);
        AnswerSaveDialog(Out(name.c_str()));
        PageTable table;
        ASSERT_TRUE(CtrlP([&](Form18& form) {
            ClickThroughWindow(form.Command5); // the options
            form.HScroll4->setValue(print.scale);
            ClickThroughWindow(form.Option1[static_cast<std::size_t>(print.orientation)]);
            ClickThroughWindow(form.Command5); // folded: paginated anew
            // Copied after folding and before printing; the PDFs are then measured against this
            // cut.
            table = form.Pages();
            ClickThroughWindow(form.Command1);
        })) << name;
        // With a single page, nothing would be tested about breaks between pages.
        ASSERT_GT(table.PageCount(), 1) << name;
        ExpectEveryPageWhole([this](const std::string& file) { return Out(file.c_str()); }, name, table,
                             print.orientation, 1, 130);
    }
}

// The options changed with the panel still open, then printed at once: the
// print follows the options, not the cut the panel's last folding made, and
// the preview shows the same cut.
TEST_F(PrintWindowTest, OptionsChangedWithThePanelOpenAreWhatIsPrinted)
{
    PutPageOf130Entries();
    struct Print {
        const char* name;
        std::function<void(Form18&)> options;
        int orientation;
        int first, last;
    };
    // Each row changes other options while the panel is open, and names the orientation and the
    // serials the print must then have.
    const Print prints[] = {
        {"横向", [](Form18& form) { ClickThroughWindow(form.Option1[1]); }, 1, 1, 130},
        {"范围", [](Form18& form) {
             form.HScroll7[0]->setValue(5);
             form.HScroll7[1]->setValue(20);
         }, 0, 5, 20},
        {"横向范围", [](Form18& form) {
             ClickThroughWindow(form.Option1[1]);
             form.HScroll7[0]->setValue(5);
             form.HScroll7[1]->setValue(20);
         }, 1, 5, 20},
        {"比例行距", [](Form18& form) {
             form.HScroll4->setValue(150);
             form.HScroll5->setValue(30);
             form.HScroll6->setValue(4);
         }, 0, 1, 130},
        {"上下偏向", [](Form18& form) { form.VScroll2->setValue(60); }, 0, 1, 130},
    };
    for (const Print& print : prints) {
        AnswerSaveDialog(Out(print.name));
        PageTable before, printed;
        ASSERT_TRUE(CtrlP([&](Form18& form) {
            // Taken anew for each print, because scale and spacing set by an earlier one are
            // stored and change the cut the next window opens with.
            before = form.Pages();
            ClickThroughWindow(form.Command5); // the options, left open
            print.options(form);
            ClickThroughWindow(form.Command1);
            printed = form.Pages();
            // The page shown stays the one chosen, within the new count.
            const int chosen = std::min(before.PageCount(), printed.PageCount());
            // The window opens on its last page. That page stays chosen unless the new cut is
            // shorter: with 6 pages before and 1 after, page 1 is shown.
            EXPECT_EQ(form.HScroll3->value(), chosen) << print.name;
            EXPECT_EQ(form.Label1[7]->text().toStdString(),
                      "页：" + std::to_string(chosen) + "/" + std::to_string(printed.PageCount())) << print.name;
            // The panel must still be open, which shows that printing did not fold it to get the
            // new cut.
            EXPECT_EQ(form.Command5->Caption(), "∧") << print.name;
        })) << print.name;
        // Makes sure that the options do change the cut. If both were equal, printing the old one
        // would pass unnoticed.
        EXPECT_NE(printed.ends, before.ends) << print.name;
        // The first end is the serial before the range: a range from 5 starts with 4.
        EXPECT_EQ(printed.ends.front(), print.first - 1) << print.name;
        EXPECT_EQ(printed.ends.back(), print.last) << print.name;
        ExpectEveryPageWhole([this](const std::string& file) { return Out(file.c_str()); }, print.name, printed,
                             print.orientation, print.first, print.last);
    }
}

TEST_F(PrintWindowTest, TheCurrentPageAndTheBitmapsFollowOptionsChangedWithThePanelOpen)
{
    PutPageOf130Entries();
    // Two answers for two dialogs: the PDF of the current page takes the first, the bitmaps take
    // the second.
    AnswerSaveDialog(Out("当前"));
    AnswerSaveDialog(Out("图"));
    PageTable printed;
    ASSERT_TRUE(CtrlP([&](Form18& form) {
        form.HScroll3->setValue(2);
        ClickThroughWindow(form.Command5);
        form.HScroll7[0]->setValue(5);
        form.HScroll7[1]->setValue(60);
        ClickThroughWindow(form.Option1[1]);
        ClickThroughWindow(form.Command3); // 打印当前页: page 2 of the new cut
        printed = form.Pages();
        EXPECT_EQ(form.HScroll3->value(), 2);
        ClickThroughWindow(form.Command4); // 打印到文件
        // Nothing was changed between the two prints, so the bitmaps must use the very cut of the
        // PDF.
        EXPECT_EQ(form.Pages().ends, printed.ends);
    }));
    // Guards the use of ends[2] below, which exists only with two pages or more.
    ASSERT_GE(printed.PageCount(), 2);
    EXPECT_EQ(printed.ends.front(), 4);
    EXPECT_EQ(printed.ends.back(), 60);
    const PdfFacts pdf = ReadPdf(Out("当前_001.pdf"));
    EXPECT_GT(pdf.sheetWidth, pdf.sheetHeight);
    EXPECT_NE(pdf.text.find("第2页，共" + std::to_string(printed.PageCount()) + "页"), std::string::npos) << pdf.text;
    for (int j = 1; j <= 130; ++j) {
        // Page 2 holds the serials after ends[1] up to and including ends[2]; other markers must
        // be absent from this file.
        const bool onPage2 = j > printed.ends[1] && j <= printed.ends[2];
        EXPECT_EQ(pdf.text.find(Marker(j)) != std::string::npos, onPage2) << Marker(j);
    }
    // Goes one past the last page: an image loaded from a missing file is null, which shows that
    // no extra sheet was saved.
    for (int page = 1; page <= printed.PageCount() + 1; ++page) {
        const std::string file = QString::asprintf("图_%03d.BMP", page).toStdString();
        const QImage bitmap(QString::fromStdString(Out(file.c_str())));
        if (page > printed.PageCount())
            EXPECT_TRUE(bitmap.isNull()) << file;
        else
            EXPECT_EQ(bitmap.size(), QSize(1123, 794)) << file << " is a landscape sheet";
    }
    // The first message belongs to the printed page, the second to the bitmaps.
    ASSERT_EQ(messages->shown.size(), 2u);
    EXPECT_EQ(messages->shown[1].text, "    已将所有资料保存在磁盘中，\r\n\r\n请查看你所选的文件夹");
}

// The page label at any page count: read back whole, inside its own
// rectangle, clear of the page chooser's, whichever page is chosen; the
// chooser stays inside the bottom strip at the window's least width.
TEST_F(PrintWindowTest, ThePageCountShowsWholeBesideThePageChooser)
{
    if (!SystemPrinterNames().empty())
        GTEST_SKIP() << "this machine has printers";
    // The counts sit on both sides of a change in the number of digits, 9 and 10 or 99 and 100,
    // where a label of fixed width would first run short.
    for (const int pages : {1, 9, 10, 99, 100, 1000}) {
        SCOPED_TRACE(pages);
        ColumnAttributes = {ColumnRecord{}, PrintedColumn("序号", "序号", 4), PrintedColumn("摘要", "文本", 20)};
        // One slot more than there are pages, because slot 0 holds no entry.
        PageEntries.assign(static_cast<std::size_t>(pages) + 1, EntryRecord{});
        for (int j = 1; j <= pages; ++j)
            PageEntries[static_cast<std::size_t>(j)].Cells[2] = Marker(j);
        ASSERT_TRUE(CtrlP([&](Form18& form) {
            OneEntryPerPage(form, pages);
            ASSERT_EQ(form.PageCount(), pages);
            QLabel* label = form.Label1[7];
            QScrollBar* chooser = form.HScroll3;
            // Each geometry is given in the parent's coordinates, so comparing the two rectangles
            // makes sense only under a common parent.
            ASSERT_EQ(label->parentWidget(), chooser->parentWidget());
            const QRect place = label->geometry();
            // First, middle and last page: 1, 5 and 10 for ten pages. With a single page all three
            // are 1.
            for (const int page : {1, (pages + 1) / 2, pages}) {
                chooser->setValue(page);
                const std::string text = "页：" + std::to_string(page) + "/" + std::to_string(pages);
                EXPECT_EQ(Text(label), text) << page;
                // The text's advance must fit the label's contents rectangle, or its end would be
                // cut off even though text() returns it whole.
                EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width()) << text;
                EXPECT_FALSE(label->geometry().intersects(chooser->geometry())) << text;
                EXPECT_EQ(label->geometry(), place) << "nothing moves while the chooser is dragged";
            }
            EXPECT_GE(chooser->width(), 60);
            // QRect::right is the last column inside the rectangle, so within a width of 460 it
            // may be 459 at most. The frame's x is added because the chooser's position is
            // relative to the frame.
            EXPECT_LE(form.Frame3->x() + chooser->geometry().right(), 460 - 1) << "inside the least window";
        }));
    }
}

TEST_F(PrintWindowTest, ATenColumnPageFitsAnUprightA4SheetAtScaleOne)
{
    // The ten widths add up to 101 characters, and all of them have to fit across the upright
    // sheet without any reduction.
    ColumnAttributes = {ColumnRecord{},
                        PrintedColumn("序号", "序号", 4),
                        PrintedColumn("日期", "日期", 10),
                        PrintedColumn("客户", "文本", 10),
                        PrintedColumn("物品", "文本", 8),
                        PrintedColumn("数量", "数字", 6),
                        PrintedColumn("单价", "数字", 8),
                        PrintedColumn("金额", "数字", 10, true),
                        PrintedColumn("备注", "文本", 20),
                        PrintedColumn("操作员", "文本", 6),
                        PrintedColumn("修改时间", "修改时间", 19)};
    // Every field as wide as its column.
    PageEntries.assign(2, EntryRecord{});
    EntryRecord& entry = PageEntries[1];
    // Chinese characters count as two, so 张三公司甲 fills its 10 places and 大米粮油 its 8. The serial's
    // cell stays empty.
    const char* cells[] = {"", "", "2024-01-05", "张三公司甲", "大米粮油", "123", "1234.5", "99999", "备注备注备注备注备注",
                           "老板甲"};
    for (std::size_t i = 1; i < std::size(cells); ++i)
        entry.Cells[i] = cells[i];
    // The tenth column takes its value from this field rather than from Cells; the text is exactly
    // 19 characters long.
    entry.修改时间 = "2024-01-05 10:00:00";
    AnswerSaveDialog(Out("十栏"));
    ASSERT_TRUE(CtrlP([&](Form18& form) {
        // The test means an upright sheet at scale 1, so both are confirmed before printing.
        ASSERT_TRUE(form.Option1[0]->isChecked());
        EXPECT_EQ(form.PrintScale, 1);
        ClickThroughWindow(form.Command1);
    }));
    const PdfFacts pdf = ReadPdf(Out("十栏_001.pdf"));
    // Each string runs across neighbouring columns. With the blanks gone, it is found only if both
    // fields stand whole on the same line; a wrapped field would break it.
    for (const char* text : {"客户物品", "张三公司甲大米粮油", "操作员修改时间", "老板甲2024-01-0510:00:00"})
        EXPECT_NE(pdf.text.find(text), std::string::npos) << text << "\n" << pdf.text;
    EXPECT_TRUE(pdf.TextOnTheSheet()) << pdf.textRight << " of " << pdf.sheetWidth;
}
