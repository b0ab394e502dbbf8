// The print window over the fixture book's first page, driven as a user
// would: Ctrl+P, the options panel, the print buttons; printed output read
// back from the PDF files and the bitmaps.
#include "PrintTestSupport.h"
#include "mainwindow/MainWindowFixture.h"

#include "controls/Command.h"
#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "core/SettingsFile.h"
#include "core/dialogs/FileDialogs.h"
#include "pages/PageDisplay.h"
#include "pages/PageState.h"
#include "pages/PageSync.h"
#include "reporting/QtPrintTargets.h"
#include "reporting/ReportingInstall.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

class PrintWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ResetCurrentPrintTarget();
        RemoveAddedPrintTargets();
        Form18::ResetSettingsChanged();
        savedSink = SetErrorReportSink([](const ErrorReportRecord&) {});
        ClearRecordedErrorReports();
        OpenWindow();
        显示页内容(0);
        InstallReporting(*window);
    }
    void TearDown() override
    {
        SetErrorReportSink(savedSink);
        RemoveAddedPrintTargets();
        ResetCurrentPrintTarget();
        MainWindowTest::TearDown();
    }

    bool CtrlP(const std::function<void(Form18&)>& act)
    {
        return WithPrintWindow(
            [this] {
                QApplication::setActiveWindow(window.get());
                QTest::keyClick(window.get(), Qt::Key_P, Qt::ControlModifier);
            },
            act);
    }
    static void Click(Command* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Options that put one entry on each page: the first row fits, the next
    // one starts below the break limit.
    static void OneEntryPerPage(Form18& form, int lastSerial)
    {
        Click(form.Command5);
        form.HScroll4->setValue(200);
        form.HScroll5->setValue(50);
        form.HScroll6->setValue(20);
        form.HScroll7[1]->setValue(lastSerial);
        Click(form.Command5);
    }
    void AnswerSaveDialog(const std::string& path)
    {
        FileDialogAnswer answer;
        answer.paths = {path};
        files->answers.push_back(answer);
    }
    std::string Out(const char* name) const { return output.filePath(name).toStdString(); }

    ScopedFileDialogRecorder files;
    QTemporaryDir output;
    ErrorReportSink savedSink;
};

std::string Text(const QLabel* label) { return label->text().toStdString(); }

TEST_F(PrintWindowTest, ANewUserSeesTheLastPageAndTheWholeRange)
{
    if (!SystemPrinterNames().empty())
        GTEST_SKIP() << "this machine has printers";
    const auto entries = PageEntries;
    const auto columns = ColumnAttributes;
    ASSERT_EQ(EntryCount(), 7);
    const bool opened = CtrlP([&](Form18& form) {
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
        EXPECT_EQ(Text(form.Label1[7]), "页：" + pages + "/" + pages);
    });
    ASSERT_TRUE(opened);
    EXPECT_EQ(IniRead(SettingsFilePath(), "打印", "打印比例", IniNoRecord), "200");
    EXPECT_EQ(IniRead(SettingsFilePath(), "打印", "行距", IniNoRecord), "50");
    EXPECT_EQ(IniRead(SettingsFilePath(), "打印", "附加信息", IniNoRecord), "由《澄岚_电脑记簿8》软件创建且打印的帐目");
    EXPECT_EQ(PageEntries, entries);
    EXPECT_EQ(ColumnAttributes, columns);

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
        form.HScroll7[1]->setValue(2);
        EXPECT_EQ(Text(form.Label1[8]), "打印范围(序号)：2～2");
        const int fake = form.Combo1->findText(QStringLiteral("测试打印机"));
        ASSERT_GE(fake, 0);
        form.Combo1->setCurrentIndex(fake);
        form.PrinterChosen();
        EXPECT_EQ(CurrentPrintTarget().DeviceName(), "测试打印机");
        EXPECT_DOUBLE_EQ(form.Layout().ratio, 300 / 96.0);
    }));
    EXPECT_FALSE(Form18::SettingsChanged());
    EXPECT_EQ(IniRead(SettingsFilePath(), "打印", "打印比例", IniNoRecord), IniNoRecord);
    // The printer chosen last stays chosen.
    EXPECT_TRUE(CtrlP([](Form18& form) { EXPECT_EQ(form.Combo1->currentText().toStdString(), "测试打印机"); }));
}

} // namespace
