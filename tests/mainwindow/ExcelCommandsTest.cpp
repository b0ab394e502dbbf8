// 帐目输出到文件 and 帐目输入 in the main window on the fixture book, driven
// from the menu with the file dialogs answered: what the workbook holds, what
// the page and the book on disk hold afterwards, and that every refusal and
// failure leaves both as they were.
#include "EntryCommandsFixture.h"
#include "ExcelPython.h"

#include "controls/VScroll.h"
#include "core/NameAndPath.h"
#include "core/AppGlobals.h"
#include "core/SettingsFile.h"
#include "core/ValText.h"
#include "core/ErrorReport.h"
#include "core/dialogs/FileDialogs.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookSchema.h"
#include "core/storage/Recordset.h"
#include "mainwindow/EntryCommandSupport.h"
#include "mainwindow/ExcelCommands.h"
#include "mainwindow/ExcelExportTable.h"
#include "pages/PageDisplay.h"
#include "pages/PageState.h"
#include "support/SimpleCategory.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <fstream>

namespace {

// Two categories with the same columns, 序号 日期 客户 摘要 金额 余额 操作员
// 修改时间, shown on pages 3 (往来甲) and 4 (往来乙); each has its own 张三
// (编号 12) and O'Brien (编号 13); 往来甲 also 李四 (编号 14).
constexpr int CategoryA = 6, CategoryB = 7;
// Page numbers are separate from the category IDs shown there: category 6 is on page 3 and
// category 7 on page 4.
constexpr int PageA = 3, PageB = 4;
// The header row as the Python writer takes it, one JSON object per cell: s is a text, n a number,
// d a date, f a formula, r a list of formatted runs, and null leaves the cell out. 序号, 余额, 操作员 and
// 修改时间 are not exchanged, so they have no field here.
constexpr const char* Signature = R"([{"s": "日期"}, {"s": "客户"}, {"s": "摘要"}, {"s": "金额"}])";

int AddTradeCategory(BookDatabase& db, const char* name)
{
    // Columns count from 1 in this order, which gives the indexes used for these categories: 2 日期,
    // 3 客户, 4 摘要, 5 金额, 6 余额.
    return AddSimpleCategory(db, name,
                             {{"序号", "序号"}, {"日期", "日期"}, {"客户", "客户"}, {"摘要", "文本"}, {"金额", "数字"},
                              {"余额", "余额"}, {"操作员", "操作员"}, {"修改时间", "修改时间"}},
                             12, "[5]");
}

int AddCustomer(BookDatabase& db, const char* name, int number, int category)
{
    // 编号 is the number shown before the name, while the returned row ID is what entries store in
    // 客户. The same number and name can stand in both categories; then the row ID tells them apart.
    db.Execute("INSERT INTO 客户 (名称,创建日期,图标,编号,类别ID,电话,传真,地址,联系人,余额,银行,帐号,税号,备注) "
               "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
               {name, FieldValue::StoredDateTime("2024-01-01 00:00:00"), 0, number, category, "", "", "", "",
                Currency(), "", "", "", ""});
    return static_cast<int>(db.LastInsertRowId());
}

void ShowCategoryOnPage(BookDatabase& db, int page, int category)
{
    // An UPDATE alone, so it relies on the page's setting row being there already. The tests call
    // it before they open the page.
    db.Execute("UPDATE 配置 SET 内容=? WHERE 名称=?", {std::to_string(category), BookSchema::SettingKey::PageCategoryId(page)});
}

constexpr int GeneralCustomer = 4; // the fixture's "通用客户", kept for every category

// Repeats whole strings, which the std::string fill constructor cannot do for a Chinese character
// of several bytes.
std::string Repeat(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Adds two categories and their customers to the fixture book and records the file dialogs: a test
// queues an answer, runs the menu command and compares page, book and file. AddEntriesToA has to
// come before OpenPage, since it writes to the table and not to the page.
class ExcelCommandsTest : public EntryCommandsTest {
protected:
    void SetUp() override
    {
        // The base SetUp comes first, since the lines below need the book to be open.
        EntryCommandsTest::SetUp();
        BookDatabase& db = TheBookDatabase();
        // CategoryA and CategoryB go into SQL and page settings as they are, so the test stops if
        // the book hands out other IDs.
        ASSERT_EQ(AddTradeCategory(db, "往来甲"), CategoryA);
        ASSERT_EQ(AddTradeCategory(db, "往来乙"), CategoryB);
        zhangA = AddCustomer(db, "张三", 12, CategoryA);
        obrienA = AddCustomer(db, "O'Brien", 13, CategoryA);
        liA = AddCustomer(db, "李四", 14, CategoryA);
        zhangB = AddCustomer(db, "张三", 12, CategoryB);
        obrienB = AddCustomer(db, "O'Brien", 13, CategoryB);
        ShowCategoryOnPage(db, PageA, CategoryA);
        ShowCategoryOnPage(db, PageB, CategoryB);
        savedGoodsNumbers = ShowGoodsNumbers;
    }
    void TearDown() override
    {
        // A global that some tests change, so it is put back for the test that runs next.
        ShowGoodsNumbers = savedGoodsNumbers;
        EntryCommandsTest::TearDown();
    }

    Form1& OpenPage(int page)
    {
        // The window has to exist before the Excel commands can be installed on it; from then on
        // its menu runs them.
        Form1& form = Open(page);
        InstallExcelCommands(form);
        return form;
    }

    // Three entries of 往来甲: 张三 with quotes, no customer with a text longer
    // than 50 characters, the general customer with the smallest amount.
    void AddEntriesToA()
    {
        BookDatabase& db = TheBookDatabase();
        const std::string insert = "INSERT INTO " + std::to_string(CategoryA) +
                                   " ([状态],[日期],[客户],[摘要],[金额],[操作员],[修改时间]) VALUES (?,?,?,?,?,?,?)";
        // Stores status 0, operator 2 and a time in 2024, so an entry imported later can be told
        // from these by its stamp of Now.
        auto add = [&](const char* date, int customer, const std::string& text, const char* amount) {
            db.Execute(insert, {0, FieldValue::DateTimeFromText(date), customer, text, FieldValue(*Currency::parse(amount)), 2,
                                FieldValue::StoredDateTime("2024-01-01 08:00:00")});
        };
        // These values try the awkward cases: both kinds of quotes, customer 0 for none, a text of
        // 61 characters, a negative amount and the smallest step of four decimals.
        add("2024-01-05", zhangA, "It's \"引号\" 中文", "1000");
        add("2024-01-06", 0, std::string(60, 'x') + "长", "-120.5");
        add("2024-01-07", GeneralCustomer, "通用", "0.0001");
        add("2024-01-08", obrienA, "O'Brien's", "3");
    }

    // Files go into the test's own folder, which QTemporaryDir deletes when the test object is
    // destroyed.
    std::string Path(const std::string& name) const { return dir.filePath(QString::fromStdString(name)).toStdString(); }

    // Queues one answer for one dialog, so it must be called before each menu command that opens
    // one.
    void AnswerOpen(const std::string& path) { (*dialogs)->answers.push_back(FileDialogAnswer{{path}, 0}); }

    // Runs 帐目输入 with the switch on and the open dialog answered.
    void Import(const std::string& path)
    {
        // Some tests import repeatedly or turn the switch on beforehand, so it is touched only
        // when it is off.
        if (!window->AllowModificationChecked())
            SwitchOn();
        AnswerOpen(path);
        Menu("帐目输入");
    }

    void WriteWorkbook(const std::string& path, const std::string& rows, const char* sheet = "电脑记簿8")
    {
        // The JSON is put together by plain joining: path and sheet go in unescaped and so must
        // hold no quote or backslash. rows is a comma-separated list of row arrays, the header row
        // first.
        WriteWithXlwt(R"({"path": ")" + path + R"(", "sheet": ")" + sheet + R"(", "rows": [)" + rows + "]}");
    }

    // Rows of an entry table read through a second connection to the file.
    std::vector<std::string> DiskRows(int category)
    {
        // A separate connection sees what has been committed, so these rows show whether an import
        // really reached the file. Ordering by ID lets a row be found by its index: with four
        // entries before, disk[4] is the first new one.
        BookDatabase disk;
        disk.Open(book.path(), FixtureBook::password());
        Recordset rs = disk.OpenRecordset("select ID, 状态, 日期, 客户, 摘要, 金额, 操作员, 修改时间 from " +
                                          std::to_string(category) + " order by ID");
        return RowTexts(rs);
    }

    static std::vector<std::string> Column(int column)
    {
        // The result counts from 0 while the page counts from 1, so page row 5 is element 4.
        std::vector<std::string> texts;
        for (int r = 1; r <= EntryCount(); ++r)
            texts.push_back(PageEntries[static_cast<std::size_t>(r)].Cells[column]);
        return texts;
    }

    QTemporaryDir dir;
    // Made together with the test object, so dialogs are being recorded before SetUp runs.
    std::unique_ptr<ScopedFileDialogRecorder> dialogs = std::make_unique<ScopedFileDialogRecorder>();
    // Row IDs as entries store them, not the 编号 numbers; SetUp fills them in.
    int zhangA = 0, obrienA = 0, liA = 0, zhangB = 0, obrienB = 0;
    bool savedGoodsNumbers = false;
};

TEST_F(ExcelCommandsTest, ExportWritesTheSelectedEntriesAsAnIndependentReaderSeesThem)
{
    AddEntriesToA();
    OpenPage(PageA);
    ShowGoodsNumbers = true;
    ShowCustomerNumbers = false; // the goods option governs customers here
    ASSERT_EQ(EntryCount(), 4);
    Select({1, 2, 3, 4});
    // No extension is given, and the workbook is expected under this name with .XLS added.
    const std::string chosen = Path("一月");
    // A file whose name merely begins like the workbook's must come through the export untouched.
    std::ofstream(chosen + ".XLS.mdb") << "a user's own file";
    const PageAndBook before = TakePageAndBook(std::to_string(CategoryA));
    (*dialogs)->answers.push_back(FileDialogAnswer{{chosen}, 0});

    Menu("帐目输出到文件");

    ASSERT_EQ((*dialogs)->asked.size(), 1u);
    const FileDialogRequest& asked = (*dialogs)->asked[0];
    EXPECT_EQ(asked.kind, FileDialogKind::Save);
    ASSERT_EQ(asked.filters.size(), 1u);
    EXPECT_EQ(asked.filters[0].description, "Microsoft Excel 2000");
    EXPECT_EQ(asked.filters[0].pattern, "*.XLS");
    EXPECT_TRUE(asked.flags & FileDialogFlag::OverwritePrompt);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, "    已将所有资料保存在磁盘中，\r\n\r\n请查看你所选的文件夹\r\n\r\n"
                                       "你可以用 Microsoft Excel 2000 软件打开并且修改他");
    EXPECT_EQ(messages->shown[0].title, ProgramTitle);
    EXPECT_EQ(messages->shown[0].icon, MessageIcon::None);
    EXPECT_EQ(TakePageAndBook(std::to_string(CategoryA)), before) << "the export changes neither page nor book";
    std::ifstream mdb(chosen + ".XLS.mdb");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(mdb), {}), "a user's own file");

    QJsonDocument seen = ReadWithXlrd(chosen + ".XLS");
    EXPECT_EQ(seen["sheets"].toArray(), QJsonArray({"电脑记簿8"}));
    const QJsonArray rows = seen["cells"].toArray();
    // One header row and four entries.
    ASSERT_EQ(rows.size(), 5);
    // Each cell is read back as a pair of xlrd's type code and the value; code 1 is a text and 0
    // an empty cell.
    auto text = [&](int r, int c) { return rows[r].toArray()[c].toArray()[1].toString().toStdString(); };
    // A row can be shorter than the header, so an index past its end counts as type 0, the same as
    // an empty cell.
    auto type = [&](int r, int c) { return c < rows[r].toArray().size() ? rows[r].toArray()[c].toArray()[0].toInt() : 0; };
    EXPECT_EQ((std::vector<std::string>{text(0, 0), text(0, 1), text(0, 2), text(0, 3)}),
              (std::vector<std::string>{"日期", "客户", "摘要", "金额"}));
    const std::vector<std::vector<std::string>> expected = {
        {"2024-01-05", "0012_张三", "It's \"引号\" 中文"},
        {"2024-01-06", "", std::string(60, 'x') + "长"},
        {"2024-01-07", "9001_通用客户", "通用"},
        {"2024-01-08", "0013_O'Brien", "O'Brien's"},
    };
    for (int r = 1; r <= 4; ++r) {
        const auto& want = expected[static_cast<std::size_t>(r - 1)];
        EXPECT_EQ(text(r, 0), want[0]);
        if (want[1].empty())
            EXPECT_EQ(type(r, 1), 0) << "no cell for an entry without a customer";
        else
            EXPECT_EQ(text(r, 1), want[1]);
        EXPECT_EQ(text(r, 2), want[2]);
        // Compares with the page's own text, so -120.5 and 0.0001 must arrive in that form and not
        // as rounded or reformatted numbers.
        EXPECT_EQ(text(r, 3), PageEntries[static_cast<std::size_t>(r)].Cells[5]) << "numbers as the page writes them";
        EXPECT_EQ(type(r, 3), 1) << "every value a text cell";
    }
}

TEST_F(ExcelCommandsTest, ExportRefusesBeforeAnyDialogWhenNothingOrTooMuchIsSelected)
{
    AddEntriesToA();
    OpenPage(PageA);
    // Nothing has been selected yet, so this run meets the first refusal.
    Menu("帐目输出到文件");
    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"没有帐目被选取，所以无法输出帐目"}));
    EXPECT_EQ(messages->shown[0].title, "提示");

    ForgetShown();
    // Fills the page in memory with copies of one selected record; the book is not involved. Of
    // the 2 added to the limit, one is slot 0, which holds no entry, and the other is the entry
    // too many.
    EntryRecord selected;
    selected.Selected = FlagTrue;
    PageEntries.assign(static_cast<std::size_t>(MaxExcelTableRows) + 2, selected); // one more than a sheet holds
    Menu("帐目输出到文件");
    ASSERT_EQ(ShownTexts().size(), 1u);
    EXPECT_NE(ShownTexts()[0].find("65535"), std::string::npos);
    // Covers both refusals, as the dialog recorder has been collecting since the start of the
    // test.
    EXPECT_TRUE((*dialogs)->asked.empty());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(ExcelCommandsTest, AFailedExportLeavesTheExistingWorkbookAsItWas)
{
    AddEntriesToA();
    OpenPage(PageA);
    Select({1});
    const std::string chosen = Path("old.XLS");
    // The target exists already, so an export that opened it for writing before its rows were
    // complete would destroy it.
    std::ofstream(chosen) << "last month's workbook";
    TheBookDatabase().DropTable("客户"); // the customer look-up fails half-way
    (*dialogs)->answers.push_back(FileDialogAnswer{{chosen}, 0});
    ClearRecordedErrorReports();

    Menu("帐目输出到文件");

    ASSERT_EQ(RecordedErrorReports().size(), 1u);
    EXPECT_EQ(RecordedErrorReports()[0].context.place, "帐目输出到文件_Click");
    EXPECT_EQ(RecordedErrorReports()[0].context.title, "帐目输出到文件");
    std::ifstream old(chosen);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "last month's workbook");
    // Lists the folder to make sure that no temporary or half-written file stays beside the old
    // workbook.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"old.XLS"}));
    // The box that reports success must not follow a failure.
    EXPECT_TRUE(ShownTexts().empty());
}

TEST_F(ExcelCommandsTest, ExportNeverWritesOverABookAndWritesAPlainFile)
{
    AddEntriesToA();
    OpenPage(PageA);
    Select({1, 2});
    const std::string savedBookPath = CurrentBookPath;
    // Points the global at the fixture's book, which makes it the open book for the refusals
    // below; the old value is put back at the end.
    CurrentBookPath = book.path();
    const std::string bookName = PathFileName(book.path());
    // Reads in binary, as the comparison is of exact bytes.
    auto readAll = [](const std::string& path) {
        std::ifstream file(std::filesystem::u8path(path), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    };
    // Copies the open book under another name and returns the new path, so the table below creates
    // its files while it is being built.
    auto copyBook = [&](const std::string& name) {
        std::filesystem::copy_file(std::filesystem::u8path(book.path()), std::filesystem::u8path(Path(name)));
        return Path(name);
    };
    // The link ends in .xls, so its name alone gives no sign of the book behind it.
    std::filesystem::create_symlink(std::filesystem::u8path(book.path()), std::filesystem::u8path(Path("链接.xls")));
    std::ofstream(Path("旧帐.kx7")) << "a previous-generation book";
    // Puts a value into the settings file, which gives it bytes to compare and an entry to read
    // back after the refusals.
    ASSERT_EQ(IniWrite(SettingsFilePath(), "保存", "镜像文件夹1", "/镜像"), 1);
    const std::string settingsFile = SettingsFilePath();
    // path is what the dialog answers and checked is the file that would suffer. For the link and
    // the upper-case name that is the book itself.
    struct Target {
        const char* what;
        std::string path;
        std::string checked; // the file whose bytes must stay
    };
    // The targets differ in how they can be recognised: by path, through a link, by letter case,
    // by extension, or by content, as the copy called 看似工作簿.xls is a book in spite of its name.
    const std::vector<Target> refused = {
        {"the open book", book.path(), book.path()},
        {"a link to it", Path("链接.xls"), book.path()},
        {"its name in other letters", book.folder() + "/" + QString::fromStdString(bookName).toUpper().toStdString(),
         book.path()},
        {"another book", copyBook("别的帐本.KX8"), Path("别的帐本.KX8")},
        {"a backup", copyBook("测试帐本_备份2.KX8"), Path("测试帐本_备份2.KX8")},
        {"a previous-generation book", Path("旧帐.kx7"), Path("旧帐.kx7")},
        {"a book under a workbook's name", copyBook("看似工作簿.xls"), Path("看似工作簿.xls")},
        {"the settings file", settingsFile, settingsFile},
        {"the settings file in other letters", AppDir + "记簿配置.ini", settingsFile},
        {"the template", copyBook("通用帐本.模板8"), Path("通用帐本.模板8")},
    };
    for (const Target& target : refused) {
        SCOPED_TRACE(target.what);
        const std::string before = readAll(target.checked);
        ForgetShown();
        (*dialogs)->answers.push_back(FileDialogAnswer{{target.path}, 0});
        Menu("帐目输出到文件");
        ASSERT_EQ(ShownTexts().size(), 1u);
        EXPECT_NE(ShownTexts()[0].find("不能输出到"), std::string::npos) << ShownTexts()[0];
        EXPECT_EQ(readAll(target.checked), before);
    }
    // Unchanged bytes are not all that counts: the open connection must still work.
    // integrity_check goes through the database and answers ok when it finds no damage.
    EXPECT_TRUE(TheBookDatabase().IsOpen());
    EXPECT_EQ(TheBookDatabase().OpenRecordset("PRAGMA integrity_check").Text("integrity_check"), "ok");
    EXPECT_EQ(IniRead(SettingsFilePath(), "保存", "镜像文件夹1", IniNoRecord), "/镜像");

    ForgetShown();
    // The counterpart: an existing file that is neither book, settings nor template is replaced,
    // so the refusals do not come from a file merely being there.
    std::ofstream(Path("普通.XLS")) << "just some text";
    (*dialogs)->answers.push_back(FileDialogAnswer{{Path("普通.XLS")}, 0});
    Menu("帐目输出到文件");
    EXPECT_NE(ShownTexts().at(0).find("已将所有资料保存在磁盘中"), std::string::npos);
    EXPECT_EQ(ReadWithXlrd(Path("普通.XLS"))["sheets"].toArray(), QJsonArray({"电脑记簿8"}));
    CurrentBookPath = savedBookPath;
}

TEST_F(ExcelCommandsTest, ImportAppendsTheRowsOfAnIndependentWriterAsOneUndoStep)
{
    AddEntriesToA();
    OpenPage(PageA);
    const std::string path = Path("来自别处.xls");
    // The rows mix the kinds of cell: a real date cell and dates as text, amounts as numbers and
    // one as text, a missing 摘要 and a missing customer.
    WriteWorkbook(path, std::string(Signature) + R"(,
        [{"d": "2024-03-05"}, {"s": "0012_张三"}, {"s": "It's"}, {"n": 12.5}],
        [{"s": "2024-03-07"}, {"s": "O'Brien"}, null, {"n": 3}],
        [{"s": "2024-03-08"}, {"s": "通用客户"}, {"s": "无此客户"}, {"s": "-1.25"}],
        [{"s": "2024-03-09"}, null, {"s": "没有客户"}, {"n": 7}])");
    const std::vector<std::string> diskBefore = DiskRows(CategoryA);
    const PageAndBook before = TakePageAndBook(std::to_string(CategoryA));

    Import(path);

    ASSERT_TRUE(RecordedErrorReports().empty());
    EXPECT_TRUE(ShownTexts().empty());
    ASSERT_EQ(EntryCount(), 8);
    EXPECT_EQ(Column(2), (std::vector<std::string>{"2024-01-05", "2024-01-06", "2024-01-07", "2024-01-08",
                                                   "2024-03-05", "2024-03-07", "2024-03-08", "2024-03-09"}));
    // The first four belong to the entries added before the import, so + 4 skips to the imported
    // ones.
    const std::vector<std::string> customers = Column(3);
    EXPECT_EQ((std::vector<std::string>(customers.begin() + 4, customers.end())),
              (std::vector<std::string>{std::to_string(zhangA), std::to_string(obrienA), std::to_string(GeneralCustomer), "0"}))
        << "by name after the number, within the category first; the general customer as the cell editor takes it; "
           "no customer stored as 0";
    const std::vector<std::string> amounts = Column(5);
    EXPECT_EQ(Val(amounts[4]), 12.5);
    EXPECT_EQ(Val(amounts[6]), -1.25);
    for (int r = 5; r <= 8; ++r) {
        const EntryRecord& entry = PageEntries[static_cast<std::size_t>(r)];
        EXPECT_GT(entry.ID, 0);
        EXPECT_EQ(entry.状态, 0);
        EXPECT_EQ(entry.操作员, Fixture::President);
        EXPECT_EQ(entry.修改时间, Now);
        EXPECT_EQ(entry.EditableFlag, FlagTrue);
        EXPECT_FALSE(entry.Selected);
    }
    // 12.5 + 3 - 1.25 + 7 = 21.25. PageEntries[4] is the last entry from before, so its balance
    // has to carry over into the new rows.
    EXPECT_EQ(PageEntries[8].Balance, PageEntries[4].Balance + *Currency::parse("21.25"));
    EXPECT_EQ(UndoCount, before.undoCount + 1);
    // Only the start of the line is compared. The 5 equals the first imported row, as there were
    // four entries before.
    EXPECT_EQ(UndoOperationList.back().rfind("插入：从文件中输入了帐目,5,", 0), 0u) << UndoOperationList.back();
    EXPECT_EQ(ColumnAttributes[5].Total, before.totals[5] + *Currency::parse("21.25"));
    EXPECT_TRUE(window->VScroll1()->isVisible()) << "eight entries show the scroll bar";

    const std::vector<std::string> disk = DiskRows(CategoryA);
    ASSERT_EQ(disk.size(), diskBefore.size() + 4);
    EXPECT_NE(disk[4].find("|2024-03-05"), std::string::npos) << disk[4];
    EXPECT_NE(disk[4].find("|It's|"), std::string::npos) << disk[4];

    Menu("工具恢复");
    EXPECT_EQ(EntryCount(), 4) << "undo removes exactly the imported rows";
    // Undo takes the rows off the page but not out of the table: they stay there with status 200,
    // which the loop looks for. Their IDs are thus still there for redo.
    EXPECT_EQ(BookRows(std::to_string(CategoryA)).size(), before.book.size() + 4);
    for (int i = 4; i < 8; ++i)
        EXPECT_NE(DiskRows(CategoryA)[static_cast<std::size_t>(i)].find("|200|"), std::string::npos);
    Menu("工具重做");
    ASSERT_EQ(EntryCount(), 8);
    EXPECT_EQ(Column(3)[4], std::to_string(zhangA));
    // disk was read before the undo, so equality covers ID, status, operator and time as well as
    // the contents.
    EXPECT_EQ(DiskRows(CategoryA), disk) << "redo brings them back with their IDs, undeleted";
}

TEST_F(ExcelCommandsTest, RichTextCellsImportAsTheirWholeTexts)
{
    // A bold word inside a text, as spreadsheet programs write it: the shared
    // string table holds the text with its formatting runs.
    AddEntriesToA();
    OpenPage(PageA);
    const std::string path = Path("粗体字.xls");
    // Each run is a text and a flag for bold. The customer is split as well, 0012_ plain and 张三
    // bold, and the joined text must still be found as a customer.
    WriteWorkbook(path, std::string(Signature) + R"(,
        [{"s": "2024-03-05"}, {"r": [["0012_", false], ["张三", true]]}, {"r": [["买了", false], ["很多", true], ["东西", false]]}, {"n": 2}])");

    Import(path);

    ASSERT_TRUE(RecordedErrorReports().empty());
    EXPECT_TRUE(ShownTexts().empty()) << (ShownTexts().empty() ? "" : ShownTexts().front());
    const std::vector<std::string> disk = DiskRows(CategoryA);
    ASSERT_EQ(disk.size(), 5u);
    // The customer's ID and the three joined runs stand side by side in the stored row, so one
    // search checks both.
    EXPECT_NE(disk[4].find("|" + std::to_string(zhangA) + "|买了很多东西|"), std::string::npos) << disk[4];
}

TEST_F(ExcelCommandsTest, ExportThenImportIntoAnotherCategoryGivesTheEntriesBack)
{
    AddEntriesToA();
    OpenPage(PageA);
    ShowGoodsNumbers = true;
    Select({1, 2, 3, 4});
    // Copied before the page changes: Column reads PageEntries, which holds 往来乙 from then on.
    const std::vector<std::string> dates = Column(2), texts = Column(4), amounts = Column(5);
    const std::string path = Path("往来.XLS");
    (*dialogs)->answers.push_back(FileDialogAnswer{{path}, 0});
    Menu("帐目输出到文件");

    显示页内容(PageB);
    // Starts empty, so whatever is there afterwards came from the file.
    ASSERT_EQ(EntryCount(), 0);
    Import(path);

    ASSERT_TRUE(RecordedErrorReports().empty());
    ASSERT_EQ(EntryCount(), 4);
    EXPECT_EQ(Column(2), dates);
    EXPECT_EQ(Column(4), texts);
    EXPECT_EQ(Column(5), amounts);
    // 张三 has number 12 in both categories, so neither number nor name tells the two apart; the
    // page's category has to decide.
    EXPECT_EQ(Column(3), (std::vector<std::string>{std::to_string(zhangB), "0", std::to_string(GeneralCustomer),
                                                   std::to_string(obrienB)}))
        << "the other category's customers of those names; the general customer comes back";
    EXPECT_EQ(DiskRows(CategoryB).size(), 4u);
}

TEST_F(ExcelCommandsTest, GoodsTravelByNumberAndNameAndComeBackWithinTheCategory)
{
    OpenPage(0); // 日常收支: 日期 摘要 客户 物品 收入 支出 差额 are exchanged
    ShowGoodsNumbers = true;
    // Changes only the cell in memory. The workbook shows 0003_食用油 below, so the export takes its
    // values from the page and not from the book.
    PageEntries[2].Cells[5] = "3"; // 食用油, kept for every category
    Select({1, 2});
    const std::string path = Path("日常.XLS");
    (*dialogs)->answers.push_back(FileDialogAnswer{{path}, 0});
    Menu("帐目输出到文件");

    // Read back with the program's own reader, which gives the field names and the texts as one
    // table.
    ExcelTableReading written = ReadExcelExportTable(path);
    ASSERT_EQ(written.problem, WorkbookProblem::None);
    EXPECT_EQ(written.table.fieldNames,
              (std::vector<std::string>{"日期", "摘要", "客户", "物品", "收入", "支出", "差额"}));
    ASSERT_EQ(written.table.rows.size(), 2u);
    // The index is the field's place in the workbook, not the page column: 客户 is field 2 here and
    // cell 4 on the page.
    EXPECT_EQ(written.table.rows[0][2], "1001_张三公司");
    EXPECT_EQ(written.table.rows[0][3], "0001_大米");
    EXPECT_EQ(written.table.rows[1][2], "1002_李四商行");
    EXPECT_EQ(written.table.rows[1][3], "0003_食用油");

    // The rows go back to the page they came from, so the imported ones are the last two.
    const int before = EntryCount();
    Import(path);
    ASSERT_EQ(EntryCount(), before + 2);
    const EntryRecord& first = PageEntries[static_cast<std::size_t>(before + 1)];
    const EntryRecord& second = PageEntries[static_cast<std::size_t>(before + 2)];
    // The cell holds the customer's row ID 1, not the number 1001 that stood before the name.
    EXPECT_EQ(first.Cells[4], "1");
    EXPECT_EQ(first.Cells[5], "1");
    EXPECT_EQ(second.Cells[4], "2");
    EXPECT_EQ(second.Cells[5], "3") << "goods kept for every category come back, as typing takes them";
    EXPECT_EQ(first.Cells[3], PageEntries[1].Cells[3]);
}

TEST_F(ExcelCommandsTest, BadWorkbooksChangeNeitherPageNorBook)
{
    AddEntriesToA();
    OpenPage(PageA);
    SwitchOn();
    const std::string good = Path("good.xls");
    // A valid workbook that is not imported itself; its first 3000 bytes become the cut-off file
    // below.
    WriteWorkbook(good, std::string(Signature) + R"(, [{"s": "2024-03-05"}, null, {"s": "x"}, {"n": 1}])");
    std::ifstream in(good, std::ios::binary);
    const std::string goodBytes(std::istreambuf_iterator<char>(in), {});

    // make writes the bad file to the given path. file is also the name expected in the box or in
    // the report's title.
    struct Case {
        const char* file;
        std::function<void(const std::string&)> make;
        bool mismatch; // the mismatch box, else the error report
    };
    // There are two ways to fail. A file that cannot be read as a plain table (text, cut short, a
    // formula, merged cells, no sheet 电脑记簿8) gives an error report. A readable one whose field
    // names differ in number, order or spelling gives the mismatch box.
    const std::vector<Case> cases = {
        {"文本.xls", [](const std::string& p) { std::ofstream(p) << "日期,客户,摘要,金额\n"; }, false},
        {"半截.xls", [&](const std::string& p) { std::ofstream(p, std::ios::binary) << goodBytes.substr(0, 3000); }, false},
        {"公式.xls", [&](const std::string& p) { WriteWorkbook(p, std::string(Signature) + R"(, [null, null, null, {"f": "1+2"}])"); }, false},
        {"合并.xls", [&](const std::string& p) {
             WriteWithXlwt(R"({"path": ")" + p + R"(", "sheet": "电脑记簿8", "rows": [)" + Signature +
                           R"(, [{"s": "x"}, null]], "merge": [1, 1, 0, 1]})");
         }, false},
        {"别的表.xls", [&](const std::string& p) { WriteWorkbook(p, Signature, "Sheet1"); }, false},
        {"缺栏.xls", [&](const std::string& p) { WriteWorkbook(p, R"([{"s": "日期"}, {"s": "客户"}, {"s": "摘要"}])"); }, true},
        {"多栏.xls", [&](const std::string& p) {
             WriteWorkbook(p, R"([{"s": "日期"}, {"s": "客户"}, {"s": "摘要"}, {"s": "金额"}, {"s": "备注"}])");
         }, true},
        {"换序.xls", [&](const std::string& p) {
             WriteWorkbook(p, R"([{"s": "客户"}, {"s": "日期"}, {"s": "摘要"}, {"s": "金额"}])");
         }, true},
        {"拼接.xls", [&](const std::string& p) { // joined, the names would pass
             WriteWorkbook(p, R"([{"s": "日期客"}, {"s": "户"}, {"s": "摘要"}, {"s": "金额"}])");
         }, true},
    };
    const PageAndBook before = TakePageAndBook(std::to_string(CategoryA));
    const std::vector<std::string> diskBefore = DiskRows(CategoryA);
    for (const Case& c : cases) {
        const std::string path = Path(c.file);
        c.make(path);
        // Both recorders gather across cases; without clearing them the expected size of 1 would
        // hold only once.
        ForgetShown();
        ClearRecordedErrorReports();
        AnswerOpen(path);
        Menu("帐目输入");
        if (c.mismatch) {
            ASSERT_EQ(ShownTexts().size(), 1u) << c.file;
            EXPECT_EQ(ShownTexts()[0].rfind(std::string("［") + c.file + "］文件的帐目类别不匹配！！！！", 0), 0u) << c.file;
            EXPECT_TRUE(RecordedErrorReports().empty()) << c.file;
        } else {
            ASSERT_EQ(RecordedErrorReports().size(), 1u) << c.file;
            EXPECT_EQ(RecordedErrorReports()[0].context.title, std::string("无法打开［") + c.file + "］文件");
            EXPECT_EQ(RecordedErrorReports()[0].context.place, "帐目输入_Click");
            EXPECT_FALSE(RecordedErrorReports()[0].reason.empty()) << c.file;
        }
        EXPECT_EQ(TakePageAndBook(std::to_string(CategoryA)), before) << c.file;
    }
    // One comparison after the loop covers all the cases, since a row written by one of them would
    // still be in the table.
    EXPECT_EQ(DiskRows(CategoryA), diskBefore);
}

TEST_F(ExcelCommandsTest, AWorkbookThatOnceMadeTheReaderReadPastItsMemoryImportsNothing)
{
    // Found by fuzzing: the workbook library that read the cells before read
    // far past its memory opening it. Its sheet "电脑记簿8" declares four
    // columns of 1,024 rows and holds no cell: no field names, so the
    // category does not match.
    AddEntriesToA();
    OpenPage(PageA);
    const std::string path = Path("reads-past-its-buffer.xls");
    // JIBU_EXCEL_FUZZ_SEEDS is a macro that expands to a string literal, joined to the file name
    // at compile time. The seed is copied into the test's folder, so the import opens the copy.
    ASSERT_TRUE(QFile::copy(QStringLiteral(JIBU_EXCEL_FUZZ_SEEDS "/reads-past-its-buffer.xls"), QString::fromStdString(path)));
    const PageAndBook before = TakePageAndBook(std::to_string(CategoryA));
    const std::vector<std::string> diskBefore = DiskRows(CategoryA);

    Import(path);

    // No error report is expected: the file counts as readable, and its missing field names lead
    // to the mismatch box instead.
    EXPECT_TRUE(RecordedErrorReports().empty());
    ASSERT_EQ(ShownTexts().size(), 1u);
    EXPECT_EQ(ShownTexts()[0].rfind("［reads-past-its-buffer.xls］文件的帐目类别不匹配！！！！", 0), 0u) << ShownTexts()[0];
    EXPECT_EQ(TakePageAndBook(std::to_string(CategoryA)), before);
    EXPECT_EQ(DiskRows(CategoryA), diskBefore);
}

TEST_F(ExcelCommandsTest, ImportIsRefusedWithoutTheSwitchAndAnEmptySheetImportsNothing)
{
    AddEntriesToA();
    OpenPage(PageA);
    const PageAndBook before = TakePageAndBook(std::to_string(CategoryA));
    // Uses the menu directly, since Import would turn the switch on first.
    Menu("帐目输入");
    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{AllowModificationRefusalText}));
    EXPECT_TRUE((*dialogs)->asked.empty());

    ForgetShown();
    const std::string empty = Path("空.xls");
    // The header row alone: the category matches and there is simply no entry to add, so neither
    // box nor report is expected.
    WriteWorkbook(empty, Signature);
    Import(empty);
    EXPECT_TRUE(ShownTexts().empty());
    EXPECT_TRUE(RecordedErrorReports().empty());
    EXPECT_EQ(TakePageAndBook(std::to_string(CategoryA)), before);
}

TEST_F(ExcelCommandsTest, ARowTheBookCannotStoreUndoesTheWholeImport)
{
    AddEntriesToA();
    OpenPage(PageA);
    const std::string path = Path("太大.xls");
    // Both rows suit their columns, so the import gets past its checks and fails only when it
    // writes to the book.
    WriteWorkbook(path, std::string(Signature) + R"(,
        [{"s": "2024-03-05"}, null, {"s": "first"}, {"n": 1}],
        [{"s": "2024-03-06"}, null, {"s": "second"}, {"n": 2}])");
    // RAISE(ABORT) undoes the failing INSERT alone and keeps what the transaction stored earlier,
    // so taking the first row back is up to the import. The message given here comes back in the
    // report's reason.
    TheBookDatabase().RunSql("CREATE TRIGGER 失败 BEFORE INSERT ON \"" + std::to_string(CategoryA) +
                             "\" WHEN NEW.摘要 = 'second' BEGIN SELECT RAISE(ABORT, '磁盘已满'); END");
    const PageAndBook before = TakePageAndBook(std::to_string(CategoryA));
    const std::vector<std::string> diskBefore = DiskRows(CategoryA);

    Import(path);

    ASSERT_EQ(RecordedErrorReports().size(), 1u);
    EXPECT_EQ(RecordedErrorReports()[0].context.title, "无法打开［太大.xls］文件");
    EXPECT_NE(RecordedErrorReports()[0].reason.find("磁盘已满"), std::string::npos);
    EXPECT_EQ(TakePageAndBook(std::to_string(CategoryA)), before);
    // Neither row may be on disk, although the first had gone in before the second failed.
    EXPECT_EQ(DiskRows(CategoryA), diskBefore);
}

// The workbook of one table through our own writer: row 1 the field names.
void WriteOwnWorkbook(const std::string& path, std::vector<std::vector<std::string>> rows)
{
    // Takes strings, so numbers and dates written this way reach the import as texts and not as
    // number or date cells.
    WriteExcelExportTable(path, ExcelExportTable{{"日期", "客户", "摘要", "金额"}, std::move(rows)});
}

TEST_F(ExcelCommandsTest, ImportTakesEachTextAsItsColumnHoldsIt)
{
    AddEntriesToA();
    OpenPage(PageA);
    struct Case {
        const char* what;
        int column; // 2 日期, 3 客户, 4 摘要, 5 金额
        std::string text;
        std::string cell; // the page's cell after the import
    };
    // Dates are completed from the test's current day, 2030-01-02: an empty cell gives that day
    // and 5 gives 2030-01-05. The long text is cut to 200 GBK bytes: the 150 letters take 150, and
    // 25 of the 60 two-byte characters fill the other 50.
    const std::vector<Case> cases = {
        {"full-width digits", 5, "－１２。５", "-12.5"},
        {"blanks around a number", 5, " 12.5 ", "12.5"},
        {"a negative number", 5, "-1.25", "-1.25"},
        {"more than four decimals, rounded as money", 5, "1.23455", "1.2346"},
        {"no number: 0, as stored", 5, "", "0"},
        {"the largest number", 5, "999999999999", "999999999999"},
        {"the smallest number", 5, "-999999999999", "-999999999999"},
        {"no date: today", 2, "", "2030-01-02"},
        {"a day of this month", 2, "5", "2030-01-05"},
        {"a date with its time of day", 2, "2024-03-05 10:30:00", "2024-03-05"},
        {"a date with slashes", 2, "2024/3/7", "2024-03-07"},
        {"a date in Chinese", 2, "2024年3月8日", "2024-03-08"},
        {"a customer by number and name", 3, "0012_张三", std::to_string(zhangA)},
        {"a customer with blanks around", 3, " 李四 ", std::to_string(liA)},
        {"the customer kept for every category", 3, "通用客户", std::to_string(GeneralCustomer)},
        {"no customer: 0, as stored", 3, "", "0"},
        {"any text", 4, "随便 abc 123", "随便 abc 123"},
        {"a Chinese numeral as a text", 4, "三十五", "三十五"},
        {"a text longer than its field, cut as the book keeps it", 4, std::string(150, 'a') + Repeat("长", 60),
         std::string(150, 'a') + Repeat("长", 25)},
    };
    std::vector<std::vector<std::string>> rows;
    for (const Case& c : cases) {
        // The other columns keep values that the import accepts, so each row tests one text. The
        // first field is column 2, hence column - 2.
        std::vector<std::string> row{"2024-03-01", "", "摘要", "1"};
        row[static_cast<std::size_t>(c.column - 2)] = c.text;
        rows.push_back(row);
    }
    const std::string path = Path("各种.xls");
    // All the cases go into one workbook, and an import takes all rows or none, so a single
    // refused text fails the whole test.
    WriteOwnWorkbook(path, rows);
    const int before = EntryCount();

    Import(path);

    ASSERT_TRUE(RecordedErrorReports().empty());
    // front() is evaluated only when the assertion fails, and then there is a text to show.
    ASSERT_TRUE(ShownTexts().empty()) << ShownTexts().front();
    ASSERT_EQ(EntryCount(), before + static_cast<int>(cases.size()));
    const std::vector<std::string> disk = DiskRows(CategoryA);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // The new rows follow the old ones in the order of the file, so case 0 is the row right
        // after before.
        const EntryRecord& entry = PageEntries[static_cast<std::size_t>(before) + 1 + i];
        EXPECT_EQ(entry.Cells[c.column], c.cell) << c.what;
        // Reads the same value from the book by the column's field name, so that page and table
        // are both checked.
        const std::string stored = BookField(std::to_string(CategoryA), entry.ID, ColumnAttributes[static_cast<std::size_t>(c.column)].栏目名);
        // A stored date can have a time after it, so its first ten characters are compared. The
        // numbers further down are compared by value, since their text need not be the same.
        if (c.column == 2)
            EXPECT_EQ(stored.substr(0, 10), c.cell) << c.what;
        else if (c.column == 4)
            EXPECT_EQ(stored, c.cell) << c.what;
        else
            EXPECT_EQ(Val(stored), Val(c.cell)) << c.what << ": " << stored;
    }
    EXPECT_TRUE(StaleTotals().empty());
}

TEST_F(ExcelCommandsTest, ACellItsColumnCannotHoldRefusesTheWholeWorkbookNamingIt)
{
    AddEntriesToA();
    OpenPage(PageA);
    SwitchOn();
    struct Case {
        int column;
        std::string text;
        std::string line; // in the warning
    };
    // The lines show how strict the checks are: a thousands separator, a unit or a Chinese numeral
    // makes a text no number, 45000 is not taken as a spreadsheet's day count, and 32 is no day of
    // a month. A number with too many digits is refused for its range instead.
    const std::vector<Case> cases = {
        {5, "abc", "第 2 条帐目的［金额］：“abc”不是数字"},
        {5, "1,234", "第 2 条帐目的［金额］：“1,234”不是数字"},
        {5, "12元", "第 2 条帐目的［金额］：“12元”不是数字"},
        {5, "一千", "第 2 条帐目的［金额］：“一千”不是数字"},
        {5, "1.5.2", "第 2 条帐目的［金额］：“1.5.2”不是数字"},
        {5, "2024-03-05", "第 2 条帐目的［金额］：“2024-03-05”不是数字"},
        {5, "1234567890123", "第 2 条帐目的［金额］：“1234567890123”超出了数字的范围（±999,999,999,999）"},
        {5, "99999999999999", "第 2 条帐目的［金额］：“99999999999999”超出了数字的范围（±999,999,999,999）"},
        {2, "明天", "第 2 条帐目的［日期］：“明天”不是日期"},
        {2, "2026-13-45", "第 2 条帐目的［日期］：“2026-13-45”不是日期"},
        {2, "45000", "第 2 条帐目的［日期］：“45000”不是日期"},
        {2, "32", "第 2 条帐目的［日期］：“32”不是日期"},
        {3, "无此客户", "第 2 条帐目的［客户］：没有“无此客户”这个客户"},
    };
    const PageAndBook before = TakePageAndBook(std::to_string(CategoryA));
    const std::vector<std::string> diskBefore = DiskRows(CategoryA);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Apart from the text under test, the row holds values that the import accepts, so the box
        // has one place to name.
        std::vector<std::string> bad{"2024-03-02", "张三", "第二条", "2"};
        bad[static_cast<std::size_t>(c.column - 2)] = c.text;
        const std::string path = Path("有错.xls");
        // The faulty row comes second, so an import that stored entries as it read them would
        // already have let the first one in.
        WriteOwnWorkbook(path, {{"2024-03-01", "张三", "第一条", "1"}, bad});
        ForgetShown();
        ClearRecordedErrorReports();
        Import(path);
        EXPECT_TRUE(RecordedErrorReports().empty());
        ASSERT_EQ(ShownTexts().size(), 1u);
        // Compares the whole box. The entry number leaves out the header row, so the second entry,
        // in sheet row 3, is called 第 2 条.
        EXPECT_EQ(ShownTexts()[0], "［有错.xls］文件中有 1 处内容不能输入，所以没有输入任何帐目：\r\n\r\n" + c.line +
                                       "\r\n\r\n请在文件中更正以后再输入。");
        EXPECT_EQ(messages->shown[0].title, "提示");
        EXPECT_EQ(TakePageAndBook(std::to_string(CategoryA)), before);
    }
    EXPECT_EQ(DiskRows(CategoryA), diskBefore);

    // Many: the first five are named, in the table's order, long texts cut.
    ForgetShown();
    std::vector<std::vector<std::string>> rows;
    // Seven bad amounts and, with the line below, one bad date make 8 places. The amount of row 1
    // has 31 characters, which the box cuts to 20 and an ellipsis.
    for (int r = 1; r <= 7; ++r)
        rows.push_back({"2024-03-01", "", "", r == 1 ? std::string(30, '9') + "x" : "x" + std::to_string(r)});
    // rows[1] is the second entry. Its date is named before its amount, as the columns stand, so
    // the five places named belong to entries 1, 2, 2, 3 and 4.
    rows[1][0] = "昨天";
    WriteOwnWorkbook(Path("多处.xls"), rows);
    Import(Path("多处.xls"));
    ASSERT_EQ(ShownTexts().size(), 1u);
    EXPECT_EQ(ShownTexts()[0], "［多处.xls］文件中有 8 处内容不能输入，所以没有输入任何帐目：\r\n"
                               "\r\n第 1 条帐目的［金额］：“99999999999999999999…”不是数字"
                               "\r\n第 2 条帐目的［日期］：“昨天”不是日期"
                               "\r\n第 2 条帐目的［金额］：“x2”不是数字"
                               "\r\n第 3 条帐目的［金额］：“x3”不是数字"
                               "\r\n第 4 条帐目的［金额］：“x4”不是数字"
                               "\r\n……\r\n\r\n请在文件中更正以后再输入。");
    EXPECT_EQ(TakePageAndBook(std::to_string(CategoryA)), before);
    EXPECT_EQ(DiskRows(CategoryA), diskBefore);
}

// What one cell of a workbook becomes in one column: the page's cell (the
// book read back holds the same), or the refusal's words after the column.
struct CellOutcome {
    std::string cell;
    // Empty means that the cell is stored. The test branches on this, so Refused must be given a
    // text.
    std::string refusal;
};
CellOutcome Stored(const std::string& cell) { return {cell, ""}; }
CellOutcome Refused(const std::string& refusal) { return {"", refusal}; }

// Every kind of cell a spreadsheet program writes, in every kind of column
// the import fills: what the workbook shows is stored, or the workbook is
// refused naming the cell and nothing changes. Written by an independent
// writer, one workbook per cell and column.
TEST_F(ExcelCommandsTest, EachKindOfCellIsStoredAsShownOrRefusedByNameInEachKindOfColumn)
{
    AddEntriesToA();
    OpenPage(PageA);
    SwitchOn();
    // The refusals are built from the text that the box shows for the cell, which for a number or
    // date cell is not what the writer was given.
    const std::string beyond = "超出了数字的范围（±999,999,999,999）";
    auto notANumber = [](const std::string& text) { return Refused("“" + text + "”不是数字"); };
    auto notADate = [](const std::string& text) { return Refused("“" + text + "”不是日期"); };
    auto noCustomer = [](const std::string& text) { return Refused("没有“" + text + "”这个客户"); };
    struct Kind {
        const char* what;
        const char* cell; // as the writer is told
        CellOutcome date, customer, text, amount; // in 日期, 客户, 摘要 (文本), 金额 (数字)
    };
    // A number reaches 摘要 as the shortest text that reads back as it (as a
    // spreadsheet reader shows it), 金额 by its value.
    const std::string residue = "5.551115123125783e-17";
    // The text has 21 characters, one more than a warning shows, so it is cut to 20 and an
    // ellipsis. 0.30000000000000004 has 19 and stays whole.
    const std::string residueShown = residue.substr(0, 20) + "…";
    // A number reaches 日期 by its text: 12.5 becomes month 12, day 5 of the test's year 2030, and 5
    // the fifth of the current month. 金额 keeps four decimals, so 1.23456 gives 1.2346 and 1e-20
    // gives 0. The number cell 1e20 is refused for its range, the text 1e5 for not being a number.
    const std::vector<Kind> kinds = {
        {"a number", R"({"n": 12.5})", Stored("2030-12-05"), noCustomer("12.5"), Stored("12.5"), Stored("12.5")},
        {"a number of many decimals", R"({"n": 1.23456})", notADate("1.23456"), noCustomer("1.23456"),
         Stored("1.23456"), Stored("1.2346")},
        {"a floating residue shown 0.00", R"({"n": 5.551115123125783e-17, "format": "0.00"})",
         notADate(residueShown), noCustomer(residueShown), Stored(residue), Stored("0")},
        {"1e20", R"({"n": 1e20})", notADate("1e+20"), noCustomer("1e+20"), Stored("1e+20"),
         Refused("“1e+20”" + beyond)},
        {"1e-20", R"({"n": 1e-20})", notADate("1e-20"), noCustomer("1e-20"), Stored("1e-20"), Stored("0")},
        {"1.5e300", R"({"n": 1.5e300})", notADate("1.5e+300"), noCustomer("1.5e+300"), Stored("1.5e+300"),
         Refused("“1.5e+300”" + beyond)},
        {"0.1 + 0.2", R"({"n": 0.30000000000000004})", notADate("0.30000000000000004"),
         noCustomer("0.30000000000000004"), Stored("0.30000000000000004"), Stored("0.3")},
        {"a whole number", R"({"n": 5})", Stored("2030-01-05"), noCustomer("5"), Stored("5"), Stored("5")},
        {"a date", R"({"d": "2024-03-05"})", Stored("2024-03-05"), noCustomer("2024-03-05"),
         Stored("2024-03-05"), notANumber("2024-03-05")},
        {"a time", R"({"n": 0.5, "format": "hh:mm:ss"})", notADate("12:00:00"), noCustomer("12:00:00"),
         Stored("12:00:00"), notANumber("12:00:00")},
        {"the largest number", R"({"n": 999999999999})", notADate("999999999999"),
         noCustomer("999999999999"), Stored("999999999999"), Stored("999999999999")},
        {"the smallest number", R"({"n": -999999999999})", notADate("-999999999999"),
         noCustomer("-999999999999"), Stored("-999999999999"), Stored("-999999999999")},
        {"a number beyond the largest", R"({"n": 1000000000000})", notADate("1000000000000"),
         noCustomer("1000000000000"), Stored("1000000000000"), Refused("“1000000000000”" + beyond)},
        {"a number far beyond", R"({"n": 900000000000000})", notADate("900000000000000"),
         noCustomer("900000000000000"), Stored("900000000000000"), Refused("“900000000000000”" + beyond)},
        {"1e15", R"({"n": 1e15})", notADate("1000000000000000"), noCustomer("1000000000000000"),
         Stored("1000000000000000"), Refused("“1000000000000000”" + beyond)},
        {"a text number beyond the smallest", R"({"s": "-1000000000000"})", notADate("-1000000000000"),
         noCustomer("-1000000000000"), Stored("-1000000000000"), Refused("“-1000000000000”" + beyond)},
        {"full-width digits", R"({"s": "－１２。５"})", notADate("－１２。５"), noCustomer("－１２。５"),
         Stored("－１２。５"), Stored("-12.5")},
        {"a Chinese numeral", R"({"s": "三十五"})", notADate("三十五"), noCustomer("三十五"), Stored("三十五"),
         notANumber("三十五")},
        {"a Chinese digit", R"({"s": "三"})", notADate("三"), noCustomer("三"), Stored("三"), notANumber("三")},
        {"two numbers joined", R"({"s": "1-2"})", Stored("2030-01-02"), noCustomer("1-2"), Stored("1-2"),
         notANumber("1-2")},
        {"two minus signs", R"({"s": "--5"})", notADate("--5"), noCustomer("--5"), Stored("--5"), notANumber("--5")},
        {"an exponent", R"({"s": "1e5"})", notADate("1e5"), noCustomer("1e5"), Stored("1e5"), notANumber("1e5")},
        {"a date as text", R"({"s": "2024-03-05"})", Stored("2024-03-05"), noCustomer("2024-03-05"),
         Stored("2024-03-05"), notANumber("2024-03-05")},
        {"a month", R"({"s": "3月"})", notADate("3月"), noCustomer("3月"), Stored("3月"), notANumber("3月")},
        {"a day and a letter", R"({"s": "3x"})", notADate("3x"), noCustomer("3x"), Stored("3x"), notANumber("3x")},
        {"a name", R"({"s": "李四"})", notADate("李四"), Stored(std::to_string(liA)), Stored("李四"),
         notANumber("李四")},
        {"a division by zero", R"({"error": "#DIV/0!"})", notADate("#DIV/0!"), noCustomer("#DIV/0!"),
         Stored("#DIV/0!"), notANumber("#DIV/0!")},
        {"no value available", R"({"error": 42})", notADate("#N/A"), noCustomer("#N/A"), Stored("#N/A"),
         notANumber("#N/A")},
    };
    constexpr int Columns[] = {2, 3, 4, 5};
    // One file per kind and column, such as 格7_5.xls for the eighth kind in 金额. The names must
    // differ because all the files are written before the first import.
    auto path = [this](std::size_t kind, int column) {
        return Path("格" + std::to_string(kind) + "_" + std::to_string(column) + ".xls");
    };
    // Gathers the workbooks, 28 kinds in 4 columns, into one JSON list, so the Python writer is
    // called once and not 112 times.
    std::string workbooks;
    for (std::size_t i = 0; i < kinds.size(); ++i)
        for (const int column : Columns) {
            // A row that the import accepts. The cell under test then replaces one of the four, at
            // column - 2 because the first field is column 2.
            std::string cells[] = {R"({"s": "2024-03-01"})", "null", R"({"s": "摘要"})", R"({"n": 1})"};
            cells[column - 2] = kinds[i].cell;
            workbooks += std::string(workbooks.empty() ? "" : ",") + R"({"path": ")" + path(i, column) +
                         R"(", "sheet": "电脑记簿8", "rows": [)" + Signature + ", [" + cells[0] + "," + cells[1] + "," +
                         cells[2] + "," + cells[3] + "]]}";
        }
    // Passes a list of workbooks where WriteWorkbook passes a single object; the writer takes
    // both.
    WriteWithXlwt("[" + workbooks + "]");

    const std::string table = std::to_string(CategoryA);
    for (std::size_t i = 0; i < kinds.size(); ++i)
        for (const int column : Columns) {
            const Kind& kind = kinds[i];
            const CellOutcome& outcome =
                column == 2 ? kind.date : column == 3 ? kind.customer : column == 4 ? kind.text : kind.amount;
            const std::string& name = ColumnAttributes[static_cast<std::size_t>(column)].栏目名;
            SCOPED_TRACE(std::string(kind.what) + " in " + name);
            // Taken again for each workbook, as those that are accepted leave their entry on the
            // page.
            const PageAndBook before = TakePageAndBook(table);
            ForgetShown();
            Import(path(i, column));
            ASSERT_TRUE(RecordedErrorReports().empty());
            if (!outcome.refusal.empty()) {
                // Has to be the same name that path builds above, since the box quotes it.
                const std::string file = "格" + std::to_string(i) + "_" + std::to_string(column) + ".xls";
                EXPECT_EQ(ShownTexts(), std::vector<std::string>{"［" + file +
                                                                 "］文件中有 1 处内容不能输入，所以没有输入任何帐目：\r\n"
                                                                 "\r\n第 1 条帐目的［" + name + "］：" + outcome.refusal +
                                                                 "\r\n\r\n请在文件中更正以后再输入。"});
                EXPECT_EQ(TakePageAndBook(table), before);
                // A refused workbook adds nothing, so there is no new entry to look at.
                continue;
            }
            ASSERT_TRUE(ShownTexts().empty()) << ShownTexts().front();
            // before.page includes slot 0, so its size is the old count plus one: exactly one
            // entry has been added.
            ASSERT_EQ(EntryCount(), static_cast<int>(before.page.size()));
            const EntryRecord& entry = PageEntries[static_cast<std::size_t>(EntryCount())];
            EXPECT_EQ(entry.Cells[column], outcome.cell);
            const std::string stored = BookField(table, entry.ID, name);
            // A date is compared without the time stored after it, an amount by its value as
            // money, and a customer or text exactly.
            if (column == 2)
                EXPECT_EQ(stored.substr(0, 10), outcome.cell);
            else if (column == 5)
                EXPECT_EQ(ValCurrency(stored), ValCurrency(outcome.cell)) << stored;
            else
                EXPECT_EQ(stored, outcome.cell);
            EXPECT_TRUE(StaleTotals().empty());
        }
}

// Numbers at the limit on many rows are stored and summed; beyond it on many
// rows every cell is named and nothing is imported.
TEST_F(ExcelCommandsTest, NumbersBeyondTheLimitOnManyRowsAreEachNamed)
{
    AddEntriesToA();
    OpenPage(PageA);
    SwitchOn();
    const std::string table = std::to_string(CategoryA);
    const PageAndBook before = TakePageAndBook(table);
    // Entries 1, 2 and 4 are beyond the limit. Entry 3 is exactly at it and is not named, yet it
    // is not imported either.
    WriteWorkbook(Path("超出.xls"), std::string(Signature) + R"(,
        [{"s": "2024-03-01"}, null, {"s": "一"}, {"n": 900000000000000}],
        [{"s": "2024-03-02"}, null, {"s": "二"}, {"n": 900000000000000}],
        [{"s": "2024-03-03"}, null, {"s": "三"}, {"n": 999999999999}],
        [{"s": "2024-03-04"}, null, {"s": "四"}, {"n": -1e15}])");
    Import(Path("超出.xls"));
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{
                                "［超出.xls］文件中有 3 处内容不能输入，所以没有输入任何帐目：\r\n"
                                "\r\n第 1 条帐目的［金额］：“900000000000000”超出了数字的范围（±999,999,999,999）"
                                "\r\n第 2 条帐目的［金额］：“900000000000000”超出了数字的范围（±999,999,999,999）"
                                "\r\n第 4 条帐目的［金额］：“-1000000000000000”超出了数字的范围（±999,999,999,999）"
                                "\r\n\r\n请在文件中更正以后再输入。"});
    EXPECT_EQ(TakePageAndBook(table), before);

    ForgetShown();
    // The second row takes the running balance to about twice the limit, which is accepted: the
    // limit applies to each cell, not to the sums.
    WriteWorkbook(Path("极限.xls"), std::string(Signature) + R"(,
        [{"s": "2024-03-01"}, null, {"s": "一"}, {"n": 999999999999}],
        [{"s": "2024-03-02"}, null, {"s": "二"}, {"n": 999999999999}],
        [{"s": "2024-03-03"}, null, {"s": "三"}, {"n": -999999999999}])");
    Import(Path("极限.xls"));
    ASSERT_TRUE(ShownTexts().empty()) << ShownTexts().front();
    // before.page includes slot 0, so its size plus 2 is the old count plus the three imported
    // entries.
    ASSERT_EQ(EntryCount(), static_cast<int>(before.page.size()) + 2);
    const Currency largest = Currency::fromInteger(999'999'999'999);
    const EntryRecord& last = PageEntries[static_cast<std::size_t>(EntryCount())];
    // EntryCount() - 3 is the last entry from before. The three amounts, two positive and one
    // negative, add up to the largest number once.
    EXPECT_EQ(last.Balance, PageEntries[static_cast<std::size_t>(EntryCount() - 3)].Balance + largest);
    EXPECT_EQ(ColumnAttributes[5].Total, before.totals[5] + largest);
    EXPECT_TRUE(StaleTotals().empty());
    EXPECT_EQ(BookField(table, last.ID, "金额"), "-999999999999");
}

// 2,700 cells naming one text of the most characters a cell holds: the page
// and its undo copies hold what the book holds, the text cut to its field.
TEST_F(ExcelCommandsTest, ALongTextSharedByManyCellsReachesThePageCutAsTheBookKeepsIt)
{
    // This page starts without entries, so the count and the row numbers below are those of the
    // import alone.
    OpenPage(PageB);
    const std::string longest = Repeat("记", 32767);
    const std::string cut = Repeat("记", 100); // 200 GBK bytes
    const std::vector<std::string> fields = {"日期", "客户", "摘要", "金额"};
    // Holds views, not copies, so longest has to live until the workbook is written.
    const std::string_view row[] = {"2024-03-01", "", longest, "1"};
    // The table asks for one field at a time and gets the same view for each row. As strings of
    // their own, 2,700 texts of 98,301 UTF-8 bytes would take about 265 MB.
    WriteExcelExportTable(Path("长文.xls"), ExcelTableView{fields, 2700, [&row](std::size_t, std::size_t field) {
                                                                return row[field];
                                                            }});

    Import(Path("长文.xls"));

    ASSERT_TRUE(RecordedErrorReports().empty());
    ASSERT_TRUE(ShownTexts().empty()) << ShownTexts().front();
    ASSERT_EQ(EntryCount(), 2700);
    const std::string bookTable = std::to_string(CategoryB);
    // The first, the middle and the last entry stand for the rest on the page and in the book.
    for (int r : {1, 1350, 2700}) {
        const EntryRecord& entry = PageEntries[static_cast<std::size_t>(r)];
        EXPECT_EQ(entry.Cells[4], cut) << r;
        EXPECT_EQ(BookField(bookTable, entry.ID, "摘要"), cut) << r;
    }
    // The import's undo copies are the last 2,700 slots. Had they kept the full text, redo would
    // bring back something else than the book holds.
    for (std::size_t slot = UndoStore.size() - 2700; slot < UndoStore.size(); ++slot)
        ASSERT_EQ(UndoStore[slot].Cells[4], cut) << slot;
}

TEST_F(ExcelCommandsTest, ImportComputesFormulaColumnsAsACommitDoes)
{
    const int category = AddPriceCategory(TheBookDatabase(), "菜价");
    // Puts the price category on this page in place of 往来乙, which has to happen before the page is
    // opened.
    ShowCategoryOnPage(TheBookDatabase(), PageB, category);
    OpenPage(PageB);
    ASSERT_EQ(EntryCount(), 0);
    const std::string path = Path("菜价.xls");
    // The first row brings 100 as 金额 and 0 as 税, the second leaves both empty. Either way the
    // formulas decide: 2 × 3 and 1.5 × 4 both give 6, and 税 becomes 0.6.
    WriteExcelExportTable(path, ExcelExportTable{{"品名", "数量", "单价", "金额", "税"},
                                                 {{"冬瓜", "2", "3", "100", "0"}, {"南瓜", "1.5", "4", "", ""}}});
    const PageAndBook before = TakePageAndBook(std::to_string(category));

    Import(path);

    ASSERT_TRUE(RecordedErrorReports().empty());
    ASSERT_TRUE(ShownTexts().empty()) << ShownTexts().front();
    ASSERT_EQ(EntryCount(), 2);
    EXPECT_EQ(Column(5), (std::vector<std::string>{"6", "6"})) << "金额 = 数量 × 单价";
    EXPECT_EQ(Column(6), (std::vector<std::string>{"0.6", "0.6"})) << "税 follows 金额";
    // The balances add up the computed amounts, 6 and then 12; with the file's own 100 the first
    // would already be 100.
    EXPECT_EQ(PageEntries[1].Balance, Currency::fromInteger(6));
    EXPECT_EQ(PageEntries[2].Balance, Currency::fromInteger(12));
    EXPECT_EQ(ColumnAttributes[5].Total, Currency::fromInteger(12));
    EXPECT_TRUE(StaleTotals().empty());
    const std::string table = std::to_string(category);
    for (int r = 1; r <= 2; ++r) {
        // The computed values must reach the book too, not just the page.
        EXPECT_EQ(BookField(table, PageEntries[static_cast<std::size_t>(r)].ID, "金额"), "6");
        EXPECT_EQ(BookField(table, PageEntries[static_cast<std::size_t>(r)].ID, "税"), "0.6");
    }
    EXPECT_EQ(UndoCount, before.undoCount + 1);

    Menu("工具恢复");
    EXPECT_EQ(EntryCount(), 0) << "one undo step removes the import";
    // The column total has to follow the undo back to zero, not just the rows.
    EXPECT_EQ(ColumnAttributes[5].Total, Currency());
}

} // namespace
