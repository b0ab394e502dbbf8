// The customer and goods names of a workbook imported through 帐目输入 in
// the main window, the book read back: each text names the row the cell
// editor takes on that page (its category's, else one kept for every
// category) or refuses the workbook naming the cell; and the program's own
// export of names that hold "_" imports back as it was exported. A number and
// a name naming two different rows name none.
#include "EntryCommandsFixture.h"

#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "core/TrimBlanks.h"
#include "core/ValText.h"
#include "core/dialogs/FileDialogs.h"
#include "core/storage/BookDatabase.h"
#include "mainwindow/ExcelCommands.h"
#include "mainwindow/ExcelExportTable.h"
#include "mainwindow/ExcelTransfer.h"
#include "pages/PageDisplay.h"
#include "pages/PageState.h"

#include <QTemporaryDir>

namespace {

// Pages of the fixture book: 0 shows 日常收支 (category 1), 2 销售记录 (category 2).
constexpr int DailyPage = 0, SalesPage = 2;

// Rows added to the fixture's customers (张三公司 1 and 李四商行 2 of 日常收支,
// 王五 3 of 销售记录, 通用客户 4 kept for every category) and goods (大米 1 of
// 日常收支, 面粉 2 of 销售记录, 食用油 3 kept for every category). B and M8
// are what the text after "_" of A_B and 螺母_M8 names; 赵六's number 2 is
// what 0002 names.
struct Row {
    const char* table;
    int id;
    const char* name;
    int number;
    int category;
};
constexpr Row AddedRows[] = {
    {"客户", 11, "张三", 3001, 1},    {"客户", 12, "张三", 3002, 2},     {"客户", 13, "A_B", 3003, 1},
    {"客户", 14, "B", 3004, 1},       {"客户", 15, "通用_甲", 3005, 0},  {"客户", 16, "新_王五", 3006, 2},
    {"客户", 17, "赵六", 2, 1},
    {"物品", 11, "螺母_M8", 11, 2},   {"物品", 12, "M8", 12, 1},         {"物品", 13, "新_面粉", 13, 2},
};

class ImportNamesTest : public EntryCommandsTest {
protected:
    void SetUp() override
    {
        EntryCommandsTest::SetUp();
        for (const Row& row : AddedRows)
            TheBookDatabase().Execute(std::string("INSERT INTO ") + row.table + " (ID,名称,编号,类别ID) VALUES (?,?,?,?)",
                                      {row.id, row.name, row.number, row.category});
        savedGoodsNumbers = ShowGoodsNumbers;
        InstallExcelCommands(Open(DailyPage));
        SwitchOn();
    }
    void TearDown() override
    {
        ShowGoodsNumbers = savedGoodsNumbers;
        EntryCommandsTest::TearDown();
    }

    std::string Path(const std::string& name) const { return dir.filePath(QString::fromStdString(name)).toStdString(); }

    void Import(const std::string& path)
    {
        (*dialogs)->answers.push_back(FileDialogAnswer{{path}, 0});
        Menu("帐目输入");
    }

    // A workbook of one entry of the page's category: its date, and `text` in the column named `column`.
    static void WriteOneEntry(const std::string& path, const std::string& column, const std::string& text)
    {
        ExcelExportTable table;
        table.rows.emplace_back();
        for (int k : ExchangedColumns(ColumnAttributes)) {
            const ColumnRecord& attributes = ColumnAttributes[static_cast<std::size_t>(k)];
            table.fieldNames.push_back(attributes.栏目名);
            table.rows[0].push_back(attributes.栏目名 == column ? text
                                    : attributes.类型 == ColumnType::日期 ? "2024-03-01" : "");
        }
        WriteExcelExportTable(path, table);
    }

    // The exchanged cells of every entry of the page, entry by entry, as the
    // page shows them: no customer or goods is "" (the book may keep 0), an
    // empty text "" (the book may keep one blank).
    static std::vector<std::vector<std::string>> ExchangedCells()
    {
        std::vector<std::vector<std::string>> cells;
        for (int r = 1; r <= EntryCount(); ++r) {
            cells.emplace_back();
            for (int k : ExchangedColumns(ColumnAttributes)) {
                const std::string& cell = PageEntries[static_cast<std::size_t>(r)].Cells[k];
                cells.back().emplace_back(IsReferenceColumn(ColumnAttributes[static_cast<std::size_t>(k)].类型) && Val(cell) <= 0
                                              ? std::string_view()
                                              : TrimSpaces(cell));
            }
        }
        return cells;
    }

    // The row ID each text is stored as on each page, or Refused: the
    // workbook is refused naming the cell, page and book unchanged.
    struct NameCase {
        const char* column;
        const char* text;
        std::string daily, sales;
    };
    static inline const std::string Refused;

    void ExpectEachImported(const std::vector<NameCase>& cases)
    {
        for (const int page : {DailyPage, SalesPage}) {
            显示页内容(page);
            for (const NameCase& c : cases)
                ExpectImported(c.column, c.text, page == DailyPage ? c.daily : c.sales);
        }
    }

    void ExpectImported(const std::string& column, const std::string& text, const std::string& expected)
    {
        const std::string table = std::to_string(CurrentCategoryId);
        SCOPED_TRACE(table + " " + text);
        const std::string path = Path("名称.xls");
        WriteOneEntry(path, column, text);
        const int before = EntryCount();
        const std::vector<std::string> bookBefore = BookRows(table);
        ForgetShown();
        Import(path);
        EXPECT_TRUE(RecordedErrorReports().empty());
        if (expected.empty()) {
            EXPECT_EQ(ShownTexts(), (std::vector<std::string>{
                                        "［名称.xls］文件中有 1 处内容不能输入，所以没有输入任何帐目：\r\n\r\n第 1 条帐目的［" +
                                        column + "］：没有“" + text + "”这个" + column +
                                        "\r\n\r\n请在文件中更正以后再输入。"}));
            EXPECT_EQ(EntryCount(), before);
            EXPECT_EQ(BookRows(table), bookBefore);
            return;
        }
        EXPECT_TRUE(ShownTexts().empty()) << ShownTexts().front();
        ASSERT_EQ(EntryCount(), before + 1);
        const EntryRecord& entry = PageEntries[static_cast<std::size_t>(before + 1)];
        EXPECT_EQ(BookField(table, entry.ID, column), expected);
    }

    // 销售记录's own 通用客户 (ID 30, 编号 3030), beside the one kept for every category (ID 4, 编号 9001).
    static void AddOwnCommonCustomer()
    {
        TheBookDatabase().Execute("INSERT INTO 客户 (ID,名称,编号,类别ID) VALUES (30,'通用客户',3030,2)");
    }

    QTemporaryDir dir;
    std::unique_ptr<ScopedFileDialogRecorder> dialogs = std::make_unique<ScopedFileDialogRecorder>();
    bool savedGoodsNumbers = false;
};

TEST_F(ImportNamesTest, EachNameIsTheRowOfTheEntrysCategoryOrOfEveryCategoryOrRefused)
{
    ExpectEachImported({
        {"客户", "张三", "11", "12"},           // whole, both categories hold it
        {"客户", "A_B", "13", Refused},        // whole, holding "_"; B is another row
        {"客户", "3003_A_B", "13", Refused},   // the program's export with numbers shown
        {"客户", "3002_张三", "11", "12"},      // another category's number: the own name counts
        {"客户", "X_张三", "11", "12"},         // no number before "_": the name after it
        {"客户", "通用客户", "4", "4"},         // kept for every category
        {"客户", "9001_通用客户", "4", "4"},
        {"客户", "09001_通用客户", "4", "4"},   // the candidate list's text
        {"客户", "通用_甲", "15", "15"},        // kept for every category, holding "_"
        {"客户", "王五", Refused, "3"},         // of another category only
        {"客户", "2001_王五", Refused, "3"},
        {"客户", "新_王五", Refused, "16"},
        {"客户", "无此人", Refused, Refused},   // of none
        {"客户", "0002_张三", Refused, "12"},  // 赵六's number with another customer's name
        {"客户", "0002_赵六", "17", Refused},
        {"客户", "0002_无此人", "17", Refused}, // the number alone names a row
        {"物品", "螺母_M8", "12", "11"},        // 日常收支 has M8
        {"物品", "0011_螺母_M8", Refused, "11"},
        {"物品", "食用油", "3", "3"},
        {"物品", "大米", "1", Refused},
    });
}

TEST_F(ImportNamesTest, ANumberAndANameOfTheRowOfEveryCategoryNameItBesideAnOwnNamesake)
{
    AddOwnCommonCustomer();
    ExpectEachImported({
        {"客户", "通用客户", "4", "30"},        // whole: the own category first
        {"客户", "9001_通用客户", "4", "4"},    // the program's export with numbers shown
        {"客户", "09001_通用客户", "4", "4"},   // the candidate list's text
        {"客户", "3030_通用客户", "4", "30"},   // 日常收支 asks 销售记录's number in vain
    });
}

TEST_F(ImportNamesTest, TheProgramsOwnExportOfNamesWithUnderscoresImportsBackIntoAnEmptiedPage)
{
    // 销售记录's five entries name customers and goods of their own category
    // and of every category, several holding "_".
    BookDatabase& db = TheBookDatabase();
    db.Execute("UPDATE [2] SET 状态=0");
    db.Execute("UPDATE [2] SET 客户=16, 物品=11 WHERE ID=1");
    db.Execute("UPDATE [2] SET 客户=15, 物品=3 WHERE ID=2");
    db.Execute("UPDATE [2] SET 客户=12, 物品=13 WHERE ID=3");
    db.Execute("UPDATE [2] SET 客户=4, 物品=2 WHERE ID=4");
    db.Execute("INSERT INTO [2] (状态,日期,物品,数量,单价,金额,备注) VALUES (0,?,11,?,?,?,'a_b')",
               {FieldValue::DateTimeFromText("2024-02-05"), Currency::fromInteger(2), Currency::fromInteger(3),
                Currency::fromInteger(6)});
    // The last pass writes 9001_通用客户, which must come back as ID 4, not
    // as the namesake of the own category.
    const struct {
        const char* file;
        bool numbers;
        bool ownCommonCustomer;
    } passes[] = {{"名称.xls", false, false}, {"编号.xls", true, false}, {"同名.xls", true, true}};
    for (const auto& pass : passes) {
        SCOPED_TRACE(pass.file);
        if (pass.ownCommonCustomer)
            AddOwnCommonCustomer();
        ShowGoodsNumbers = pass.numbers;
        显示页内容(SalesPage);
        ASSERT_EQ(EntryCount(), 5);
        const std::vector<std::vector<std::string>> exported = ExchangedCells();
        Shortcut(Qt::Key_A);
        const std::string path = Path(pass.file);
        (*dialogs)->answers.push_back(FileDialogAnswer{{path}, 0});
        Menu("帐目输出到文件");
        Shortcut(Qt::Key_A);
        Menu("帐目删除");
        ASSERT_EQ(EntryCount(), 0);
        ForgetShown();

        Import(path);

        EXPECT_TRUE(RecordedErrorReports().empty());
        EXPECT_TRUE(ShownTexts().empty()) << ShownTexts().front();
        EXPECT_EQ(ExchangedCells(), exported);
        显示页内容(SalesPage); // the book read back
        EXPECT_EQ(ExchangedCells(), exported);
    }
}

} // namespace
