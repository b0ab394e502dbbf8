// Searching names and texts for a text or for pinyin initials.
#include "ContainerTestSupport.h"

#include "core/AppGlobals.h"
#include "core/Gbk.h"

#include <gtest/gtest.h>

namespace {

// Looks for a text, or for the first letters of pinyin readings, in the names and texts below a
// directory. A hit is one string built from path, position and the full name or text it was found
// in, and the tests compare whole hit lists, so the order of the walk counts too. The pinyin tests
// need a table of readings in AppDir, a global that PinyinFolder redirects for its lifetime.
struct Search : ::testing::Test {
    ScopedMessageRecorder boxes;
    File file;
    MemoryByteStore* store = OpenInMemory(file, NewContainer());
    std::vector<std::string> hits;
};

// Path and position are separated by a line break, while the position runs straight into the found
// text.
std::string Hit(const std::string& path, const char* position, const std::string& found)
{
    return path + "\r\n" + position + found;
}

// A small table of readings in a program folder of its own.
struct PinyinFolder {
    QTemporaryDir folder;
    // Initialised before the constructor body runs, so it still gets the old folder.
    std::string savedAppDir = AppDir;
    PinyinFolder()
    {
        AppDir = folder.path().toStdString() + "/";
        // One 22-byte record for each code from 0xFFFF down to 0x8140, with blanks where a
        // character has no reading.
        std::string table(32448 * 22, ' ');
        auto put = [&table](const char* character, const std::string& readings) {
            const std::string gbk = GbkEncode(character);
            // The bytes go through unsigned char because GBK lead bytes are above 0x7F and would
            // be negative as signed char.
            const unsigned code = static_cast<unsigned char>(gbk[0]) * 256u + static_cast<unsigned char>(gbk[1]);
            // Records count from one and run against the codes: 中 is 0xD6D0 = 54992, which gives
            // record 10544 and offset 10543 * 22 = 231946.
            const std::size_t record = 65536 - code;
            table.replace((record - 1) * 22, readings.size(), readings);
        };
        put("中", "zhong");
        put("国", "guo");
        put("行", "xing hang");
        // The extra blanks check that readings are found wherever they stand in the record.
        put("长", "  chang zhang  ");
        WriteWholeFile(AppDir + "拼音表", table);
    }
    ~PinyinFolder() { AppDir = savedAppDir; }
};

} // namespace

TEST_F(Search, FindsNamesAndEveryOccurrenceInTexts)
{
    file.保存("帐本\\页\\备注", "aaa");
    file.保存("帐本\\aa目录\\x", "none");
    // Occurrences may overlap: aaa holds aa at 1 and at 2, and the directory name adds the third
    // hit.
    ASSERT_EQ(file.查找("", "aa", hits), 3);
    EXPECT_EQ(hits, (std::vector<std::string>{Hit("帐本\\页\\备注", "0001", "aaa"), Hit("帐本\\页\\备注", "0002", "aaa"),
                                              Hit("帐本\\aa目录", "0001", "aa目录")}));
    EXPECT_EQ(file.查找("帐本\\页", "aa", hits), 2);
    EXPECT_EQ(hits[0].substr(0, hits[0].find('\r')), "帐本\\页\\备注");
    EXPECT_EQ(file.查找("", "aa", hits, 1), 1) << "names only";
    EXPECT_EQ(file.查找("", "nothing", hits), 0);
    // Without a hit the list is not empty but holds one empty string, so its size must not be
    // taken for the number of hits.
    EXPECT_EQ(hits, std::vector<std::string>{""});
    EXPECT_EQ(file.查找("帐本\\页\\备注", "a", hits), std::nullopt) << "an item is no directory";
    EXPECT_TRUE(boxes->shown.empty());
}

// x is the 7th character though many bytes further in. Positions are padded to four digits and
// grow beyond that, and 40001 shows they do not wrap at 16 bits.
TEST_F(Search, PositionsCountCharactersWithAtLeastFourDigits)
{
    file.保存("中文", "账目账目中的x");
    std::string longText(12344, 'a');
    file.保存("long", longText + "b");
    file.查找("", "x", hits);
    EXPECT_EQ(hits, std::vector<std::string>{Hit("中文", "0007", "账目账目中的x")});
    file.查找("", "b", hits);
    EXPECT_EQ(hits, std::vector<std::string>{Hit("long", "12345", longText + "b")});
    std::string past16Bits(40000, 'a');
    file.保存("long", past16Bits + "b");
    file.查找("", "b", hits);
    EXPECT_EQ(hits, std::vector<std::string>{Hit("long", "40001", past16Bits + "b")});
}

// Exactly 2000 hits pass without a message; only one hit more raises it, and the result stays at
// 2000.
TEST_F(Search, StopsAtTwoThousandHits)
{
    file.保存("d\\many", std::string(2000, 'x'));
    EXPECT_EQ(file.查找("", "x", hits), 2000);
    EXPECT_TRUE(boxes->shown.empty());
    file.保存("d\\many", std::string(2001, 'x'));
    file.保存("later", "x");
    EXPECT_EQ(file.查找("", "x", hits), 2000);
    ASSERT_EQ(boxes->shown.size(), 2u) << "once in the directory that overflowed, once for the hit above it";
    EXPECT_EQ(boxes->shown[0].text, "查找到的文件太多，只允许2000个。");
    EXPECT_EQ(boxes->shown[0].title, "错误");
}

// start counts from one, and the result is the position of the match or 0. 行 has the readings xing
// and hang, so both x and h find it in 银行 at 2. 我 is not in this small table and matches nothing.
// Letters in the text stand for themselves, initials are case-sensitive, and empty initials match
// right at start.
TEST(PinyinInitials, MatchesReadingsLettersAndTheCharactersThemselves)
{
    PinyinFolder table;
    struct Case {
        int start;
        const char* text;
        const char* initials;
        int result;
    } cases[] = {
        {1, "xaby", "ab", 2}, {3, "xaby", "ab", 0}, {0, "xaby", "ab", 0}, {4, "xaby", "ab", 0},
        {1, "中国", "zg", 1}, {1, "银行", "h", 2}, {1, "银行", "x", 2}, {1, "长", "z", 1},
        {1, "长", "c", 1},    {1, "我们", "w", 0}, {1, "a中b", "azb", 1}, {2, "ab", "", 2},
        {1, "中", "Z", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(File::拼音首字母查找(c.start, c.text, c.initials), c.result) << c.text << " " << c.initials;
}

TEST_F(Search, PinyinSearchOverTheTreeAndWithoutItsTable)
{
    {
        // The inner block ends the table's life, which restores AppDir before it is saved again
        // below.
        PinyinFolder table;
        file.保存("中国\\note", "在中国银行");
        EXPECT_EQ(file.音首查找("", "zg", hits), 2);
        EXPECT_EQ(hits, (std::vector<std::string>{Hit("中国", "0001", "中国"), Hit("中国\\note", "0002", "在中国银行")}));
    }
    QTemporaryDir empty;
    const std::string saved = AppDir;
    AppDir = empty.path().toStdString() + "/";
    // The table is gone although the search before had one, so the call must fail with nullopt and
    // a message; the plain search below does not need it.
    EXPECT_EQ(file.音首查找("", "zg", hits), std::nullopt);
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].text,
              "在下面文件夹中不存在《拼音表》文件。\r\n\r\n" + AppDir + "\r\n\r\n因此无法用此方式查找");
    EXPECT_EQ(file.查找("", "中", hits), 2);
    AppDir = saved;
}
