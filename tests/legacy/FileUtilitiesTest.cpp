// Path parts, disk space and file times.
#include "ContainerTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <sys/stat.h>

// The backslash alone ends a folder, so "a/b" has none. The name is what follows the last
// backslash, or the last slash when the path has no backslash: "a\\b/c" gives "b/c" but "a/b"
// gives "b". Folder and name therefore do not always join up to the path again.
TEST(FileUtilities, PathParts)
{
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
    } cases[] = {
        {"C:\\a\\b.KX7", "C:\\a\\", "b.KX7"}, {"b.KX7", "", "b.KX7"}, {"C:\\a\\", "C:\\a\\", ""},
        {"a/b", "", "b"},                      {"a\\b/c", "a\\", "b/c"}, {"b", "", "b"},
        {"/书/帐本.KX7", "", "帐本.KX7"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(File::取文件路径(c.path), c.folder) << c.path;
        EXPECT_EQ(File::取文件名(c.path), c.name) << c.path;
    }
}

// A path answers for the file system it lies on, a path that does not exist
// for that of its nearest existing folder.
TEST(FileUtilities, DiskSpace)
{
    QTemporaryDir folder;
    const std::string path = folder.path().toStdString();
    const double total = File::磁盘空间(path);
    EXPECT_GT(File::磁盘剩余空间(path), 0);
    // Free space is only compared by bounds, as other programs may change it between two calls.
    // The total is steady enough to be compared exactly below.
    EXPECT_GE(total, File::磁盘剩余空间(path));
    for (const std::string& other : {path + "/无此目录/x.KX7", path + "/无此目录", path + "/"}) {
        EXPECT_GT(File::磁盘剩余空间(other), 0) << other;
        EXPECT_EQ(File::磁盘空间(other), total) << other;
    }
    EXPECT_EQ(File::磁盘剩余空间(""), 0);
    EXPECT_EQ(File::磁盘空间(""), 0);
}

namespace {

// Puts the process at UTC+8 for its own lifetime. The two members read TZ in their initializers,
// which run before the constructor body overwrites it. `had` tells an unset TZ from an empty one,
// so that the destructor can restore either.
struct ChinaTime {
    std::string saved = std::getenv("TZ") ? std::getenv("TZ") : "";
    bool had = std::getenv("TZ") != nullptr;
    ChinaTime()
    {
        // POSIX counts the offset westward, so "CST-8" is eight hours ahead of UTC.
        setenv("TZ", "CST-8", 1);
        tzset();
    }
    ~ChinaTime()
    {
        if (had)
            setenv("TZ", saved.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
};

// A failed stat leaves the zeroed struct, so a missing file reads as time 0.
time_t WriteTime(const std::string& path)
{
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mtime;
}

time_t Utc(int y, int mo, int d, int h, int mi, int s)
{
    struct tm t {};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    // timegm takes the fields as UTC whatever TZ says, where mktime would depend on the machine's
    // zone.
    return timegm(&t);
}

} // namespace

// No ChinaTime here: the texts must count as UTC+8 in whatever zone the test runs. 05:30 on 6
// August is thus 21:30 UTC on the 5th.
TEST(FileUtilities, TimesAreSetAsChinaStandardTime)
{
    QTemporaryDir folder;
    const std::string path = folder.path().toStdString() + "/时间.KX7";
    WriteWholeFile(path, "x");
    struct Case {
        const char* text;
        time_t utc;
    } cases[] = {
        {"2013-08-06 05:30:00", Utc(2013, 8, 5, 21, 30, 0)},
        {"2013-01-01 00:00:00", Utc(2012, 12, 31, 16, 0, 0)},
        {"2013-03-01 07:59:59", Utc(2013, 2, 28, 23, 59, 59)},
        {"2013-03-01 08:00:00", Utc(2013, 3, 1, 0, 0, 0)},
    };
    // The last case leaves the file at cases[3].utc, which the checks after the loop build on.
    for (const Case& c : cases) {
        EXPECT_EQ(File::设置文件时间(path, "", "", c.text), 1);
        EXPECT_EQ(WriteTime(path), c.utc) << c.text;
    }
    EXPECT_EQ(File::设置文件时间(path, "", "2020-01-01 00:00:00", ""), 1);
    EXPECT_EQ(WriteTime(path), cases[3].utc) << "only the access time changed";
    EXPECT_EQ(File::设置文件时间(path, "", "", "2013-02-30 00:00:00"), 1) << "no such day: left as it was";
    EXPECT_EQ(WriteTime(path), cases[3].utc);
    // No creation time can be set here: the result says so, and the other
    // times given are set all the same.
    EXPECT_EQ(File::设置文件时间(path, "2013-08-06 05:30:00", "", "2014-01-01 00:00:00"), 0);
    // Midnight of 1 January 2014 less eight hours.
    EXPECT_EQ(WriteTime(path), Utc(2013, 12, 31, 16, 0, 0));
    EXPECT_EQ(File::设置文件时间(path, "2013-02-30 00:00:00", "", "2013-03-01 08:00:00"), 1)
        << "a creation text that is no time is left out";
    EXPECT_EQ(WriteTime(path), cases[3].utc);
    // A missing file gives no value at all, which differs from the 0 for a creation time that was
    // asked for.
    EXPECT_EQ(File::设置文件时间(folder.path().toStdString() + "/无", "", "", ""), std::nullopt);
}

TEST(FileUtilities, TimesReadBackInChinaStandardTime)
{
    ChinaTime zone;
    QTemporaryDir folder;
    const std::string path = folder.path().toStdString() + "/时间.KX7";
    WriteWholeFile(path, "x");
    File::设置文件时间(path, "", "2014-05-06 07:08:09", "2013-08-06 05:30:00");
    // The creation time cannot be predicted, so only its length is checked: "old" must have been
    // replaced by 19 characters, as in "2013-08-06 05:30:00".
    std::string created = "old", accessed, written;
    ASSERT_EQ(File::读文件时间(path, created, accessed, written), 1);
    EXPECT_EQ(written, "2013-08-06 05:30:00");
    EXPECT_EQ(accessed, "2014-05-06 07:08:09");
    EXPECT_EQ(created.size(), 19u);
    // One string stands for all three outputs, so a write to any of them would show.
    std::string untouched = "kept";
    EXPECT_EQ(File::读文件时间(path + "无", untouched, untouched, untouched), std::nullopt);
    EXPECT_EQ(untouched, "kept");
}

TEST(FileUtilities, IconOfAFile)
{
    const QPixmap small = File::取文件图标(FixturePath("rich"), 1);
    // A null pixmap is accepted, so the size limit is checked only where an icon was found.
    if (!small.isNull()) {
        EXPECT_LE(small.width(), 16);
    }
}
