// What a formula makes of a row, through the window's commands, the book
// read back: a result past a number cell's range is refused on every path
// (commit, paste, import) naming the formula's column, and a formula on a
// date column never changes the date.
#include "EntryCommandsFixture.h"

#include "controls/VScroll.h"
#include "core/AppGlobals.h"
#include "core/dialogs/FileDialogs.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookSchema.h"
#include "grid/CellEditor.h"
#include "grid/CellTextBox.h"
#include "grid/PageEditing.h"
#include "mainwindow/EntryClipboardText.h"
#include "mainwindow/ExcelCommands.h"
#include "mainwindow/ExcelTransfer.h"
#include "mainwindow/Form1.h"
#include "pages/CellCommit.h"
#include "pages/PageState.h"
#include "support/SimpleCategory.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace {

constexpr int Page = 3;
constexpr int Count = 3, Price = 4, Amount = 5; // 数量, 单价, 金额 = [3]*[4]
constexpr const char* PastTheRange =
    "［金额］栏目的计算公式算出了“1999999999998”，超出了数字的范围（±999,999,999,999）";

class FormulaResultsTest : public EntryCommandsTest {
protected:
    void OpenPriceCategory()
    {
        category = AddPriceCategory(TheBookDatabase(), "价格");
        TheBookDatabase().Execute("INSERT INTO [" + std::to_string(category) + "] (状态,品名,数量,单价,金额,税) "
                                  "VALUES (0,'一',?,?,?,?)",
                                  {Money("2"), Money("3"), Money("6"), Money("0.6")});
        TheBookDatabase().Execute("UPDATE 配置 SET 内容=? WHERE 名称=?",
                                  {std::to_string(category), BookSchema::SettingKey::PageCategoryId(Page)});
        InstallExcelCommands(Open(Page));
        SwitchOn();
    }
    static FieldValue Money(const char* text) { return FieldValue(*Currency::parse(text)); }

    // Entries holding 数量 999,999,999,999 and 单价 2.
    static std::vector<EntryRecord> Arriving()
    {
        std::vector<EntryRecord> entries(2);
        entries[1].Cells[2] = "二";
        entries[1].Cells[Count] = "999999999999";
        entries[1].Cells[Price] = "2";
        entries[1].Selected = FlagTrue;
        return entries;
    }

    // The page's cell text pasted into the open editor on (column, row) and committed.
    void CommitPasted(int column, int row, const std::string& text)
    {
        OpenEditor(column, row);
        CellTextBox* box = editing->Editor().Text1;
        box->SelectAll();
        box->pasted(QString::fromStdString(text));
        保存帐条();
    }

    // Told once, the words of the refusal, and nothing of the number cell's
    // warning for a typed character.
    void ExpectToldPastTheRange()
    {
        const std::vector<std::string> told = ShownTexts();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].find(PastTheRange), std::string::npos) << told[0];
        EXPECT_EQ(told[0].find("只允许输入数字"), std::string::npos) << told[0];
    }

    int category = 0;
};

TEST_F(FormulaResultsTest, AResultPastTheRangeIsRefusedOnEveryPathNamingItsFormula)
{
    OpenPriceCategory();
    const std::string table = std::to_string(category);
    const PageAndBook before = TakePageAndBook(table);
    QTemporaryDir dir;
    const std::string workbook = dir.filePath("帐目.XLS").toStdString();
    BookReferenceNames names(false);
    WriteSelectedEntries(workbook, Arriving(), ColumnAttributes, names);
    const struct {
        const char* what;
        std::function<void()> run;
    } paths[] = {
        {"paste", [&] {
             QGuiApplication::clipboard()->setText(
                 QString::fromStdString(WriteEntryClipboardText(Arriving(), ColumnAttributes)));
             Shortcut(Qt::Key_V);
         }},
        {"import", [&] {
             ScopedFileDialogRecorder dialogs;
             dialogs->answers.push_back(FileDialogAnswer{{workbook}, 0});
             Menu("帐目输入");
         }},
        {"commit", [&] {
             CommitPasted(Price, 1, "999999999999"); // × 数量 2
             EXPECT_TRUE(EditorDirty) << "the typed text stays in the editor, to be corrected";
             editing->Editor().CloseEditor();
             EditorDirty = false;
         }},
    };
    for (const auto& path : paths) {
        SCOPED_TRACE(path.what);
        ForgetShown();
        path.run();
        ExpectToldPastTheRange();
        EXPECT_EQ(TakePageAndBook(table), before);
    }
}

// A date column's formula, stored by an earlier program: the date stays
// what was typed when the number it names changes, in the page and the book.
TEST_F(FormulaResultsTest, AFormulaOnADateColumnNeverChangesTheDate)
{
    TheBookDatabase().Execute("UPDATE 类别属性 SET 公式='[6]+1' WHERE 类别ID=1 AND 栏目名='日期'");
    ReplaceDailyEntries({6});
    TheBookDatabase().Execute("UPDATE 1 SET 日期=? WHERE ID=6", {FieldValue::DateTimeFromText("2024-01-06")});
    Open();
    SwitchOn();
    CommitPasted(6, 1, "7"); // 收入
    EXPECT_TRUE(ShownTexts().empty());
    EXPECT_EQ(BookField("1", 6, "收入"), "7");
    EXPECT_EQ(BookField("1", 6, "日期").substr(0, 10), "2024-01-06");
    EXPECT_EQ(PageEntries[1].Cells[2], "2024-01-06");
}

} // namespace
