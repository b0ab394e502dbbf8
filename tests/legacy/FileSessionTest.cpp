// Opening, locking and closing a container, and the batch members.
#include "ContainerTestSupport.h"

#include "core/Gbk.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace container;

namespace {

// Follows a container on disk from opening through locking to closing, then checks the calls that
// read and save a directory's entries in one go. The session tests use real files, since locks and
// access rights exist only there; the batch tests use a container in memory, where the bytes can
// be inspected and writing can be switched off. Success is an empty returned text or a number
// above 0, and the recorder shows which failures also bring up a message.
const std::string LockedText = "访问被拒绝，此文件被其它软件打开或锁定。";

// Members are set up in the order written: the recorder first, so that it also catches messages
// from opening, then the file that OpenInMemory fills.
struct MemoryContainer : ::testing::Test {
    ScopedMessageRecorder boxes;
    File file;
    MemoryByteStore* store = OpenInMemory(file, NewContainer());
};

} // namespace

TEST(FileSession, OpeningAMissingFileCreatesAnEmptyContainerAndClosingKeepsTheNumber)
{
    ScopedMessageRecorder boxes;
    QTemporaryDir folder;
    const std::string path = folder.path().toStdString() + "/新建.KX7";
    File file;
    const std::int16_t number = file.打开文件(path);
    ASSERT_GT(number, 0);
    EXPECT_EQ(file.取已打开的文件名(), path);
    // A new container on disk has the same length as the empty one the memory tests start from.
    EXPECT_EQ(file.文件长度(), 1263);
    file.关闭文件();
    EXPECT_EQ(file.取已打开的文件名(), "");
    // Closing clears the name but not the number, so only the name tells whether a container is
    // open.
    EXPECT_EQ(file.取已打开的文件号(), number);
    EXPECT_TRUE(boxes->shown.empty());
}

TEST(FileSession, FilesOfAnotherKindGiveOneMessageNamingTheFile)
{
    for (const char* name : {"hostile_empty_file", "hostile_cut_in_magic", "hostile_other_kind"}) {
        ScopedMessageRecorder boxes;
        File file;
        const std::string before = ReadWholeFile(FixturePath(name));
        EXPECT_EQ(file.打开文件(FixturePath(name)), 0) << name;
        ASSERT_EQ(boxes->shown.size(), 1u) << name;
        EXPECT_EQ(boxes->shown[0].title, "错误信息");
        // The message names the file without its folder.
        EXPECT_NE(boxes->shown[0].text.find("《" + std::string(name) + ".KX7》"), std::string::npos);
        EXPECT_NE(boxes->shown[0].text.find("不是澄岚文件格式"), std::string::npos);
        EXPECT_EQ(file.取已打开的文件名(), "");
        EXPECT_EQ(ReadWholeFile(FixturePath(name)), before);
        // The file was closed again: it can be opened (and refused) once more.
        File again;
        EXPECT_EQ(again.打开文件(FixturePath(name)), 0);
    }
}

TEST(FileSession, AContainerThatCannotBeCreatedIsNamedTwice)
{
    ScopedMessageRecorder boxes;
    QTemporaryDir folder;
    const std::string path = folder.path().toStdString() + "/无此文件夹/新.KX7";
    File file;
    EXPECT_EQ(file.打开文件(path), 0);
    ASSERT_EQ(boxes->shown.size(), 2u);
    EXPECT_EQ(boxes->shown[0].title, "系统错误");
    // rfind from position 0 can match only at the very start, so this checks the beginning of the
    // message and leaves the system's own wording after it open.
    EXPECT_EQ(boxes->shown[0].text.rfind("创建文件出错：\r\n\r\n" + path + "\r\n\r\n", 0), 0u);
    EXPECT_NE(boxes->shown[1].text.find(LockedText), std::string::npos);
    EXPECT_GT(file.取已打开的文件号(), 0) << "the number taken for the attempt";
}

TEST(FileSession, ASecondOpenerHereOrInAnotherProcessIsTurnedAway)
{
    ScopedMessageRecorder boxes;
    QTemporaryDir folder;
    const std::string path = folder.path().toStdString() + "/共用.KX7";
    File first;
    ASSERT_GT(first.打开文件(path), 0);

    File second;
    EXPECT_EQ(second.打开文件(path), 0);
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].text, "打开文件时发生出错\r\n\r\n文件名：《共用.KX7》\r\n\r\n" + LockedText);
    EXPECT_EQ(boxes->shown[0].icon, MessageIcon::Error);

    QProcess other;
    // A separate process proves that the lock is held by the system and not just remembered inside
    // this program. The script exits with 3 when the lock is denied; it would end with 0 if it got
    // the lock and with 1 on most other errors, so the codes cannot be confused.
    other.start(LEGACY_PYTHON, {"-c", "import fcntl,sys\nf=open(sys.argv[1],'rb')\n"
                                      "try:\n fcntl.flock(f, fcntl.LOCK_EX|fcntl.LOCK_NB)\nexcept OSError:\n sys.exit(3)\n",
                                QString::fromStdString(path)});
    ASSERT_TRUE(other.waitForFinished(10000));
    EXPECT_EQ(other.exitCode(), 3) << "another process got the lock";

    first.关闭文件();
    // The object that was turned away can be used again once the first has closed.
    EXPECT_GT(second.打开文件(path), 0);
}

TEST(FileSession, AReadOnlyContainerOpensForReadingAndRefusesChangesWithAMessage)
{
    ScopedMessageRecorder boxes;
    QTemporaryDir folder;
    const std::string path = folder.path().toStdString() + "/只读.KX7";
    WriteWholeFile(path, ReadWholeFile(FixturePath("simple_tree")));
    ::chmod(path.c_str(), 0444);
    // A superuser may write despite mode 0444, so the refusals below would not happen and the test
    // is skipped.
    if (::access(path.c_str(), W_OK) == 0)
        GTEST_SKIP() << "running with rights that ignore read-only files";
    File file;
    ASSERT_GT(file.打开文件(path), 0);
    EXPECT_EQ(file.读取("d\\u"), "under");
    EXPECT_FALSE(file.保存("t", "new").empty());
    EXPECT_FALSE(file.保存批量("d", {"x"}, {"1"}).empty());
    // Each refused save returns a text and also shows one box, while the read in between shows
    // none.
    EXPECT_EQ(boxes->shown.size(), 2u);
    EXPECT_EQ(file.读取("t"), "text");
}

// Creating two directories and two items still takes one undo record: only the value at 160 is
// replaced, and the old 1260 is kept for the undo.
TEST_F(MemoryContainer, BatchSaveCreatesTheWholePathWithOneUndoRecord)
{
    EXPECT_EQ(file.保存批量("帐本\\客户列表", {"乙", "甲"}, {"2", "1"}), "");
    const std::string& bytes = store->Bytes();
    EXPECT_EQ(Int32At(bytes, 100), 1);
    EXPECT_EQ(Int32At(bytes, 104), 1);
    EXPECT_EQ(Int32At(bytes, 213), 160);
    EXPECT_EQ(Int32At(bytes, 217), 1260);
    EXPECT_EQ(file.文件个数(), 4);
    std::vector<std::string> values{"", ""};
    // Texts come back in the order of the request, not in that of the directory, which holds 乙
    // first.
    file.读取批量("帐本\\客户列表", {"甲", "乙"}, values);
    EXPECT_EQ(values, (std::vector<std::string>{"1", "2"}));
    EXPECT_TRUE(boxes->shown.empty());
}

TEST_F(MemoryContainer, BatchSaveAgainReplacesTextsAndAddsOnlyTheirBytesAndOneCopy)
{
    const std::vector<std::string> names{"a", "b"}, values{"11", "22"};
    file.保存批量("d", names, values);
    const std::int32_t length = file.文件长度();
    const std::int32_t count = file.文件个数();
    file.保存批量("d", names, values);
    EXPECT_EQ(file.文件个数(), count);
    const std::int32_t directoryCopy = 4 + 2 + 16 + 3;
    // New texts go to the end, 2 + 2 bytes, followed by one new block for d of 4 + 2 + 16 + 3 =
    // 25. The total of 29 shows that the parent's block is not copied as well.
    EXPECT_EQ(file.文件长度(), length + 2 + 2 + directoryCopy);
    EXPECT_EQ(Int32At(store->Bytes(), 104), 2);
    std::vector<std::string> read, texts;
    file.读取全部("d", read, texts);
    EXPECT_EQ(read, names);
}

// Existing entries keep their places, m before a, and only the new ones are sorted by name behind
// them.
TEST_F(MemoryContainer, BatchSaveMergesByNameNewEntriesFollowInNameOrder)
{
    file.保存全部("d", {"m", "a"}, {"1", "2"});
    // A name given twice: the later text replaces the entry, the earlier one is added.
    file.保存批量("d", {"z", "m", "b", "m"}, {"Z", "first", "B", "second"});
    std::vector<std::string> names, values;
    ASSERT_EQ(file.读取全部("d", names, values), "");
    EXPECT_EQ(names, (std::vector<std::string>{"m", "a", "b", "m", "z"}));
    EXPECT_EQ(values, (std::vector<std::string>{"second", "2", "B", "first", "Z"}));

    std::vector<std::string> read(3);
    // Asking for m twice fills only the later slot; the earlier one stays empty even though two
    // entries bear the name.
    file.读取批量("d", {"m", "m", "a"}, read);
    EXPECT_EQ(read, (std::vector<std::string>{"", "second", "2"}));
}

// Ab, ab and AB exist and receive z, x and y, each by its exact spelling; aB matches none of them
// and is added at the end.
TEST_F(MemoryContainer, BatchPairsNamesWithEntriesOfExactlyTheSameName)
{
    // Names that differ only in letter case sort together: each must still
    // meet its own entry, not the neighbour's.
    file.保存全部("d", {"Ab", "ab", "AB"}, {"1", "2", "3"});
    EXPECT_EQ(file.保存批量("d", {"ab", "AB", "Ab", "aB"}, {"x", "y", "z", "w"}), "");
    std::vector<std::string> names, values;
    file.读取全部("d", names, values);
    EXPECT_EQ(names, (std::vector<std::string>{"Ab", "ab", "AB", "aB"}));
    EXPECT_EQ(values, (std::vector<std::string>{"z", "x", "y", "w"}));

    std::vector<std::string> read(4);
    file.读取批量("d", {"AB", "aB", "ab", "Ab"}, read);
    EXPECT_EQ(read, (std::vector<std::string>{"y", "w", "x", "z"}));
}

// Entries are paired by position and take over the new name as well as the text. Five pairs over
// three entries store only p, q and r; two pairs over three leave the last entry, r, as it was. In
// a directory that does not exist yet, all pairs are stored.
TEST_F(MemoryContainer, SaveAllOverwritesByPlace)
{
    file.保存全部("d", {"a", "b", "c"}, {"1", "2", "3"});
    const std::int32_t count = file.文件个数();
    file.保存全部("d", {"p", "q", "r", "s", "t"}, {"P", "Q", "R", "S", "T"});
    std::vector<std::string> names, values;
    file.读取全部("d", names, values);
    EXPECT_EQ(names, (std::vector<std::string>{"p", "q", "r"}));
    file.保存全部("d", {"x", "y"}, {"X", "Y"});
    file.读取全部("d", names, values);
    EXPECT_EQ(names, (std::vector<std::string>{"x", "y", "r"}));
    EXPECT_EQ(values, (std::vector<std::string>{"X", "Y", "R"}));
    EXPECT_EQ(file.文件个数(), count);
}

TEST_F(MemoryContainer, LongNamesAndSubDirectoriesInBatches)
{
    std::string long45;
    for (int i = 0; i < 45; ++i)
        long45 += "名";
    file.保存批量("d", {long45}, {"1"});
    // The stored name is cut to 40 characters, 80 wide in GBK, but the comparison uses all 45, so
    // the second save adds an entry instead of replacing the first.
    file.保存批量("d", {long45}, {"2"});
    std::vector<std::string> names, values;
    file.读取全部("d", names, values);
    ASSERT_EQ(names.size(), 2u) << "the full name never meets the stored 40 characters";
    EXPECT_EQ(GbkWidth(names[0]), 80);

    file.新建目录("d\\sub\\deeper");
    // The item takes the place of the directory and everything below it, so d has no sub-directory
    // left to list.
    file.保存批量("d", {"sub"}, {"now an item"});
    EXPECT_EQ(file.读取("d\\sub"), "now an item");
    std::vector<std::string> directories;
    EXPECT_EQ(file.读取目录("d", directories), "目录为空");
}

TEST_F(MemoryContainer, ReadingWholeDirectoriesAndTheirFailures)
{
    file.保存("a\\item", "text");
    file.新建目录("a\\empty");
    std::vector<std::string> names{"kept"}, values{"kept"};
    EXPECT_EQ(file.读取全部("a\\item", names, values), "空");
    EXPECT_EQ(file.读取全部("a\\empty", names, values), "空");
    EXPECT_EQ(file.读取全部("a\\missing", names, values), "文件不存在");
    EXPECT_EQ(file.读取全部("x\\y", names, values), "目录不存在");
    // A failed 读取全部 leaves the caller's lists as they were, whereas 读取批量 below blanks the slots it
    // cannot fill.
    EXPECT_EQ(names, std::vector<std::string>{"kept"});
    std::vector<std::string> read{"old"};
    file.读取批量("a\\item", {"x"}, read);
    EXPECT_EQ(read, std::vector<std::string>{""});
    EXPECT_EQ(file.读取全部("", names, values), "");
    EXPECT_EQ(names, std::vector<std::string>{"a"});
    EXPECT_EQ(file.保存批量("", {"x"}, {"y"}), "");
    EXPECT_EQ(file.保存全部("", {"x"}, {"y"}), "");
    EXPECT_TRUE(boxes->shown.empty());

    File empty;
    OpenInMemory(empty, NewContainer());
    // An empty root gets a text of its own, unlike the 空 of an empty directory further down.
    EXPECT_EQ(empty.读取全部("", names, values), "目录为空");
}

// The limit is checked against the count after merging. With 20000 entries a new name is refused
// by all three calls and not one byte changes, while n5 can still be replaced.
TEST_F(MemoryContainer, BatchesThatWouldPassTwentyThousandEntriesAreRefusedBeforeWriting)
{
    std::vector<std::string> names, values;
    for (int i = 0; i < 20000; ++i) {
        names.push_back("n" + std::to_string(i));
        values.push_back("v");
    }
    ASSERT_EQ(file.保存批量("big", names, values), "");
    const std::string before = store->Bytes();
    EXPECT_EQ(file.保存批量("big", {"one more"}, {"x"}), "项目个数过多");
    EXPECT_EQ(file.保存("big\\one more", "x"), "项目个数过多");
    EXPECT_EQ(file.新建目录("big\\one more"), "项目个数过多");
    EXPECT_EQ(store->Bytes(), before);
    EXPECT_EQ(file.保存批量("big", {"n5"}, {"replaced"}), "") << "replacing adds nothing";
    EXPECT_EQ(file.读取("big\\n5"), "replaced");
}

TEST_F(MemoryContainer, ATrappedBatchFailureIsAFailureText)
{
    store->SetReadOnly(true);
    EXPECT_FALSE(file.保存批量("d", {"a"}, {"1"}).empty());
    EXPECT_FALSE(file.保存全部("d", {"a"}, {"1"}).empty());
    store->SetReadOnly(false);
    EXPECT_FALSE(file.保存批量("d", {"a", "b"}, {"1"}).empty()) << "names without values";
    // Each of the three failures shows exactly one box besides returning its text, whether the
    // store or the arguments caused it.
    EXPECT_EQ(boxes->shown.size(), 3u);

    file.关闭文件();
    std::vector<std::string> names, values;
    // Reading after closing is reported as a text too and does not end the program.
    EXPECT_FALSE(file.读取全部("", names, values).empty());
}

// The path comes back unchanged if the file exists; a missing file gives an empty string.
TEST(FileSession, ShortNameIsTheExistingPathItself)
{
    EXPECT_EQ(File::短文件名(FixturePath("rich")), FixturePath("rich"));
    EXPECT_EQ(File::短文件名(FixtureFolder() + "/无此文件.KX7"), "");
}
