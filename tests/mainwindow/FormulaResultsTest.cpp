// What a formula makes of a row, through the window's commands, the book
// read back: a result past a number cell's range is refused on every path
// (commit, paste, import) naming the formula's column, a formula on a date
// column never changes the date, a value written into a formula cell is
// stored, a result is never computed from a number the book no longer
// holds, and an undo stores the row it kept.
#include "EntryCommandsFixture.h"
#include "EntryFormDriver.h"

#include "controls/VScroll.h"
#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "core/dialogs/FileDialogs.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookSchema.h"
#include "categories/ColumnStore.h"
#include "entryaids/BatchFill.h"
#include "entryaids/EntryFormSave.h"
#include "entryaids/FindReplace.h"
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
#include "pages/RowWrite.h"
#include "pages/ShownPages.h"
#include "pages/UndoHistory.h"
#include "support/FixtureBook.h"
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

    // Adds rows of 品名, 数量, 单价, 金额, 税 and shows the page again.
    void AddRows(const std::vector<std::vector<const char*>>& rows)
    {
        for (const auto& row : rows)
            TheBookDatabase().Execute("INSERT INTO [" + std::to_string(category) +
                                          "] (状态,品名,数量,单价,金额,税) VALUES (0,?,?,?,?,?)",
                                      {FieldValue(row[0]), Money(row[1]), Money(row[2]), Money(row[3]), Money(row[4])});
        显示页内容(Page);
    }
    // 数量 单价 金额 税 of the page's entries from `first` on, as the book holds them.
    std::vector<std::string> BookNumbers(int first = 1) const
    {
        const std::string table = std::to_string(category);
        std::vector<std::string> rows;
        const std::vector<int> ids = PageIds();
        for (std::size_t i = static_cast<std::size_t>(first) - 1; i < ids.size(); ++i)
            rows.push_back(BookField(table, ids[i], "数量") + " " + BookField(table, ids[i], "单价") + " " +
                           BookField(table, ids[i], "金额") + " " + BookField(table, ids[i], "税"));
        return rows;
    }
    static bool Fill(int column, int row, const std::string& start)
    {
        for (int r = 1; r <= EntryCount(); ++r)
            PageEntries[static_cast<std::size_t>(r)].Selected = r == row ? FlagTrue : FlagFalse;
        BatchFillInput input;
        input.columnTag = std::to_string(column);
        input.start = start;
        input.increment = "0";
        const auto plan = PlanBatchFill(input);
        const auto* planned = std::get_if<BatchFillPlan>(&plan);
        const bool done = planned && RunBatchFill(*planned);
        for (int r = 1; r <= EntryCount(); ++r)
            PageEntries[static_cast<std::size_t>(r)].Selected = FlagFalse;
        return done;
    }
    // The entry form's 修改 of `row` with the given fields typed.
    static void FormSave(int row, const std::vector<std::pair<int, std::string>>& typed)
    {
        std::vector<std::string> texts(static_cast<std::size_t>(ColumnCount()) + 1);
        for (int k = 1; k <= ColumnCount(); ++k)
            texts[static_cast<std::size_t>(k)] = PageEntries[static_cast<std::size_t>(row)].Cells[k];
        const std::vector<std::string> loaded = texts;
        std::vector<bool> typedFields(texts.size(), false);
        for (const auto& [column, text] : typed) {
            texts[static_cast<std::size_t>(column)] = text;
            typedFields[static_cast<std::size_t>(column)] = true;
        }
        SaveEntryForm(row, texts, loaded, typedFields, true);
    }
    static void FormSave(int row, int column, const std::string& text) { FormSave(row, {{column, text}}); }
    void Trigger(const char* command) { window->Commands().Action(command)->trigger(); }
    // The cell editor closed, what it held left unsaved.
    void CloseEditorUnsaved()
    {
        editing->Editor().CloseEditor();
        EditorDirty = false;
    }
    // Another computer sets every row's 单价, the page not hearing of it.
    void PriceSetElsewhere(const char* price)
    {
        BookDatabase other;
        other.Open(book.path(), FixtureBook::password());
        other.Execute("UPDATE [" + std::to_string(category) + "] SET 单价=?", {Money(price)});
        other.Close();
    }
    // Every row's 数量 单价 金额 税 set in the book, the page shown again.
    void SetNumbers(const char* count, const char* price, const char* amount, const char* tax)
    {
        TheBookDatabase().Execute("UPDATE [" + std::to_string(category) + "] SET 数量=?, 单价=?, 金额=?, 税=?",
                                  {Money(count), Money(price), Money(amount), Money(tax)});
        显示页内容(Page);
    }
    void SetFormula(const char* column, const char* formula)
    {
        TheBookDatabase().Execute("UPDATE 类别属性 SET 公式=? WHERE 类别ID=? AND 栏目名=?", {formula, category, column});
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
             CloseEditorUnsaved();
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
        CloseEditorUnsaved();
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
        CloseEditorUnsaved();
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

namespace {

// A value written into a formula cell is stored, whatever the path, and the
// formula cells that name it follow it; 替换全部 counts the cells it stored.
// It changes again only when a column its formula names is written.
TEST_F(FormulaResultsTest, AValueWrittenIntoAFormulaCellIsStored)
{
    OpenPriceCategory(); // 一: 2 3 6 0.6
    AddRows({{"二", "2", "3.5", "7", "0.7"}, {"三", "4", "2", "8", "0.8"}});
    ForgetShown();
    CommitPasted(Amount, 1, "100");
    CloseEditorUnsaved();
    EXPECT_TRUE(Fill(Amount, 2, "100"));
    ReplaceAllCounts counts = ReplaceAll(QString("8"), QString("100"), FindOptions{true, false}).value();
    EXPECT_EQ(ReplaceAllReport(counts), "全部替换完成。找到1个，替换了1个");
    EXPECT_EQ(UndoOperationList[static_cast<std::size_t>(UndoCount)].rfind("修改：自动替换，替换了1个,", 0), 0u);
    EXPECT_TRUE(ShownTexts().empty());
    EXPECT_EQ(BookNumbers(), (std::vector<std::string>{"2 3 100 10", "2 3.5 100 10", "4 2 100 10"}));
    FormSave(3, Amount, "50");
    EXPECT_EQ(BookNumbers(3), std::vector<std::string>{"4 2 50 5"});
    for (int row = 1; row <= EntryCount(); ++row)
        EXPECT_EQ(PageEntries[static_cast<std::size_t>(row)].Cells[Amount], row < 3 ? "100" : "50");
    // A column the formula names written: it follows again.
    CommitPasted(Count, 1, "3");
    EXPECT_EQ(BookNumbers(), (std::vector<std::string>{"3 3 9 0.9", "2 3.5 100 10", "4 2 50 5"}));
    // A count of 0 cleared in the same save stores 0 again: no column it
    // names is written, and the amount typed stays.
    AddRows({{"四", "0", "3", "0", "0"}});
    FormSave(4, {{Count, ""}, {Amount, "70"}});
    EXPECT_EQ(BookNumbers(4), std::vector<std::string>{"0 3 70 7"});
    EXPECT_EQ(PageEntries[4].Cells[Count], "0");
    // Nothing found to store: nothing counted.
    counts = ReplaceAll(QString("9"), QString("9"), FindOptions{true, false}).value();
    EXPECT_EQ(counts.replaced, 0);
}

// Another computer changes the price a result reads before the page hears
// of it: a write of the count on this computer is refused as changed
// elsewhere (typed or filled), the page takes the book's row, and the next
// write computes from the book's price.
TEST_F(FormulaResultsTest, AResultIsNeverComputedFromANumberTheBookNoLongerHolds)
{
    OpenPriceCategory();
    const std::string table = std::to_string(category);
    TheBookDatabase().Execute("UPDATE [" + table + "] SET 数量=?, 金额=?, 税=?", {Money("0"), Money("0"), Money("0")});
    AddRows({{"二", "0", "3", "0", "0"}});
    PriceSetElsewhere("5");
    ForgetShown();
    CommitPasted(Count, 1, "2");
    CloseEditorUnsaved();
    EXPECT_FALSE(Fill(Count, 2, "2"));
    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{ChangedElsewhereText, ChangedElsewhereText}));
    EXPECT_EQ(BookNumbers(), (std::vector<std::string>{"0 5 0 0", "0 5 0 0"}));
    EXPECT_EQ(PageEntries[1].Cells[Price], "5");
    CommitPasted(Count, 1, "2");
    EXPECT_EQ(BookNumbers(), (std::vector<std::string>{"2 5 10 1", "0 5 0 0"}));
}

// A formula cell the page works out again on its way from a written column,
// through a formula that computes nothing (it names its own column), is no
// write: the tax, named by no column written, stays as the book holds it,
// whatever the page made of it from a price another computer changed.
TEST_F(FormulaResultsTest, AResultThePageWorkedOutIsNeverStoredAsAValueWritten)
{
    OpenPriceCategory();
    const std::string table = std::to_string(category);
    SetFormula("单价", "[4]+[3]*0");
    SetFormula("金额", "");
    SetFormula("税", "[4]/10");
    TheBookDatabase().Execute("UPDATE [" + table + "] SET 税=?", {Money("0.6")}); // left off its formula
    AddRows({});
    PriceSetElsewhere("5");
    ForgetShown();
    CommitPasted(Count, 1, "4");
    CloseEditorUnsaved();
    EXPECT_TRUE(ShownTexts().empty());
    EXPECT_EQ(BookNumbers(), std::vector<std::string>{"4 5 6 0.6"});
    EXPECT_EQ(PageEntries[1].Cells[Amount + 1], "0.6");
}

// The entry form's fields are stored as it shows them, whatever order the
// user typed them in: a count typed after the price, whose formula (naming
// its own column) names the price, is not worked out again from the price
// by the save.
TEST_F(FormulaResultsTest, TheEntryFormsFieldsAreStoredAsItShowsThem)
{
    OpenPriceCategory(); // 一: 2 3 6 0.6
    SetFormula("数量", "[3]*0+[4]");
    AddRows({});
    FormSave(1, {{Count, "5"}, {Price, "2"}});
    EXPECT_EQ(BookNumbers(), std::vector<std::string>{"5 2 10 1"});
    EXPECT_EQ(PageEntries[1].Cells[Count], "5");
}

// An undo stores the row it kept, byte for byte, computing nothing: a result
// an older program left a digit off its formula comes back as it was; a
// redo stores the changed row again.
TEST_F(FormulaResultsTest, AnUndoStoresTheKeptRowAsItWas)
{
    OpenPriceCategory();
    SetNumbers("2", "3.3335", "6.667", "0.6666");
    CommitPasted(Count, 1, "4");
    CloseEditorUnsaved();
    EXPECT_EQ(BookNumbers(), std::vector<std::string>{"4 3.3335 13.334 1.3334"});
    Trigger("工具恢复");
    EXPECT_EQ(BookNumbers(), std::vector<std::string>{"2 3.3335 6.667 0.6666"});
    EXPECT_EQ(PageEntries[1].Cells[Amount + 1], "0.6666");
    Trigger("工具重做");
    EXPECT_EQ(BookNumbers(), std::vector<std::string>{"4 3.3335 13.334 1.3334"});
    EXPECT_TRUE(ShownTexts().empty());
}

// The entry form hands its save the fields the user changed, never what it
// worked out itself: a count typed and emptied again (the row holds 0), or
// 甲 typed and typed back, changes nothing, whatever the form's preview
// showed of the formula fields, and the form then shows what is stored.
TEST_F(FormulaResultsTest, TheEntryFormSavesTheFieldsTheUserChangedNotItsPreview)
{
    OpenPriceCategory();
    SetNumbers("0", "3", "0", "0");
    {
        EntryFormDriver form;
        ASSERT_TRUE(form.Open(*window, 1));
        form.Type(Count, "5");
        EXPECT_EQ(form.Text(Amount), "15"); // the form's preview
        form.Type(Count, "");
        EXPECT_EQ(form.Text(Amount), "0"); // the preview follows the emptied count
        form.Save();
        EXPECT_EQ(form.Text(Amount), "0");
    }
    EXPECT_TRUE(ShownTexts().empty());
    EXPECT_EQ(BookNumbers(), std::vector<std::string>{"0 3 0 0"});
    EXPECT_EQ(PageEntries[1].Cells[Amount], "0");
    EXPECT_EQ(ColumnAttributes[Amount].Total, Currency());

    // A diamond: 丙 = [2]+[4] and 乙 = [2]*2, 甲 typed 3 and then 2 again.
    const int diamond = AddSimpleCategory(TheBookDatabase(), "菱形",
                                          {{"序号", "序号"}, {"甲", "数字"}, {"丙", "数字"}, {"乙", "数字"},
                                           {"余额", "余额"}, {"操作员", "操作员"}, {"修改时间", "修改时间"}},
                                          10, "[3]");
    TheBookDatabase().Execute("UPDATE 类别属性 SET 公式='[2]+[4]' WHERE 类别ID=? AND 栏目名='丙'", {diamond});
    TheBookDatabase().Execute("UPDATE 类别属性 SET 公式='[2]*2' WHERE 类别ID=? AND 栏目名='乙'", {diamond});
    TheBookDatabase().Execute("INSERT INTO [" + std::to_string(diamond) + "] (状态,甲,丙,乙) VALUES (0,?,?,?)",
                              {Money("2"), Money("6"), Money("4")});
    TheBookDatabase().Execute("UPDATE 配置 SET 内容=? WHERE 名称=?",
                              {std::to_string(diamond), BookSchema::SettingKey::PageCategoryId(Page)});
    ForgetShownPages(); // shown as the book now stores it, as after an opening
    显示页内容(Page);
    {
        EntryFormDriver form;
        ASSERT_TRUE(form.Open(*window, 1));
        form.Type(2, "3");
        form.Type(2, "2");
        form.Save();
        EXPECT_EQ(form.Text(3), "6");
    }
    const int id = PageIds().at(0);
    EXPECT_EQ(BookField(std::to_string(diamond), id, "丙"), "6");
    EXPECT_EQ(BookField(std::to_string(diamond), id, "乙"), "4");
    EXPECT_EQ(PageEntries[1].Cells[3], "6");
}

// A count emptied where the row holds 0 stores the 0 it holds: no column the
// amount's formula names is written, so the 100 written into the amount
// stays, through the grid, 替换全部 and the entry form alike.
TEST_F(FormulaResultsTest, AnEmptiedZeroKeepsAValueWrittenIntoAFormulaCellNamingIt)
{
    OpenPriceCategory();
    const std::vector<std::string> written{"0 3 100 10"};
    const auto reset = [&] { SetNumbers("0", "3", "100", "10"); };
    reset();
    ForgetShown();
    CommitPasted(Count, 1, "");
    CloseEditorUnsaved();
    EXPECT_EQ(BookNumbers(), written);
    EXPECT_EQ(PageEntries[1].Cells[Amount], "100");

    reset();
    const ReplaceAllCounts counts = ReplaceAll(QString("0"), QString(""), FindOptions{true, false}).value();
    EXPECT_EQ(ReplaceAllReport(counts), "全部替换完成。找到1个，替换了0个");
    EXPECT_EQ(BookNumbers(), written);

    reset();
    {
        EntryFormDriver form;
        ASSERT_TRUE(form.Open(*window, 1));
        form.Type(Count, "");
        EXPECT_EQ(form.Text(Amount), "0"); // the preview follows the emptied count
        form.Save();
        EXPECT_EQ(form.Text(Amount), "100");
    }
    EXPECT_EQ(BookNumbers(), written);
    EXPECT_EQ(PageEntries[1].Cells[Amount], "100");
    EXPECT_TRUE(ShownTexts().empty());
    EXPECT_TRUE(RecordedErrorReports().empty());
}

// Formulas naming their own column, naming each other in a ring or naming a
// column the category lacks (an older book's) compute nothing: their cells
// stay as they are on every path that writes a column they name.
TEST_F(FormulaResultsTest, AFormulaThatComputesNothingLeavesItsCellOnEveryPath)
{
    const int odd = AddSimpleCategory(TheBookDatabase(), "自环",
                                      {{"序号", "序号"}, {"甲", "数字"}, {"自", "数字"}, {"环一", "数字"},
                                       {"环二", "数字"}, {"缺", "数字"}, {"余额", "余额"}, {"操作员", "操作员"},
                                       {"修改时间", "修改时间"}},
                                      10, "[2]");
    for (const auto& [name, formula] : std::vector<std::pair<const char*, const char*>>{
             {"自", "[2]+[3]"}, {"环一", "[2]+[5]"}, {"环二", "[4]+1"}, {"缺", "[2]+[99]"}})
        TheBookDatabase().Execute("UPDATE 类别属性 SET 公式=? WHERE 类别ID=? AND 栏目名=?", {formula, odd, name});
    const std::string table = std::to_string(odd);
    TheBookDatabase().Execute("INSERT INTO [" + table + "] (状态) VALUES (0)"); // its numbers set before each path
    TheBookDatabase().Execute("UPDATE 配置 SET 内容=? WHERE 名称=?",
                              {std::to_string(odd), BookSchema::SettingKey::PageCategoryId(Page)});
    InstallExcelCommands(Open(Page));
    SwitchOn();
    const auto book = [&] {
        const int id = PageIds().at(0);
        std::string row;
        for (const char* name : {"甲", "自", "环一", "环二", "缺"})
            row += (row.empty() ? "" : " ") + BookField(table, id, name);
        return row;
    };
    const struct {
        const char* what;
        std::function<void()> run;
    } paths[] = {
        {"commit", [&] { CommitPasted(2, 1, "5"); CloseEditorUnsaved(); }},
        {"replace all", [&] { ReplaceAll(QString("1"), QString("5"), FindOptions{true, false}); }},
        {"entry form", [&] {
             EntryFormDriver form;
             ASSERT_TRUE(form.Open(*window, 1));
             form.Type(2, "5");
             // The preview shows what the save stores: nothing of these formulas, and no report.
             EXPECT_TRUE(RecordedErrorReports().empty());
             for (const auto& [column, held] : std::vector<std::pair<int, const char*>>{{3, "10"}, {4, "100"}, {5, "1000"}, {6, "7"}})
                 EXPECT_EQ(form.Text(column), held) << column;
             form.Save();
         }},
        {"batch fill", [&] { EXPECT_TRUE(Fill(2, 1, "5")); }},
    };
    for (const auto& path : paths) {
        SCOPED_TRACE(path.what);
        TheBookDatabase().Execute("UPDATE [" + table + "] SET 甲=?, 自=?, 环一=?, 环二=?, 缺=?",
                                  {Money("1"), Money("10"), Money("100"), Money("1000"), Money("7")});
        显示页内容(Page);
        ForgetShown();
        ClearRecordedErrorReports();
        path.run();
        EXPECT_EQ(book(), "5 10 100 1000 7");
        EXPECT_EQ(PageEntries[1].Cells[3] + " " + PageEntries[1].Cells[4] + " " + PageEntries[1].Cells[5], "10 100 1000");
        EXPECT_TRUE(ShownTexts().empty());
        EXPECT_TRUE(RecordedErrorReports().empty());
    }
}

// The entry form's refusal of a result past the range names the formula's
// result, as the grid does, not the number typed; nothing is stored.
TEST_F(FormulaResultsTest, TheEntryFormTellsAResultPastTheRangeAsTheGridDoes)
{
    OpenPriceCategory();
    ForgetShown();
    {
        EntryFormDriver form;
        ASSERT_TRUE(form.Open(*window, 1));
        form.Type(Count, "999999999999");
        form.Type(Price, "2");
        ClearRecordedErrorReports(); // the form's preview may report what it could not show
        ForgetShown();
        form.Save();
    }
    ExpectToldPastTheRange();
    EXPECT_EQ(BookNumbers(), std::vector<std::string>{"2 3 6 0.6"});
}

// A 文本 formula cell left blank for a result of 0 stays blank when a
// column it names is committed, as a batch fill leaves it.
TEST_F(FormulaResultsTest, ATextFormulaCellBlankForZeroStaysBlank)
{
    OpenPriceCategory();
    const std::string table = std::to_string(category);
    SetFormula("品名", "[3]*0");
    TheBookDatabase().Execute("UPDATE [" + table + "] SET 品名=NULL");
    显示页内容(Page);
    CommitPasted(Count, 1, "4");
    CloseEditorUnsaved();
    EXPECT_EQ(BookNumbers(), std::vector<std::string>{"4 3 12 1.2"});
    EXPECT_EQ(BookField(table, PageIds().at(0), "品名"), "");
    EXPECT_EQ(PageEntries[1].Cells[2], "");
}

} // namespace
