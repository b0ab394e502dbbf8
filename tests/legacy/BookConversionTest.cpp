// A generation-7 book converted into a current book, checked table by table.
#include "ContainerTestSupport.h"
#include "ConversionTestSupport.h"

#include "core/CellText.h"
#include "core/DateText.h"
#include "core/Gbk.h"
#include "core/PasswordDigest.h"
#include "core/storage/BookJournal.h"
#include "core/storage/BookSchema.h"
#include "books/OtherComputer.h"
#include "support/TemporaryTrash.h"

#include <filesystem>
#include <fstream>
#include <map>

#include <sys/stat.h>

using namespace LegacyBookLayout;

namespace {

using Table = std::vector<std::vector<std::string>>;

// The sample book with a second page: two columns whose names differ by a
// blank, a text column fed texts of 200 and 201 GBK bytes.
Gen7Book RichBook()
{
    Gen7Book book = SampleBook();
    book.users.push_back({"王五", "", "", "经理", "", false});
    Gen7Page page{"重名", StandardPage(), {}};
    // Nine names parted by carriage returns. The fourth and fifth become equal once the blank is
    // dropped, which forces the suffix checked below. The second, 备注, gets no column in the new
    // book, so nine names make eight columns.
    page.attributes[栏目名] = "序号\r备注\r客户\r金 额\r金额\r说明\r操作员\r修改时间\r余额";
    // The types have no separators: two characters for each column, in the order of the names.
    page.attributes[栏目类型] = "数字文字文字数字数字文字文字日期数字";
    page.attributes[计算公式] = "";
    // Each Chinese character takes two bytes in GBK, so 196 + 4 is 200 and 197 + 4 is 201, the two
    // sides of the limit.
    const std::string text200 = std::string(196, 'x') + "汉字", text201 = std::string(197, 'x') + "汉字";
    Gen7Customer customer{3, "丙", {{"余额", "-2.5"}, {"图标号", "4"}, {"地址", std::string(30, 'a')}}, {}};
    // An entry's fields start with 备注 and hold neither the row number nor the customer, which
    // follows from where the line is stored. The second line leaves its numbers empty.
    customer.lines = {"\r1.5\r2.5\r" + text200 + "\r王五\r\r", "\r\r\r" + text201 + "\r\r\r"};
    page.customers = {customer};
    book.pages.push_back(page);
    return book;
}

TEST_F(ConversionTest, BookConvertsTableByTable)
{
    // Customers without a creation date get the day of the conversion. A fixed clock makes that
    // 2024-05-06 in the table below.
    ScopedClock clock(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    Write(RichBook());
    ASSERT_EQ(Convert(), ConversionResult::Converted) << ::testing::PrintToString(PromptTexts());
    EXPECT_TRUE(messages->shown.empty()) << ::testing::PrintToString(PromptTexts());
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"BOOK.kx8", "Book.KX7"})) << "no temporary file stays";
    EXPECT_EQ(display.begun, 1);
    EXPECT_EQ(display.finished, 1);

    // Passwords are stored as MD5 digests. A user without one gets the digest of the empty text
    // and not an empty field.
    EXPECT_EQ(Rows("用户", {"ID", "名称", "密码", "第二密码", "性质", "禁止", "备注"}),
              (Table{{"1", "张三", Md5Hex("mima"), Md5Hex("huida"), "总裁", "", ""},
                    {"2", "李四", Md5Hex(""), Md5Hex(""), "员工", "禁止", ""},
                    {"3", "王五", Md5Hex(""), Md5Hex(""), "经理", "", ""}}));
    EXPECT_EQ(Rows("类别", {"ID", "名称", "文本1", "文本2", "文本1xy", "文本2xy", "注册名xy", "图标xy"}),
              (Table{{"1", "日常收支", "流水帐【[类别]】", "用户名称：[用户名]", "0147000420", "0468000060", "0108000060",
                     "0027000030"},
                    {"2", "重名", "流水帐【[类别]】", "用户名称：[用户名]", "0147000420", "0468000060", "0108000060",
                     "0027000030"}}));
    const Table columns = Rows("类别属性", {"类别ID", "栏目名", "栏目位置", "显示字数", "对齐方式", "打印", "小数点",
                                          "抄袭", "公式", "允许结总", "类型"});
    const Table firstPage(columns.begin(), columns.begin() + 8);
    // Positions count from 1 in the new table, and formulas use them: "[5]" in the balance column
    // means the amount in position 5.
    EXPECT_EQ(firstPage, (Table{{"1", "序号", "1", "10", "1", "True", "0", "0", "", "False", "序号"},
                               {"1", "客户", "2", "16", "0", "True", "0", "0", "", "True", "客户"},
                               {"1", "摘要", "3", "26", "0", "True", "0", "1", "", "True", "文本"},
                               {"1", "日期", "4", "16", "0", "True", "0", "0", "", "True", "日期"},
                               {"1", "金额", "5", "18", "2", "True", "2", "0", "", "True", "数字"},
                               {"1", "操作员", "6", "14", "0", "False", "0", "0", "", "True", "操作员"},
                               {"1", "修改时间", "7", "22", "0", "False", "0", "0", "", "True", "修改时间"},
                               {"1", "余额", "8", "18", "2", "True", "0", "0", "[5]", "True", "余额"}}));
    ASSERT_EQ(columns.size(), 16u);
    // Each page gives 8 columns, so the second page starts at index 8. Its row number and customer
    // come first, and the two amounts follow at 10 and 11.
    EXPECT_EQ(columns[10][1], "金额");
    EXPECT_EQ(columns[11][1], "金额_1") << "the duplicate gets a suffix";

    // Customers are numbered through both pages, and their old number moves to its own column.
    // Missing balances and icons become 0. The address of 30 letters is cut to 25, without dots.
    EXPECT_EQ(Rows("客户", {"ID", "名称", "编号", "类别ID", "电话", "余额", "创建日期", "图标", "地址", "银行"}),
              (Table{{"1", "大明公司", "12", "1", "010-1234", "150.5", "2003-04-05", "0", "", ""},
                    {"2", "小红", "7", "1", "", "0", "2024-05-06", "0", "", ""},
                    {"3", "丙", "3", "2", "", "-2.5", "2024-05-06", "4", std::string(25, 'a'), ""}}));

    // The entry table is named after its category's ID. Customers and operators are stored as IDs,
    // with 0 where no operator was given, and an empty change time becomes 1899-12-30, the zero
    // day of OLE dates.
    EXPECT_EQ(Rows("1", {"状态", "客户", "摘要", "日期", "金额", "操作员", "修改时间"}),
              (Table{{"0", "1", "买纸", "2004-01-02", "100.25", "1", "2004-01-02 10:11:12"},
                    {"1", "1", "卖笔", "2004-01-03", "-3", "0", "1899-12-30"},
                    {"2", "1", "房租", "2004-02-01", "50", "2", "2004-02-01 08:00:00"},
                    {"0", "2", "利息", "2004-03-01", "0.5", "0", "1899-12-30"}}));
    const Table second = Rows("2", {"客户", "金额", "金额_1", "说明", "操作员"});
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0], (std::vector<std::string>{"3", "1.5", "2.5", std::string(196, 'x') + "汉字", "3"}))
        << "a text of 200 GBK bytes is kept";
    // Three bytes of the 200 go to the dots, which leaves 197 for the text. Those are filled by
    // the letters x, so both Chinese characters fall away.
    const std::string cut = second[1][3];
    EXPECT_EQ(cut, std::string(197, 'x') + "...") << "one of 201 bytes is cut to 200 ending in dots";
    EXPECT_EQ(second[1][1], "0");

    for (const char* empty : {"日志", "提醒", "物品", "侯选文本"})
        EXPECT_TRUE(Rows(empty, {}).empty()) << empty;
    // The converted book is a book of its own: its settings hold only its
    // identity and its first state mark, with no past.
    const auto settings = Rows("配置", {"名称", "内容"}, "名称");
    ASSERT_EQ(settings.size(), 3u);
    std::map<std::string, std::string> byName;
    for (const auto& row : settings)
        byName[row[0]] = row[1];
    EXPECT_EQ(byName["帐本标识"].size(), 32u);
    EXPECT_EQ(byName["帐本状态"].size(), 16u);
    // Asked before the value is read, because operator[] would add a missing name with an empty
    // text and the next check would pass without the setting.
    EXPECT_EQ(byName.count("帐本旧状态"), 1u);
    EXPECT_EQ(byName["帐本旧状态"], "");
}

// Column names longer than the column table holds (50 characters) are cut to
// it; two that the cut makes equal are told apart as duplicates are. The
// book is read back after the conversion.
TEST_F(ConversionTest, ColumnNamesLongerThanTheColumnTableHoldsAreCut)
{
    // The second and third names are both 64 characters long and differ from character 61 on,
    // beyond the 50 that are kept.
    const std::string fiftyOne(51, 'a'), sixtyFour(64, 'b'), sixty = std::string(60, 'b') + "cccc";
    Gen7Book book = SampleBook();
    Gen7Page page{"长名", StandardPage(), {}};
    page.attributes[栏目名] = "序号\r备注\r客户\r" + fiftyOne + "\r" + sixtyFour + "\r" + sixty + "\r操作员\r修改时间\r余额";
    page.attributes[栏目类型] = "数字文字文字数字数字文字文字日期数字";
    page.attributes[计算公式] = "";
    Gen7Customer customer{3, "丙", {}, {}};
    customer.lines = {"备注\r1.5\r2.5\r说明\r张三\r\r"};
    page.customers = {customer};
    book.pages.push_back(page);
    Write(book);
    ASSERT_EQ(Convert(), ConversionResult::Converted) << ::testing::PrintToString(PromptTexts());

    // The suffix has to fit into the 50 as well, so the name gives up two more letters: 48 and
    // "_1".
    const std::string fiftyA(50, 'a'), fiftyB(50, 'b'), suffixed = std::string(48, 'b') + "_1";
    std::vector<std::string> names;
    for (const auto& row : Rows("类别属性", {"类别ID", "栏目名"}))
        if (row[0] == "2")
            names.push_back(row[1]);
    EXPECT_EQ(names, (std::vector<std::string>{"序号", "客户", fiftyA, fiftyB, suffixed, "操作员", "修改时间", "余额"}));
    // Reading the entry through the shortened names shows that the entry table was made with the
    // same names as the column list, and that the values are in the right columns.
    EXPECT_EQ(Rows("2", {fiftyA, fiftyB, suffixed}), (Table{{"1.5", "2.5", "说明"}}));
}

TEST_F(ConversionTest, PagesWithoutCustomersOrEntriesAndABookOfListPagesOnly)
{
    Gen7Book book = SampleBook();
    // Leaves one customer, and the next line takes away its entries. The page added below has no
    // customers at all.
    book.pages[0].customers.resize(1);
    book.pages[0].customers[0].lines.clear();
    book.pages.push_back({"空页", StandardPage(), {}});
    Write(book);
    // A book with a user and no ordinary page. It must convert into a book without categories and
    // not be refused as empty.
    Gen7Book listsOnly;
    listsOnly.users = {{"甲", "1"}};
    Write(listsOnly, "lists.kx7");

    ASSERT_EQ(Convert(), ConversionResult::Converted);
    EXPECT_EQ(Rows("类别", {"名称"}), (Table{{"日常收支"}, {"空页"}}));
    EXPECT_EQ(Rows("类别属性", {"类别ID"}).size(), 16u);
    EXPECT_EQ(Rows("客户", {"名称"}), (Table{{"大明公司"}}));
    EXPECT_TRUE(Rows("1", {"ID"}).empty());
    EXPECT_TRUE(Rows("2", {"ID"}).empty());

    ASSERT_EQ(Convert("lists.kx7"), ConversionResult::Converted);
    EXPECT_EQ(Rows("用户", {"名称"}, "ID", "LISTS.kx8"), (Table{{"甲"}}));
    EXPECT_TRUE(Rows("类别", {"名称"}, "ID", "LISTS.kx8").empty());
}

TEST_F(ConversionTest, NamesAreCheckedBeforeAnythingIsOpened)
{
    Write(SampleBook());
    const std::string before = ReadWholeFile(Path("Book.KX7"));
    // The copy is a good generation-7 book under another extension, so the refusal can rest on the
    // name alone.
    std::filesystem::copy_file(std::filesystem::u8path(Path("Book.KX7")), std::filesystem::u8path(Path("Book.KX6")));

    EXPECT_EQ(Convert("Book.KX6"), ConversionResult::Refused);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, "本软件只能升级第7代的帐本。\r\n\r\n请用第7版软件升级后，再用此升级。");
    EXPECT_EQ(messages->shown[0].title, "出错");

    // A read-only file of the new name in another letter case.
    std::ofstream(Path("book.KX8")) << "x";
    ::chmod(Path("book.KX8").c_str(), 0444);
    messages->shown.clear();
    EXPECT_EQ(Convert(), ConversionResult::Refused);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text,
              "【Book.KX7】\r\n\r\n此名称的第八代帐本已经存在了，\r\n这样会删除帐本8的文件，所以不能升级。");
    EXPECT_EQ(messages->shown[0].title, "错误");
    EXPECT_EQ(display.begun, 0) << "the old file is not opened";
    EXPECT_EQ(ReadWholeFile(Path("Book.KX7")), before);
    // The last extension is replaced and the name before it put into capitals, inner dots
    // included: "Book.v2" becomes "BOOK.V2". The new extension stays in small letters.
    EXPECT_EQ(ConvertedBookName("帐本 Book.v2.KX7"), "帐本 BOOK.V2.kx8");
}

// A journal left beside the new book's name (its book moved away without it,
// or a program died while making it) would be played into the converted
// book by its first open: it goes to the trash, and the book reads whole.
TEST_F(ConversionTest, AJournalLeftBesideTheNewNameNeverReachesTheConvertedBook)
{
    TemporaryTrash trash;
    Write(SampleBook());
    ASSERT_EQ(Convert(), ConversionResult::Converted);
    // Kept as the pattern for the second conversion, which must give the same contents in spite of
    // the journal.
    const auto converted = WholeBook();
    // The new name has to be free again, or the second attempt would be refused before it came to
    // the journal.
    std::filesystem::remove(std::filesystem::u8path(Path("BOOK.kx8")));

    FixtureBook other;
    ASSERT_TRUE(OtherComputerDiesInsideAWrite(other.path()));
    // The journal comes from a different book. Applied to the converted one, it would put foreign
    // pages into it.
    ASSERT_EQ(std::rename(JournalPath(other.path()).c_str(), JournalPath(Path("BOOK.kx8")).c_str()), 0);
    ASSERT_EQ(Convert(), ConversionResult::Converted) << ::testing::PrintToString(PromptTexts());
    EXPECT_FALSE(HasJournal(Path("BOOK.kx8")));
    EXPECT_EQ(trash.trashedNames(), QStringList{"BOOK.kx8-journal"});
    EXPECT_EQ(WholeBook(), converted);
    BookDatabase book;
    book.Open(Path("BOOK.kx8"), BookSchema::BookPassword());
    // Goes beyond the comparison of rows: the check also walks the structure of the database file,
    // where pages from a wrong journal would show.
    EXPECT_EQ(book.OpenRecordset("PRAGMA integrity_check").Text("integrity_check"), "ok");
}

} // namespace

namespace {

// A book of the converted book's name appears while the conversion runs
// (another computer makes it, then dies inside a write of it).
struct BookAppearingDisplay : CountingDisplay {
    std::string path;
    bool died = false;
    // Begin runs after the check that the new name is free and before the final renaming, so the
    // book made here gets past the first check and has to be caught by the second.
    void Begin() override
    {
        CountingDisplay::Begin();
        std::filesystem::copy_file(std::filesystem::u8path(fixture.path()), std::filesystem::u8path(path));
        // The 14 entries are added to the copy alone. They mark it as the other computer's book,
        // since neither the fixture nor the conversion has that number.
        AddEntries(path, 14);
        // Kept in a field because the conversion is running at this point. The test asserts it
        // afterwards, as without a journal left behind it would prove nothing.
        died = OtherComputerDiesInsideAWrite(path);
    }
    FixtureBook fixture;
};

} // namespace

// The converted book never takes a name a book took meanwhile: the
// conversion is refused at its last step, and the book there keeps its
// journal and reads back with its own entries.
TEST_F(ConversionTest, ABookThatTookTheNameMeanwhileKeepsItAndItsJournal)
{
    TemporaryTrash trash;
    Write(SampleBook());
    BookAppearingDisplay appearing;
    // Must be set before the conversion starts, since Begin copies the fixture's book to this
    // path.
    appearing.path = Path("BOOK.kx8");
    // Counted in the fixture's own file, which stays unchanged, plus the 14 that Begin adds to the
    // copy.
    const int entries = std::stoi(EntriesReadBack(appearing.fixture.path())) + 14;
    EXPECT_EQ(升级帐本(folder, "Book.KX7", appearing), ConversionResult::Aborted);
    ASSERT_TRUE(appearing.died);
    EXPECT_NE(::testing::PrintToString(PromptTexts()).find("此名称的第八代帐本已经存在了"), std::string::npos)
        << ::testing::PrintToString(PromptTexts());
    // Asked before the book is read back, because opening it plays the journal and removes it. The
    // folder list at the end therefore names no journal any more.
    EXPECT_TRUE(HasJournal(Path("BOOK.kx8"))) << "the journal stays its book's";
    EXPECT_TRUE(trash.trashedNames().isEmpty());
    EXPECT_EQ(EntriesReadBack(Path("BOOK.kx8")), WholeWithEntries(entries));
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"BOOK.kx8", "Book.KX7"})) << "no temporary file stays";
}
