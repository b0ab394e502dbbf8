// The customer and goods managers' lists printed through the print window to
// a PDF: the balances with their thousands separators, every column on an
// upright A4 sheet at scale 1.
#include "PrintTestSupport.h"
#include "windowsupport/MainWindowFixture.h"

#include "controls/Command.h"
#include "controls/ListView.h"
#include "core/ErrorReport.h"
#include "core/dialogs/FileDialogs.h"
#include "core/storage/BookDatabase.h"
#include "core_dialogs/DialogDriver.h"
#include "customers/Form4.h"
#include "customers/Form9.h"
#include "support/TopLevelClick.h"
#include "pages/PageDisplay.h"
#include "reporting/QtPrintTargets.h"
#include "reporting/ReportingInstall.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

// These tests click through the real windows: a manager form fills its list, its print button
// opens the print window, and PrintedList answers the file dialog and reads the resulting PDF back
// as text and measurements. Setup clears any print target left over, opens the main window and
// only then installs reporting on it. The error sink is global, so it is swapped for a silent one
// and put back in teardown. PrintedList expects a single PDF in the test's own folder, so call it
// once per test.
class CustomerListPrintTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ResetCurrentPrintTarget();
        RemoveAddedPrintTargets();
        savedSink = SetErrorReportSink([](const ErrorReportRecord&) {});
        OpenWindow();
        显示页内容(0);
        InstallReporting(*window);
    }
    void TearDown() override
    {
        SetErrorReportSink(savedSink);
        ResetCurrentPrintTarget();
        MainWindowTest::TearDown();
    }
    // Prints the list by `print` (a click on its window's 打印) into one PDF.
    PdfFacts PrintedList(QWidget* print)
    {
        // The answer is queued before the click, because the dialog comes up while the click is
        // still being handled.
        FileDialogAnswer answer;
        answer.paths = {output.filePath(QStringLiteral("列表")).toStdString()};
        files->answers.push_back(answer);
        EXPECT_TRUE(WithPrintWindow([&] { ClickThroughWindow(print); }, [](Form18& form) { ClickThroughWindow(form.Command1); }));
        const QStringList pdfs = QDir(output.path()).entryList({QStringLiteral("*.pdf")});
        EXPECT_EQ(pdfs.size(), 1) << pdfs.join(' ').toStdString();
        // With no PDF the empty facts are returned, so the caller's checks fail without indexing
        // an empty list.
        return pdfs.isEmpty() ? PdfFacts{} : ReadPdf(output.filePath(pdfs[0]).toStdString());
    }

    ScopedFileDialogRecorder files;
    QTemporaryDir output;
    ErrorReportSink savedSink;
};

TEST_F(CustomerListPrintTest, TheBalanceColumnPrintsItsGroupedAmount)
{
    TheBookDatabase().Execute("insert into 客户 (名称,编号,类别ID) values ('结余户',77,1)");
    // Read before the next insert, which would replace it with the entry's row ID.
    const auto id = TheBookDatabase().LastInsertRowId();
    TheBookDatabase().Execute("insert into [1] (状态,客户,收入,支出) values (0,?,?,0)",
                              {FieldValue(id), FieldValue(*Currency::parse("1234.5"))});
    Form4 manager(window.get());
    manager.show();
    // The list is used only after the form's timer has stopped.
    ASSERT_TRUE(WaitUntil([&] { return !manager.Timerok()->isActive(); }));
    ClickOn(manager.Command5(7)); // 统计
    // Income 1234.5 less expense 0 gives 1,234.50. Checking the grid first separates a wrong
    // balance from a wrong print.
    ASSERT_EQ(manager.ListView1()->L_列表(2, 8), "1,234.50");

    const PdfFacts pdf = PrintedList(manager.Command5(5)); // 打印
    EXPECT_NE(pdf.text.find("结余户"), std::string::npos) << pdf.text;
    EXPECT_NE(pdf.text.find("1,234.50"), std::string::npos) << pdf.text;
    EXPECT_NE(pdf.text.find("客户列表"), std::string::npos) << pdf.text;
    // The last column stands on the sheet.
    EXPECT_NE(pdf.text.find("地址余额"), std::string::npos) << pdf.text;
    // Finding the text isn't enough, as it could still run past the right edge; the failure
    // message gives both widths.
    EXPECT_TRUE(pdf.TextOnTheSheet()) << pdf.textRight << " of " << pdf.sheetWidth;
}

TEST_F(CustomerListPrintTest, TheGoodsListFitsTheSheet)
{
    Form9 manager(window.get());
    manager.show();
    ASSERT_TRUE(WaitUntil([&] { return !manager.Timerok()->isActive(); }));
    // Guards the read of cell (0, 0) below against an empty list.
    ASSERT_GT(manager.ListView1()->列表个数(), 0);
    const PdfFacts pdf = PrintedList(manager.Command7()); // 打印
    EXPECT_NE(pdf.text.find("物品列表"), std::string::npos) << pdf.text;
    // The cell is stripped of blanks to match the way the PDF's text is compared.
    EXPECT_NE(pdf.text.find(WithoutBlanks(manager.ListView1()->L_列表(0, 0))), std::string::npos) << pdf.text;
    EXPECT_NE(pdf.text.find("属.类别"), std::string::npos) << pdf.text;
    EXPECT_TRUE(pdf.TextOnTheSheet()) << pdf.textRight << " of " << pdf.sheetWidth;
}

} // namespace
