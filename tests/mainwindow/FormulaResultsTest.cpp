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
#include "categories/ColumnStore.h"
#include "grid/CellEditor.h"
#include "grid/CellTextBox.h"
#include "grid/PageEditing.h"
#include "mainwindow/EntryClipboardText.h"
#include "mainwindow/ExcelCommands.h"
#include "mainwindow/ExcelTransfer.h"
#include "mainwindow/Form1.h"
#include "pages/CellCommit.h"
#include "pages/PageDisplay.h"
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
    static std::string Trimmed(const std::string& text)
    {
        const std::size_t first = text.find_first_not_of(' ');
        return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
    }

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

// A result past the range is refused however the computation reaches it: a
// product or quotient past what money holds, a group past it, and the
// product within money but past a number cell. The commit names the result
// and stores nothing.
TEST_F(FormulaResultsTest, AResultPastWhatMoneyHoldsIsRefusedAsAnyResultPastTheRange)
{
    OpenPriceCategory();
    const std::string table = std::to_string(category);
    const struct {
        const char* formula;
        const char* count; // 数量 typed
        const char* result;
    } cases[] = {
        {"[3]*2", "999999999999", "1999999999998"},
        {"[3]*1000", "999999999999", "999999999999000"},
        {"[3]*[3]", "100000000", "10000000000000000"},
        {"[3]/0.0001", "999999999999", "9999999999990000"},
        {"([3]*1000)+1", "999999999999", "999999999999001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        TheBookDatabase().Execute("UPDATE 类别属性 SET 公式=? WHERE 类别ID=? AND 栏目名='金额'", {c.formula, category});
        显示页内容(Page);
        const PageAndBook before = TakePageAndBook(table);
        ForgetShown();
        CommitPasted(Count, 1, c.count);
        const std::vector<std::string> told = ShownTexts();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].find(std::string("［金额］栏目的计算公式算出了“") + c.result + "”，超出了数字的范围"),
                  std::string::npos)
            << told[0];
        editing->Editor().CloseEditor();
        EditorDirty = false;
        EXPECT_EQ(TakePageAndBook(table), before);
        EXPECT_EQ(BookField(table, 1, "金额"), "6");
    }
}

// A formula cell changes only when a column its formula names is written,
// directly or through the formula column it names, and then holds what its
// formula gives of the stored values. A formula changed in the manager leaves
// the results stored before it; a command that writes other cells, or only
// moves contents through the rows, leaves them too, also a result an older
// program stored a digit off.
TEST_F(FormulaResultsTest, AFormulaCellChangesOnlyWhenAColumnItNamesIsWritten)
{
    OpenPriceCategory();
    const std::string table = std::to_string(category);
    // 二: 金额 2 × 3.3335 = 6.667, its 税 stored as 0.6666 (the formula gives 0.6667).
    TheBookDatabase().Execute("INSERT INTO [" + table + "] (状态,品名,数量,单价,金额,税) VALUES (0,'二',?,?,?,?)",
                              {Money("2"), Money("3.3335"), Money("6.667"), Money("0.6666")});
    for (const ColumnRow& row : ReadColumnRows(category))
        if (row.name == "金额") {
            ColumnEdit edit;
            edit.formula = "[3]*[4]*2";
            SaveColumn(category, row.id, edit);
        }
    显示页内容(Page);
    // 品名, 金额 and 税 of the page's entries, in page order, as the book holds them.
    const auto book = [&] {
        std::vector<std::string> rows;
        for (const int id : PageIds())
            rows.push_back(Trimmed(BookField(table, id, "品名")) + " " + BookField(table, id, "金额") + " " +
                           BookField(table, id, "税"));
        return rows;
    };
    const auto page = [&] {
        std::vector<std::string> rows;
        for (int row = 1; row <= EntryCount(); ++row) {
            const EntryRecord& entry = PageEntries[static_cast<std::size_t>(row)];
            rows.push_back(Trimmed(entry.Cells[2]) + " " + entry.Cells[Amount] + " " + entry.Cells[Amount + 1]);
        }
        return rows;
    };
    using Rows = std::vector<std::string>;
    const struct {
        const char* what;
        std::function<void()> run;
        Rows expected;
    } steps[] = {
        {"another cell typed", [&] { CommitPasted(2, 1, "甲"); }, Rows{"甲 6 0.6", "二 6.667 0.6666"}},
        {"an insert above them", [&] { OpenEditor(2, 1); Menu("帐目插入"); },
         Rows{" 0 0", "甲 6 0.6", "二 6.667 0.6666"}},
        {"a move down", [&] { Select({2}); Menu("帐目下移"); }, Rows{" 0 0", "二 6.667 0.6666", "甲 6 0.6"}},
        {"the price typed", [&] { CommitPasted(Price, 3, "4"); }, Rows{" 0 0", "二 6.667 0.6666", "甲 16 1.6"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        ForgetShown();
        step.run();
        editing->Editor().CloseEditor();
        EditorDirty = false;
        EXPECT_TRUE(ShownTexts().empty());
        EXPECT_EQ(book(), step.expected);
        EXPECT_EQ(page(), step.expected);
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
