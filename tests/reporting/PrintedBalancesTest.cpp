// Printing prints the page's balances and totals: after a command whose
// stored formula cells the page did not compute itself, the paper shows
// the numbers the book holds.
#include "PrintTestSupport.h"
#include "windowsupport/EntryCommandsFixture.h"

#include "core/dialogs/FileDialogs.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookSchema.h"
#include "mainwindow/Form1.h"
#include "reporting/Form18.h"
#include "reporting/PrintTarget.h"
#include "reporting/QtPrintTargets.h"
#include "reporting/ReportingInstall.h"
#include "support/SimpleCategory.h"
#include "support/TopLevelClick.h"

#include <QTemporaryDir>

#include <string>

#include <gtest/gtest.h>

namespace {

constexpr int Page = 3;
constexpr int Summary = 3;

class PrintedBalancesTest : public EntryCommandsTest {
protected:
    void SetUp() override
    {
        EntryCommandsTest::SetUp();
        ResetCurrentPrintTarget();
        RemoveAddedPrintTargets();
        Form18::ResetSettingsChanged();
    }
    void TearDown() override
    {
        RemoveAddedPrintTargets();
        ResetCurrentPrintTarget();
        EntryCommandsTest::TearDown();
    }
};

// 乙 = [4]+100 and the balance the sum of 乙: the entry inserted at row 1
// holds 乙 = 100, and every later balance carries it.
TEST_F(PrintedBalancesTest, AnInsertPrintsTheBalancesAndTotalsOfTheStoredFormulaCells)
{
    if (!SystemPrinterNames().empty())
        GTEST_SKIP() << "this machine has printers";
    const int category = AddFormulaCategory(TheBookDatabase(), "公式", "[4]+100", "", {{"1", "101", "0"}, {"2", "102", "0"}});
    TheBookDatabase().Execute("UPDATE 配置 SET 内容=? WHERE 名称=?",
                              {std::to_string(category), BookSchema::SettingKey::PageCategoryId(Page)});
    InstallReporting(Open(Page));
    SwitchOn();
    OpenEditor(Summary, 1);
    Menu("帐目插入");
    ASSERT_EQ(BookNumbers(std::to_string(category), {"甲", "乙", "丙"}, "乙"),
              (std::vector<std::string>{"0|100|0|=100", "1|101|0|=201", "2|102|0|=303", "总计|3|303|0"}));

    QTemporaryDir output;
    ScopedFileDialogRecorder files;
    files->answers.push_back(FileDialogAnswer{{output.filePath("帐目").toStdString()}, 0});
    ASSERT_TRUE(WithPrintWindow([this] { Shortcut(Qt::Key_P); },
                                [](Form18& form) { ClickThroughWindow(form.Command1); }));
    const std::string printed = ReadPdf(output.filePath("帐目_001.pdf").toStdString()).text;
    // Each row as 甲 乙 丙 余额, and the totals of 甲 乙 丙.
    for (const char* numbers : {"0.00100.000.00100.00", "1.00101.000.00201.00", "2.00102.000.00303.00", "3.00303.000.00"})
        EXPECT_NE(printed.find(numbers), std::string::npos) << numbers << " in " << printed;
}

} // namespace
