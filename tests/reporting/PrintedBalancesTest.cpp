// Printing prints the page's balances and totals: after a command whose
// stored formula cells the page did not compute itself, the paper shows
// the numbers the book holds.
#include "PrintTestSupport.h"
#include "windowsupport/EntryCommandsFixture.h"

#include "controls/Command.h"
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
    // Each row as 甲 乙 丙 余额 (a 0 prints blank) before the operator, and the
    // totals of 甲 乙 丙 before the page's foot.
    for (const char* numbers : {"2030-01-02100.00100.00老板", "第1条1.00101.00201.00老板", "第2条2.00102.00303.00老板",
                                "3.00303.00第1页"})
        EXPECT_NE(printed.find(numbers), std::string::npos) << numbers << " in " << printed;
}

} // namespace
