// The customer manager's list printed through the print window to a PDF, its
// balances with their thousands separators.
#include "PrintTestSupport.h"
#include "windowsupport/MainWindowFixture.h"

#include "controls/Command.h"
#include "controls/ListView.h"
#include "core/ErrorReport.h"
#include "core/dialogs/FileDialogs.h"
#include "core/storage/BookDatabase.h"
#include "core_dialogs/DialogDriver.h"
#include "customers/Form4.h"
#include "pages/PageDisplay.h"
#include "reporting/QtPrintTargets.h"
#include "reporting/ReportingInstall.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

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
    ScopedFileDialogRecorder files;
    QTemporaryDir output;
    ErrorReportSink savedSink;
};

TEST_F(CustomerListPrintTest, TheBalanceColumnPrintsItsGroupedAmount)
{
    TheBookDatabase().Execute("insert into 客户 (名称,编号,类别ID) values ('结余户',77,1)");
    const auto id = TheBookDatabase().LastInsertRowId();
    TheBookDatabase().Execute("insert into [1] (状态,客户,收入,支出) values (0,?,?,0)",
                              {FieldValue(id), FieldValue(*Currency::parse("1234.5"))});
    Form4 manager(window.get());
    manager.show();
    ASSERT_TRUE(WaitUntil([&] { return !manager.Timerok()->isActive(); }));
    ClickOn(manager.Command5(7)); // 统计
    ASSERT_EQ(manager.ListView1()->L_列表(2, 8), "1,234.50");

    FileDialogAnswer answer;
    answer.paths = {output.filePath(QStringLiteral("客户")).toStdString()};
    files->answers.push_back(answer);
    ASSERT_TRUE(WithPrintWindow([&] { ClickOn(manager.Command5(5)); }, // 打印
                                [](Form18& form) { ClickOn(form.Command1); }));
    const QStringList pdfs = QDir(output.path()).entryList({QStringLiteral("*.pdf")});
    ASSERT_EQ(pdfs.size(), 1) << pdfs.join(' ').toStdString();
    const PdfFacts pdf = ReadPdf(output.filePath(pdfs[0]).toStdString());
    EXPECT_NE(pdf.text.find("结余户"), std::string::npos) << pdf.text;
    EXPECT_NE(pdf.text.find("1,234.50"), std::string::npos) << pdf.text;
    EXPECT_NE(pdf.text.find("客户列表"), std::string::npos) << pdf.text;
}

} // namespace
