// What a conversion does to the old file and the folder when versions differ,
// steps fail, the user answers a prompt, or the old file is damaged.
#include "ContainerTestSupport.h"
#include "ConversionTestSupport.h"

#include "legacy/File.h"
#include "legacy/LegacyBookLayout.h"

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

using namespace LegacyBookLayout;

namespace {

using Table = std::vector<std::vector<std::string>>;

// Throws at a chosen arrival at one stage, counting arrivals at that stage alone. With hit = 2 the
// first passes, the second throws and the third passes again, so a Retry succeeds. With always
// set, every arrival from the hit on throws.
struct FailOnce {
    std::string stage;
    int hit = 1; // which arrival at the stage fails
    int seen = 0;
    bool always = false;
    void operator()(std::string_view at)
    {
        if (at == stage && (++seen == hit || (always && seen >= hit)))
            throw std::runtime_error("injected failure at " + stage);
    }
};

ConversionOptions Failing(FailOnce& fail)
{
    ConversionOptions options;
    // Captured by reference so that the count stays in the caller's object, where a test can read
    // it afterwards. The FailOnce must therefore outlive the conversion that uses these options.
    options.failAt = [&fail](std::string_view stage) { fail(stage); };
    return options;
}

std::string VersionOf(const std::string& path)
{
    File file;
    // "?" marks a file that could not be opened and keeps it apart from a book whose version item
    // is empty.
    if (file.打开文件(path) == 0)
        return "?";
    const std::string version = file.读取(VersionItem);
    file.关闭文件();
    return version;
}

// An empty path means the root of the container. The result is empty both when the file does not
// open and when the directory has no subdirectories.
std::vector<std::string> Directories(const std::string& path, const std::string& directory)
{
    File file;
    std::vector<std::string> names;
    if (file.打开文件(path) != 0) {
        file.读取目录(directory, names);
        file.关闭文件();
    }
    return names;
}

// Overwrites four bytes in place, lowest byte first, and keeps the rest of the file. Positions
// count from 1 as in the container, hence the - 1: position 1 is file offset 0.
void PatchInt32(const std::string& path, std::int32_t position, std::int32_t value)
{
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(position - 1);
    const char bytes[4] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
                           static_cast<char>((value >> 16) & 0xFF), static_cast<char>((value >> 24) & 0xFF)};
    file.write(bytes, 4);
}

// The location stays usable after the file is closed. A failed search is reported in the result,
// so callers check Ok() before they patch.
File::Location Locate(const std::string& path, const std::string& entry)
{
    File file;
    file.打开文件(path);
    File::Location at = file.LocateEntry(entry);
    file.关闭文件();
    return at;
}

// The directory name of the sample book's first customer joins the number, padded to five digits,
// and the name: 12 becomes "00012".
const std::string CustomerPath = "帐本\\日常收支\\00012大明公司";

Gen7Book BookOfVersion(const std::string& version)
{
    Gen7Book book = SampleBook();
    book.version = version;
    return book;
}

TEST_F(ConversionTest, Version73ContainerStaysByteForByte)
{
    // With the write permission taken away, an attempt to upgrade or touch the old book would show
    // up as a result other than Converted.
    Write(SampleBook());
    ::chmod(Path("Book.KX7").c_str(), 0444);
    const std::string before = ReadWholeFile(Path("Book.KX7"));
    ASSERT_EQ(Convert(), ConversionResult::Converted) << "a read-only 7.3 book needs no write";
    EXPECT_EQ(ReadWholeFile(Path("Book.KX7")), before);
}

TEST_F(ConversionTest, Version70IsUpgradedInPlaceAndStaysSoWhenTheConversionFailsLater)
{
    Write(BookOfVersion("7.0"));
    EXPECT_EQ(Directories(Path("Book.KX7"), ""), (std::vector<std::string>{"用户列表", "用户", "帐本"}));
    // The customer stage comes after the upgrade, so the old file has already been rewritten when
    // the conversion fails. No answer is queued here, and the run ends as aborted.
    FailOnce fail{"客户", 1, 0, true};
    EXPECT_EQ(Convert("Book.KX7", Failing(fail)), ConversionResult::Aborted);
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"Book.KX7"}));
    EXPECT_EQ(VersionOf(Path("Book.KX7")), "7.3");
    EXPECT_EQ(Directories(Path("Book.KX7"), ""), (std::vector<std::string>{"用户", "帐本"}));
    // The upgrade took the user list out of the root and made four list pages beside the ordinary
    // page under this directory.
    EXPECT_EQ(Directories(Path("Book.KX7"), "帐本"),
              (std::vector<std::string>{"日常收支", "客户列表", "用户列表", "日志列表", "统计列表"}));
    File file;
    ASSERT_NE(file.打开文件(Path("Book.KX7")), 0);
    EXPECT_EQ(file.读取("客户列表"), "") << "the old root item is gone";
    // Every list page must carry the complete set of attributes, compared in the order of
    // AttributeNameList. A missing or misplaced value shows up under the page's index.
    for (int s = 0; s < SystemPageCount; ++s) {
        std::vector<std::string> values(AttributeCount);
        file.读取批量(JoinPath({PagesDirectory, SystemPageNames()[static_cast<std::size_t>(s)]}), AttributeNameList(),
                  values);
        EXPECT_EQ(values, AttributeValueList(SystemPageAttributes(s))) << s;
    }
    file.关闭文件();

    messages->shown.clear();
    EXPECT_EQ(Convert(), ConversionResult::Converted) << "a new attempt is accepted";
    // The second attempt meets a book that is already 7.3. Its four list pages lie next to the
    // ordinary page and must not turn into categories.
    EXPECT_EQ(Rows("类别", {"名称"}), (Table{{"日常收支"}}));
}

TEST_F(ConversionTest, UnknownVersionsAndReadOnlyOldVersionsAreRefusedUnchanged)
{
    // Covers an unsupported version, an empty version item, and a version that could be upgraded
    // if the file were writable. Each must give one message and leave the file's bytes alone.
    const struct {
        std::string version;
        bool readOnly;
        std::string text;
        std::string title;
    } cases[] = {
        {"6.5", false, "你要打开的文件版本为：6.5\r\n\r\n文件不符，只能打开《澄岚电脑记簿7.0～7.3》文件。", "版本错误"},
        {"", false, "你要打开的文件版本为：\r\n\r\n文件不符，只能打开《澄岚电脑记簿7.0～7.3》文件。", "版本错误"},
        {"7.1", true, "要打开的文件是7.0，而且是只读，无法自动对其升级成7.3。\r\n请在WIN中设置其属性。", ProgramTitle},
    };
    for (const auto& c : cases) {
        const std::string name = "v" + c.version + ".KX7";
        Write(BookOfVersion(c.version), name);
        if (c.readOnly)
            ::chmod(Path(name).c_str(), 0444);
        const std::string before = ReadWholeFile(Path(name));
        messages->shown.clear();
        EXPECT_EQ(Convert(name), ConversionResult::Refused) << c.version;
        ASSERT_EQ(messages->shown.size(), 1u) << c.version;
        EXPECT_EQ(messages->shown[0].text, c.text);
        EXPECT_EQ(messages->shown[0].title, c.title);
        EXPECT_EQ(ReadWholeFile(Path(name)), before) << c.version;
        EXPECT_FALSE(std::filesystem::exists(Path(ConvertedBookName(name))));
    }
    // The count runs over all three cases: a refusal comes before the progress display starts.
    EXPECT_EQ(display.begun, 0);
}

TEST_F(ConversionTest, VersionIsWrittenOnlyAfterEveryOtherUpgradeWrite)
{
    Write(BookOfVersion("7.2"));
    // Writes: two removals, four list pages, the version. The last list page fails.
    FailOnce fail{"升级", 6};
    // Five writes pass before the sixth arrival throws, so the file is left half upgraded. The old
    // version number is what makes the next attempt run the upgrade again.
    EXPECT_EQ(Convert("Book.KX7", Failing(fail)), ConversionResult::Aborted);
    EXPECT_EQ(VersionOf(Path("Book.KX7")), "7.2") << "a book without its list pages is not marked 7.3";
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"Book.KX7"}));

    EXPECT_EQ(Convert(), ConversionResult::Converted) << "the next attempt finishes the upgrade";
    EXPECT_EQ(VersionOf(Path("Book.KX7")), "7.3");
    // The repeated upgrade starts from removals already done and some list pages already present,
    // and still ends with each page there once and in the usual order.
    EXPECT_EQ(Directories(Path("Book.KX7"), "帐本"),
              (std::vector<std::string>{"日常收支", "客户列表", "用户列表", "日志列表", "统计列表"}));
    EXPECT_EQ(Rows("类别", {"名称"}), (Table{{"日常收支"}})) << "list pages never become categories";
}

// The stage names the converter passes to failAt. A failure in the first two leaves the old book
// at its version, while the later ones come after the upgrade.
const char* const Stages[] = {"读取", "升级", "建表", "用户", "类别", "客户", "帐目", "完成", "更名"};

TEST_F(ConversionTest, AbortAtAnyStageLeavesTheFolderAsBeforeAndANewAttemptWorks)
{
    for (const char* stage : Stages) {
        // A folder for each stage keeps the directory listing below limited to what this one
        // attempt left behind.
        const std::string sub = folder + stage + "/";
        std::filesystem::create_directory(std::filesystem::u8path(sub));
        WriteGen7Book(sub + "Book.KX7", BookOfVersion("7.0"));
        const std::string before = ReadWholeFile(sub + "Book.KX7");
        // Failing from the first arrival on, without end, means the stage can never be completed
        // in this run.
        FailOnce fail{stage, 1, 0, true};
        messages->shown.clear();
        CountingDisplay shown;
        EXPECT_EQ(升级帐本(sub, "Book.KX7", shown, Failing(fail)), ConversionResult::Aborted) << stage;
        EXPECT_EQ(shown.abandoned, 1) << stage;
        EXPECT_EQ(shown.finished, 0) << stage;
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::u8path(sub)))
            names.push_back(entry.path().filename().string());
        // Neither the new book nor a temporary file may remain, not even when the last stage, the
        // renaming, is the one that fails.
        EXPECT_EQ(names, (std::vector<std::string>{"Book.KX7"})) << stage;
        // An abort later than the upgrade leaves the old file at 7.3, because the upgrade is not
        // undone. The folder is as before in its file names, not in the bytes of the old book.
        const bool upgraded = std::string(stage) != "读取" && std::string(stage) != "升级";
        EXPECT_EQ(VersionOf(sub + "Book.KX7"), upgraded ? "7.3" : "7.0") << stage;
        if (!upgraded && std::string(stage) == "读取") {
            EXPECT_EQ(ReadWholeFile(sub + "Book.KX7"), before) << "nothing is written before the read pass ends";
        }
        // The second run has no injected failure and a fresh display. It has to work from either
        // state of the old book, still 7.0 or already 7.3.
        CountingDisplay again;
        EXPECT_EQ(升级帐本(sub, "Book.KX7", again), ConversionResult::Converted) << stage;
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::u8path(sub + "BOOK.kx8"))) << stage;
    }
}

TEST_F(ConversionTest, RetryRepeatsTheFailedStep)
{
    // An undisturbed conversion of the same book gives the contents that each retried conversion
    // is compared with.
    Write(SampleBook(), "reference.KX7");
    ASSERT_EQ(Convert("reference.KX7"), ConversionResult::Converted);
    const auto reference = WholeBook("REFERENCE.kx8");
    ASSERT_FALSE(reference.empty());

    for (const char* stage : Stages) {
        if (std::string(stage) == "升级")
            continue; // a failed upgrade write ends the opening; tested above
        // The second arrival matters because part of the stage's work is then already done. A
        // retry that started the whole stage over would store that part twice.
        for (int hit : {1, 2}) {
            const std::string name = std::string(stage) + std::to_string(hit) + ".KX7";
            Write(SampleBook(), name);
            FailOnce fail{stage, hit};
            messages->shown.clear();
            messages->answers = {MessageAnswer::Retry};
            ASSERT_EQ(Convert(name, Failing(fail)), ConversionResult::Converted) << name;
            // No failure was thrown in this case, so there is no prompt to examine. That the book
            // converted was checked above.
            if (fail.seen < hit)
                continue; // the stage is reached only once
            ASSERT_EQ(messages->shown.size(), 1u) << name;
            const MessageRequest& prompt = messages->shown[0];
            // The prompt shows the message of the exception itself below the fixed words.
            EXPECT_EQ(prompt.text, "无法新建帐本！错误原因如下：  \r\n\r\ninjected failure at " + std::string(stage));
            EXPECT_EQ(prompt.buttons, MessageButtons::AbortRetryIgnore);
            EXPECT_EQ(prompt.defaultButton, 2) << "Retry is preselected";
            EXPECT_EQ(prompt.icon, MessageIcon::Error);
            // Comparing the whole book catches rows that a retry lost as well as rows it stored a
            // second time.
            EXPECT_EQ(WholeBook(ConvertedBookName(name)), reference) << name << ": nothing lost, nothing twice";
        }
    }
}

TEST_F(ConversionTest, IgnoreGoesOnWithoutTheFailedStep)
{
    Write(SampleBook());
    // The first customer's three lines are read (arrivals 1 to 3) and stored
    // together (4 to 6). The second row fails there (5): the rows are taken
    // back and stored one step each (6 to 8), where it fails again (7).
    int seen = 0;
    ConversionOptions options;
    options.failAt = [&](std::string_view stage) {
        // The increment stands in the first comparison, which is always evaluated, so each arrival
        // counts once. The second comparison then tests the same, already raised number.
        if (stage == "帐目" && (++seen == 5 || seen == 7))
            throw std::runtime_error("injected");
    };
    // A single answer is enough: the failure at arrival 5 makes the converter fall back to single
    // rows without asking, and the one at arrival 7 prompts.
    messages->answers = {MessageAnswer::Ignore};
    ASSERT_EQ(Convert("Book.KX7", options), ConversionResult::Converted);
    EXPECT_EQ(messages->shown.size(), 1u) << "one prompt, for the row that failed alone";
    EXPECT_EQ(Rows("1", {"摘要"}), (Table{{"买纸"}, {"房租"}, {"利息"}})) << "the second entry's row was taken back";
}

TEST_F(ConversionTest, FieldsThatAreNoDateOrTooLargeArePromptedAndLeftEmptyOnIgnore)
{
    Gen7Book book = SampleBook();
    // Both the date and the amount of this one entry are bad. Each is a step of its own, so two
    // prompts come, in the order of the fields, and two answers are needed.
    book.pages[0].customers[1].lines = {StandardLine("", "坏日期", "2004-13-45", "1e30", "", "")};
    Write(book);
    messages->answers = {MessageAnswer::Ignore, MessageAnswer::Ignore};
    ASSERT_EQ(Convert(), ConversionResult::Converted);
    ASSERT_EQ(messages->shown.size(), 2u);
    EXPECT_NE(messages->shown[0].text.find("［日期］：“2004-13-45”不是日期"), std::string::npos) << messages->shown[0].text;
    EXPECT_NE(messages->shown[1].text.find("［金额］：“1e30”不是数字"), std::string::npos) << messages->shown[1].text;
    // Ignoring a field gives up the field and not the entry: the row is stored with its text, and
    // the date and amount stay empty.
    EXPECT_EQ(Rows("1", {"摘要", "日期", "金额"}).back(), (std::vector<std::string>{"坏日期", "", ""}));
}

// Every converted cell goes through its column's one check, as a typed one
// does. A number cell that is no plain number takes the number the old
// program counted (the number at its start, blanks before it skipped) where
// the rest of its text shows no digit: a unit, blanks. Where that number
// would drop digits the cell shows, or a cell cannot hold it, the cell is
// prompted; ignored, it keeps the number the old program counted, or stays
// empty past the range.
TEST_F(ConversionTest, NumberCellsTakeTheNumberTheOldProgramCountedUnlessItDropsDigits)
{
    // The first twelve cells pass without a prompt, the last eight are refused. "12元" passes
    // because no digit follows the number, "12元3角" is refused because the 3 would be lost.
    // 999999999999 is the largest number that fits, and one more leaves the cell empty.
    const struct {
        const char* cell;
        const char* stored;  // after Ignore where prompted
        const char* refusal; // the prompt's words; nullptr: not prompted
    } cases[] = {
        {"12", "12", nullptr},
        {"-0.5", "-0.5", nullptr},
        {"１２", "12", nullptr},
        {"", "0", nullptr},
        {"999999999999", "999999999999", nullptr},
        {"12元", "12", nullptr}, // a unit after it
        {"  12", "12", nullptr}, // blanks before it
        {"12 ", "12", nullptr},
        {" 12元", "12", nullptr},
        {"  20.25元", "20.25", nullptr},
        {"-3.5 公斤", "-3.5", nullptr},
        {"12abc", "12", nullptr},
        {"1,234", "1", "［金额］：“1,234”不是数字"},
        {"2024-03-05", "2024", "［金额］：“2024-03-05”不是数字"},
        {"1.5.2", "1.5", "［金额］：“1.5.2”不是数字"},
        {"5-3", "5", "［金额］：“5-3”不是数字"},
        {"12元3角", "12", "［金额］：“12元3角”不是数字"},
        {"一千", "0", "［金额］：“一千”不是数字"},
        {"1000000000000", "", "［金额］：“1000000000000”超出了数字的范围（±999,999,999,999）"},
        {"1000000000000元", "", "［金额］：“1000000000000元”不是数字"},
    };
    Gen7Book book = SampleBook();
    std::vector<std::string>& lines = book.pages[0].customers[1].lines;
    lines.clear();
    // The cell's text is used as the entry's description too, so each stored row names its case in
    // the trace below.
    for (const auto& c : cases)
        lines.push_back(StandardLine("", c.cell, "2004-01-02", c.cell, "", ""));
    Write(book);
    std::vector<std::string> refusals;
    for (const auto& c : cases)
        if (c.refusal)
            refusals.push_back(c.refusal);
    // One Ignore for each expected refusal. The equal count checked after the conversion shows
    // that the other cells raised no prompt.
    messages->answers.assign(refusals.size(), MessageAnswer::Ignore);
    ASSERT_EQ(Convert(), ConversionResult::Converted);
    ASSERT_EQ(messages->shown.size(), refusals.size());
    for (std::size_t i = 0; i < refusals.size(); ++i)
        EXPECT_NE(messages->shown[i].text.find(refusals[i]), std::string::npos) << messages->shown[i].text;
    const Table rows = Rows("1", {"摘要", "金额"});
    // Protects the subtraction below, which is unsigned and would wrap round to a huge index if
    // rows were missing.
    ASSERT_GE(rows.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The cases belong to the last customer, so they are the last rows of the table. After the
        // first customer's 3 entries there are 23 rows, and case 0 is at 23 - 20 = 3.
        const std::vector<std::string>& row = rows[rows.size() - std::size(cases) + i];
        SCOPED_TRACE(row[0]);
        EXPECT_EQ(row[1], cases[i].stored);
    }

}

// A refused cell is a step of its own: Retry reads it again (and prompts
// again), Ignore keeps the number the old program counted, and the
// conversion goes on with the next cells and entries.
TEST_F(ConversionTest, ARefusedCellIsPromptedUntilIgnoredAndTheConversionGoesOn)
{
    Gen7Book book = SampleBook();
    book.pages[0].customers[1].lines = {StandardLine("", "逗号", "2004-01-02", "1,234", "", ""),
                                        StandardLine("", "空格", "2004-01-03", "  7", "", "")};
    Write(book);
    // Retry reads the same text again and is refused in the same words, so one bad cell gives two
    // prompts. The blanks before the 7 in the next entry cause none.
    messages->answers = {MessageAnswer::Retry, MessageAnswer::Ignore};
    ASSERT_EQ(Convert(), ConversionResult::Converted);
    ASSERT_EQ(messages->shown.size(), 2u);
    for (const MessageRequest& prompt : messages->shown) {
        EXPECT_EQ(prompt.buttons, MessageButtons::AbortRetryIgnore);
        EXPECT_NE(prompt.text.find("［金额］：“1,234”不是数字"), std::string::npos) << prompt.text;
    }
    const Table rows = Rows("1", {"摘要", "金额"});
    ASSERT_GE(rows.size(), 2u);
    // Ignore stores 1, the number at the start of "1,234" up to the comma.
    EXPECT_EQ(rows[rows.size() - 2], (std::vector<std::string>{"逗号", "1"}));
    EXPECT_EQ(rows.back(), (std::vector<std::string>{"空格", "7"}));
}

TEST_F(ConversionTest, ColumnNumbersNamingNoColumnArePrompted)
{
    Gen7Book book = SampleBook();
    // The good page is copied before the original is spoiled, so the bad page comes first and the
    // converter has to go on past it.
    book.pages.push_back(book.pages[0]);
    book.pages[0].name = "坏页";
    // Positions are packed two digits each: 00, 01, 02 and so on to 07, then 99, a column the page
    // does not have.
    book.pages[0].attributes[栏目位置] = "000102030405060799";
    Write(book);
    messages->answers = {MessageAnswer::Ignore};
    ASSERT_EQ(Convert(), ConversionResult::Converted);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_NE(messages->shown[0].text.find("第99栏不存在"), std::string::npos) << messages->shown[0].text;
    EXPECT_EQ(Rows("类别", {"名称"}), (Table{{"日常收支"}})) << "the bad page is left out, the others convert";
    // The remaining page gets category 1, so the page left out uses up no number and leaves no
    // customers behind.
    EXPECT_EQ(Rows("客户", {"类别ID"}), (Table{{"1"}, {"1"}}));
}

// Damage made in a 7.0 book after it was written: the read-only pass must
// find it before the upgrade writes anything.
struct Damage {
    const char* what;
    // Changes a finished book on disk. The ASSERT inside such a function ends just that function,
    // and the calling test runs on with the failure recorded.
    std::function<void(const std::string& path)> apply;
};

std::vector<Damage> Damages()
{
    return {
        {"cut short", [](const std::string& path) {
             // Drops the last 40 bytes, so that what the container kept there can no longer be
             // read.
             std::filesystem::resize_file(path, std::filesystem::file_size(path) - 40);
         }},
        {"item length past the end", [](const std::string& path) {
             const File::Location at = Locate(path, CustomerPath + "\\帐目\\E1");
             ASSERT_TRUE(at.Ok()) << at.failure;
             // The patched length lies in the four bytes before the entry pointer. 0x7FFF0000 is
             // close to 2 GB, far past the end of this small book.
             PatchInt32(path, at.entryPointer - 4, 0x7FFF0000);
         }},
        {"a directory leading back to its ancestor", [](const std::string& path) {
             const File::Location page = Locate(path, "帐本\\日常收支");
             const File::Location at = Locate(path, CustomerPath + "\\帐目");
             ASSERT_TRUE(page.Ok() && at.Ok());
             // The entries directory now points at the block of the page above it. Walking down
             // leads from page to customer to entries and back to the page, without end unless
             // visited blocks are noticed.
             PatchInt32(path, at.entryPointer, page.directoryBlock);
         }},
        {"an entry without a record", [](const std::string& path) {
             const File::Location at = Locate(path, "用户");
             ASSERT_TRUE(at.Ok());
             // The name stays in its directory while its pointer becomes 0, so the entry can be
             // listed but leads to nothing.
             PatchInt32(path, at.entryPointer, 0);
         }},
    };
}

TEST_F(ConversionTest, DamagedBooksGiveAMessageAndAreNeitherConvertedNorWritten)
{
    int n = 0;
    for (const Damage& damage : Damages()) {
        const std::string name = "damaged" + std::to_string(++n) + ".KX7";
        Write(BookOfVersion("7.0"), name);
        damage.apply(Path(name));
        // Read after the damage is applied: the comparison shows that the converter wrote nothing,
        // not that the file is whole.
        const std::string before = ReadWholeFile(Path(name));
        messages->shown.clear();
        // Both a refusal and an abort are accepted, since the kinds of damage may be noticed at
        // different points.
        EXPECT_NE(Convert(name), ConversionResult::Converted) << damage.what;
        EXPECT_FALSE(messages->shown.empty()) << damage.what;
        EXPECT_EQ(ReadWholeFile(Path(name)), before) << damage.what;
        EXPECT_FALSE(std::filesystem::exists(Path(ConvertedBookName(name)))) << damage.what;
    }
    // The folder holds the damaged books and nothing more, one file for each kind of damage.
    EXPECT_EQ(FolderNames().size(), Damages().size()) << "no temporary file stays";
}

TEST_F(ConversionTest, IgnoredDamageConvertsTheRestAndLeavesTheOldFileAlone)
{
    Write(BookOfVersion("7.0"));
    // Index 2 is the directory that leads back to its ancestor, so the order of the list in
    // Damages matters here.
    Damages()[2].apply(Path("Book.KX7"));
    const std::string before = ReadWholeFile(Path("Book.KX7"));
    messages->answers = {MessageAnswer::Ignore};
    ASSERT_EQ(Convert(), ConversionResult::Converted) << ::testing::PrintToString(PromptTexts());
    bool prompted = false;
    for (const std::string& text : PromptTexts())
        prompted = prompted || text.find("目录重复或循环引用") != std::string::npos;
    EXPECT_TRUE(prompted) << ::testing::PrintToString(PromptTexts());
    // The book is still 7.0 and its bytes are unchanged, although the conversion succeeded.
    // Ignoring damage skips the upgrade of the old file and not the reading of it.
    EXPECT_EQ(ReadWholeFile(Path("Book.KX7")), before) << "a damaged book is not upgraded";
    EXPECT_EQ(Rows("客户", {"名称"}), (Table{{"大明公司"}, {"小红"}}));
    // Both customers are kept. The entries of the first are lost with its directory, and the one
    // row left belongs to the second.
    EXPECT_EQ(Rows("1", {"摘要"}), (Table{{"利息"}})) << "the looping entry directory gives no entries";
}

} // namespace
