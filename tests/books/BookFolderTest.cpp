// Which files the book manager lists, how it names their kind and size, and
// how it keeps the recent books in the settings file.
#include "BookManagerFixture.h"

#include "books/BookFolder.h"
#include "books/RecentBooks.h"
#include "core/AppGlobals.h"
#include "core/SettingsFile.h"

#include <sys/stat.h>

namespace {

// Each row goes through four independent functions, so a name that is not listed still has a
// picture. In these rows the picture follows the last character: 7 gives 0, 8 gives 1 and anything
// else gives 2, which is why 家用.kx88 and kx8 show 1 though neither is a book file name.
TEST(BookFileNames, FamilyKindBackupAndPicture)
{
    struct Case {
        const char* name;
        bool listed, generation8, backup;
        int picture;
    };
    // A listed name needs the dot, the letters kx in either case and exactly one character after
    // them: 家用.kx has none, 家用.kx88 has two and kx8 lacks the dot. Nothing is needed before the
    // dot, so .kx8 counts.
    const Case cases[] = {
        {"家用.kx8", true, true, false, 1},        {"家用.KX8", true, true, false, 1},
        {"家用.Kx8", true, true, false, 1},        {".kx8", true, true, false, 1},
        {"旧帐.KX7", true, false, false, 0},       {"其他.kxz", true, false, false, 2},
        {"家用_BAK~~~~.kx8", true, true, true, 1}, {"家用_备份.KX8", true, true, true, 1},
        {"家用_bak~.kx8", true, true, false, 1}, // the backup marks are case-sensitive
        {"家用.kx", false, false, false, 2},       {"家用.kx88", false, false, false, 1},
        {"家用.xk8", false, false, false, 1},      {"kx8", false, false, false, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsBookFileName(c.name), c.listed) << c.name;
        EXPECT_EQ(IsGeneration8Book(c.name), c.generation8) << c.name;
        EXPECT_EQ(IsBackupName(c.name), c.backup) << c.name;
        EXPECT_EQ(BookPicture(c.name), c.picture) << c.name;
    }
}

TEST(BookFileNames, SizeTextCountsWholeKilobytes)
{
    // Whole kilobytes of 1024 bytes, rounded down: 2560000 / 1024 is exactly 2500, while 1023
    // bytes still show as 0KB.
    EXPECT_EQ(SizeText(2560000), "2,500KB");
    EXPECT_EQ(SizeText(0), "0KB");
    EXPECT_EQ(SizeText(1023), "0KB");
    EXPECT_EQ(SizeText(1024 * 999), "999KB");
    // 1,264,196,608 bytes, large enough to need two thousands separators.
    EXPECT_EQ(SizeText(1024LL * 1234567), "1,234,567KB");
}

TEST(BookFileNames, TypedNamesNeverLeaveTheFolder)
{
    // A dot or space is refused at the end of a name but accepted at its start, so "a." fails
    // while "..家用" and " 空格" pass.
    for (const char* bad : {"", "  ", ".", "..", "a.", "a ", "家用. ", "../家用", "a/b", "a\\b", "c:", "x*", "x?", "<x>",
                            "x|y", "行\n尾"})
        EXPECT_FALSE(IsLegalBookName(bad)) << bad;
    for (const char* good : {"家用2", "..家用", "家用.备份", " 空格", "a'b"})
        EXPECT_TRUE(IsLegalBookName(good)) << good;
}

TEST_F(BookShelfTest, ListingWithAndWithoutBackups)
{
    auto names = [&](bool hideBackups) {
        std::vector<std::string> listed;
        for (const BookFileEntry& entry : ListBookFiles(folder, hideBackups))
            listed.push_back(entry.name);
        return listed;
    };
    // The order is that of the UTF-8 bytes: the dot comes before every Chinese character, and 其,
    // 家, 旧 follow by their codes. 说明.txt is left out for its extension, and 子文件夹.kx8 because it is
    // a folder.
    EXPECT_EQ(names(true), (std::vector<std::string>{".kx8", "其他.kxz", "家用.kx8", "旧帐.KX7"}));
    EXPECT_EQ(names(false), (std::vector<std::string>{".kx8", "其他.kxz", "家用.kx8", "家用_BAK~~~~.kx8",
                                                      "家用_备份.KX8", "旧帐.KX7"}));
    // Index 3 is 旧帐.KX7 only while backups are hidden. Its 6000 bytes make 5KB, with 880 bytes
    // left over.
    const BookFileEntry old = ListBookFiles(folder, true)[3];
    EXPECT_EQ(old.size, "5KB");
    EXPECT_EQ(old.picture, 0);
    // Only the length is checked, because the time changes with each run; 19 characters fit a form
    // like 2024-01-01 00:00:00.
    EXPECT_EQ(old.modified.size(), 19u);
    EXPECT_TRUE(ListBookFiles(folder + "无此文件夹/", true).empty());
}

TEST_F(BookShelfTest, AFileWithoutWritePermissionIsReadOnly)
{
    EXPECT_TRUE(IsWritableBook(Book("家用.kx8")));
    ::chmod(Book("家用.kx8").c_str(), 0444);
    EXPECT_FALSE(IsWritableBook(Book("家用.kx8")));
    // A missing file counts as not writable.
    EXPECT_FALSE(IsWritableBook(Book("无此帐本.kx8")));
}

// The recent list as the settings file holds it after each opening.
class RecentBooksTest : public BookShelfTest {
protected:
    // AppDir points to a temporary folder during the test, so each test starts without a recent
    // list.
    std::string ini() const { return AppDir + "记簿配置.INI"; }
    void Open(const std::string& name, const std::string& folder)
    {
        // The list is read back from the file before every write, so each opening also tests that
        // the stored entries survive the round trip.
        WriteRecentBook(ini(), ReadRecentBooks(ini()), {name, folder, "2024-01-01 00:00:00", "1KB"});
    }
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (const RecentBook& book : ReadRecentBooks(ini()))
            names.push_back(book.name + "@" + book.folder);
        return names;
    }
};

TEST_F(RecentBooksTest, ReopenedBookMovesToTheFrontAndTheTwelfthDropsTheOldest)
{
    for (int n = 1; n <= 3; ++n)
        Open("帐" + std::to_string(n) + ".kx8", "/甲/");
    Open("帐1.kx8", "/甲/");
    // After three openings the order is 3, 2, 1; opening 帐1 again moves it ahead of 3 and 2
    // instead of adding a fourth entry.
    EXPECT_EQ(Names(), (std::vector<std::string>{"帐1.kx8@/甲/", "帐3.kx8@/甲/", "帐2.kx8@/甲/"}));

    for (int n = 4; n <= 12; ++n)
        Open("帐" + std::to_string(n) + ".kx8", "/甲/");
    // Twelve different books have now been opened. The eleven kept are 12 down to 4, then 1, then
    // 3.
    const std::vector<std::string> names = Names();
    ASSERT_EQ(names.size(), 11u);
    EXPECT_EQ(names.front(), "帐12.kx8@/甲/");
    EXPECT_EQ(names.back(), "帐3.kx8@/甲/"); // 帐2, the oldest, fell off
    // The keys are numbered from 1 at the front, so 日期1 belongs to the newest entry and 大小11 to
    // the last one kept.
    EXPECT_EQ(IniRead(ini(), "历史帐本", "日期1", IniNoRecord), "2024-01-01 00:00:00");
    EXPECT_EQ(IniRead(ini(), "历史帐本", "大小11", IniNoRecord), "1KB");
}

// Two books of one name in two folders are two books: each keeps its entry,
// and opening one again moves only its own.
TEST_F(RecentBooksTest, OneNameInTwoFoldersKeepsAnEntryEach)
{
    Open("家用.kx8", "/甲/");
    Open("其他.kx8", "/甲/");
    Open("家用.kx8", "/乙/");
    EXPECT_EQ(Names(), (std::vector<std::string>{"家用.kx8@/乙/", "其他.kx8@/甲/", "家用.kx8@/甲/"}));
    Open("家用.kx8", "/甲/");
    EXPECT_EQ(Names(), (std::vector<std::string>{"家用.kx8@/甲/", "家用.kx8@/乙/", "其他.kx8@/甲/"}));
}

TEST(RecentBooksList, WithRecentBookKeepsElevenAtMost)
{
    std::vector<RecentBook> list;
    for (int n = 0; n < 11; ++n)
        list.push_back({"b" + std::to_string(n), "/", "", ""});
    // b5 is already in the list, so it only moves: the size stays 11 and b10 stays last.
    list = WithRecentBook(list, {"b5", "/", "", ""});
    EXPECT_EQ(list.size(), 11u);
    EXPECT_EQ(list[0].name, "b5");
    EXPECT_EQ(list.back().name, "b10");
    // The folder differs, so this is a twelfth entry: b10 is cut off, b9 becomes last and the
    // earlier b5 slides to index 1.
    list = WithRecentBook(list, {"b5", "/x/", "", ""}); // another book of that name
    EXPECT_EQ(list.size(), 11u);
    EXPECT_EQ(list[0].folder, "/x/");
    EXPECT_EQ(list[1].folder, "/");
    EXPECT_EQ(list.back().name, "b9");
}

} // namespace
