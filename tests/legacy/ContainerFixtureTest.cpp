// Containers written by the fixture script straight from the byte layout:
// sound ones read as written; damaged ones give one clear message and a
// failure, read what is sound, and are never changed by reading.
#include "ContainerTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace container;

namespace {

// Ten characters four times over make forty, the most a stored name keeps; in GBK that is 80
// bytes.
const std::string LongName = [] {
    std::string n;
    for (int i = 0; i < 4; ++i)
        n += "甲乙丙丁戊己庚辛壬癸";
    return n;
}();

// A private copy of one fixture, so a test may change it without touching the containers other
// tests read. Members are destroyed in reverse order, so the File goes before its folder is
// removed.
struct OnDisk {
    QTemporaryDir folder;
    std::string path;
    File file;
    explicit OnDisk(const std::string& fixture)
    {
        path = folder.path().toStdString() + "/" + fixture + ".KX7";
        WriteWholeFile(path, ReadWholeFile(FixturePath(fixture)));
    }
    bool Open() { return file.打开文件(path) > 0; }
};

} // namespace

TEST(ContainerFixtures, ATwoEntryDirectoryByteForByte)
{
    ScopedMessageRecorder boxes;
    OnDisk disk("two_entries");
    ASSERT_TRUE(disk.Open());
    File& f = disk.file;
    EXPECT_EQ(f.读取("x"), "abc");
    std::vector<std::string> names;
    EXPECT_EQ(f.读取目录("", names), "");
    EXPECT_EQ(names, std::vector<std::string>{"y"});
    EXPECT_EQ(f.读取项目("", names), "");
    EXPECT_EQ(names, std::vector<std::string>{"x"});
    // An empty directory answers "空" rather than an empty string, yet shows no message. Both
    // outputs may go to the same vector here because neither is looked at afterwards.
    EXPECT_EQ(f.读取全部("y", names, names), "空");
    EXPECT_EQ(f.文件个数(), 2);
    EXPECT_TRUE(boxes->shown.empty());
}

TEST(ContainerFixtures, RootAtZeroLongChineseNamesEmptyTextsAndAStraySeparator)
{
    ScopedMessageRecorder boxes;
    OnDisk disk("rich");
    ASSERT_TRUE(disk.Open());
    File& f = disk.file;
    EXPECT_EQ(f.读取(LongName), "四十个字的名字");
    EXPECT_EQ(f.读取("空"), "");
    EXPECT_EQ(f.读取("收入"), "收入 100 元");
    EXPECT_EQ(f.读取("子目录\\内"), "内层");
    EXPECT_EQ(f.读取(PasswordItemName), "秘密");
    std::vector<std::string> names, values;
    EXPECT_EQ(f.读取项目("", names), "");
    // The password item can be read by its name, as above, but the listing leaves it out.
    EXPECT_EQ(names, (std::vector<std::string>{LongName, "空", "收入"}));
    EXPECT_EQ(f.读取全部("子目录", names, values), "");
    EXPECT_EQ(names, (std::vector<std::string>{"内", "b"}));
    EXPECT_EQ(values, (std::vector<std::string>{"内层", ""}));

    // A change keeps every name and text, and old data stays where it was.
    const std::string before = ReadWholeFile(disk.path);
    EXPECT_EQ(f.保存("子目录\\新", "新的"), "");
    EXPECT_EQ(f.读取全部("子目录", names, values), "");
    // A new item goes behind the existing entries, so the old order is kept.
    EXPECT_EQ(names, (std::vector<std::string>{"内", "b", "新"}));
    f.关闭文件();
    const std::string after = ReadWholeFile(disk.path);
    // Old data stays; only the pointer of 子目录 (entry 4 of the root block at
    // 1260) now names the new copy of that directory.
    for (std::size_t i = 1259; i < before.size(); ++i) {
        if (after[i] != before[i]) {
            // A block is a 4-byte length, a 2-byte count and 8 bytes per entry, length first and
            // then position. Entry 4 therefore starts at 1260 + 6 + 24 = 1290, and its position
            // field covers 1294 to 1297, the bytes allowed to change.
            EXPECT_TRUE(i + 1 >= 1260 + 8 * 4 + 2 && i + 1 < 1260 + 8 * 4 + 6) << "changed at " << i + 1;
        }
    }
    EXPECT_TRUE(boxes->shown.empty());
}

TEST(ContainerFixtures, UndoSlotOneAfterAFirstChange)
{
    ScopedMessageRecorder boxes;
    OnDisk disk("after_first_change");
    ASSERT_TRUE(disk.Open());
    EXPECT_EQ(disk.file.读取("a"), "1");
    // Undo and redo answer 0 on success. One step back leads to the empty root from before the
    // first change, and redo brings "a" back.
    EXPECT_EQ(disk.file.恢复(), 0);
    std::vector<std::string> names;
    EXPECT_EQ(disk.file.读取项目("", names), "目录为空");
    EXPECT_EQ(disk.file.重做(), 0);
    EXPECT_EQ(disk.file.读取("a"), "1");
}

TEST(ContainerFixtures, TheSameTreeInEitherOrderReadsTheSame)
{
    // The two fixtures hold the same tree with their blocks laid out in a different order; equal
    // dumps show that reading follows the stored positions and not the order in the file.
    const std::vector<std::string> expected{"t=text", "d/", "d\\u=under"};
    for (const char* name : {"simple_tree", "root_first_tree"}) {
        OnDisk disk(name);
        ASSERT_TRUE(disk.Open());
        EXPECT_EQ(DumpTree(disk.file), expected) << name;
    }
}

namespace {

// Every member that only reads, each on its own.
const std::vector<std::pair<const char*, std::function<void(File&)>>>& ReadingMembers()
{
    // Built once and shared by all fixtures; the text names the call in a failure report. 文件个数
    // reports damage by throwing ContainerError, so its entry catches that, while the other calls
    // must not let an exception out.
    static const std::vector<std::pair<const char*, std::function<void(File&)>>> members{
        {"读取 t", [](File& f) { f.读取("t"); }},
        {"读取 d\\u", [](File& f) { f.读取("d\\u"); }},
        {"读取目录", [](File& f) { std::vector<std::string> n; f.读取目录("", n); }},
        {"读取项目", [](File& f) { std::vector<std::string> n; f.读取项目("", n); }},
        {"读取全部", [](File& f) { std::vector<std::string> n, v; f.读取全部("", n, v); }},
        {"读取全部 d", [](File& f) { std::vector<std::string> n, v; f.读取全部("d", n, v); }},
        {"读取批量", [](File& f) { std::vector<std::string> v(2); f.读取批量("", {"t", "d"}, v); }},
        {"查找", [](File& f) { std::vector<std::string> h; f.查找("", "e", h); }},
        {"查找 names", [](File& f) { std::vector<std::string> h; f.查找("", "d", h, 1); }},
        {"读取二进制", [](File& f) { std::vector<std::uint8_t> b; f.读取二进制("t", b); }},
        {"文件个数", [](File& f) { try { f.文件个数(); } catch (const ContainerError&) {} }},
        {"压缩到内存", [](File& f) { MemoryByteStore copy; f.CompactInto(copy); }},
    };
    return members;
}

// Fixture names without their "hostile_" prefix, which the tests add.
const char* const Hostile[] = {
    "cut_in_header", "cut_in_undo_log", "cut_in_root_length", "cut_in_root_body", "cut_in_item",
    "cut_in_sub_block_length", "cut_in_sub_block_body", "root_past_end", "body_length_past_end",
    "count_body_cannot_hold", "item_length_past_end", "negative_length", "directory_holds_itself",
    "directory_holds_ancestor", "undo_into_header", "redo_past_end", "undo_counters_out_of_range",
    "bad_text_bytes", "block_over_header",
};

} // namespace

TEST(ContainerFixtures, DamagedContainersNeverGiveMoreThanOneMessagePerCallAndAreNotChangedByReading)
{
    for (const char* name : Hostile) {
        OnDisk disk(std::string("hostile_") + name);
        const std::string before = ReadWholeFile(disk.path);
        {
            // Opening has its own recorder, so a message shown there is not counted against a
            // reading call. Damage must not keep the container from being opened.
            ScopedMessageRecorder boxes;
            ASSERT_TRUE(disk.Open()) << name;
        }
        // The calls share one open File, so each also runs after the earlier ones have failed.
        for (const auto& [member, call] : ReadingMembers()) {
            ScopedMessageRecorder boxes;
            call(disk.file);
            // At most one, not exactly one: a call that never reaches the damaged part stays
            // quiet.
            EXPECT_LE(boxes->shown.size(), 1u) << name << ": " << member;
        }
        disk.file.关闭文件();
        EXPECT_EQ(ReadWholeFile(disk.path), before) << name;
    }
}

TEST(ContainerFixtures, EachDamageIsAFailureWithOneMessageAndTheSoundPartsStillRead)
{
    struct Case {
        const char* fixture;
        std::function<bool(File&)> fails; // the call that meets the damage
        std::function<void(File&)> soundPart;
    };
    auto readAllFails = [](const std::string& path) {
        // The path is captured by value because the returned function outlives the parameter. Any
        // answer that is not empty counts as failure; an empty directory would answer "空" too, but
        // without a message, so the check for exactly one message below tells them apart.
        return [path](File& f) {
            std::vector<std::string> n, v;
            return !f.读取全部(path, n, v).empty();
        };
    };
    auto readsText = [](File& f) { EXPECT_EQ(f.读取("t"), "text"); };
    auto readsUnder = [](File& f) { EXPECT_EQ(f.读取("d\\u"), "under"); };
    auto nothing = [](File&) {};
    auto searchFails = [](File& f) {
        std::vector<std::string> hits;
        // A failed search has no value at all, which differs from a search that finds nothing.
        return !f.查找("", "zzz", hits).has_value();
    };
    // The first eight cases damage what leads to the root directory or the root itself, so nothing
    // sound is left to check. The others fail only where the damage is met, and
    // directory_holds_itself comes twice, for searching and for compacting. For bad_text_bytes the
    // call still returns text, with blanks for the unreadable bytes, and the message is the only
    // sign of damage.
    const Case cases[] = {
        {"cut_in_header", readAllFails(""), nothing},
        {"cut_in_undo_log", readAllFails(""), nothing},
        {"cut_in_root_length", readAllFails(""), nothing},
        {"cut_in_root_body", readAllFails(""), nothing},
        {"root_past_end", readAllFails(""), nothing},
        {"body_length_past_end", readAllFails(""), nothing},
        {"count_body_cannot_hold", readAllFails(""), nothing},
        {"negative_length", readAllFails(""), nothing},
        {"cut_in_item", [](File& f) { return f.读取("t").empty(); }, nothing},
        {"item_length_past_end", [](File& f) { return f.读取("t").empty(); }, readsUnder},
        {"cut_in_sub_block_length", readAllFails("d"), readsText},
        {"cut_in_sub_block_body", readAllFails("d"), readsText},
        {"directory_holds_itself", searchFails, readsText},
        {"directory_holds_ancestor", searchFails,
         [](File& f) {
             std::vector<std::string> n;
             // Reading one directory by its path takes a finite number of steps, even when the
             // path goes round the loop; only a walk of the whole tree has to refuse it.
             EXPECT_EQ(f.读取目录("a\\b\\a\\b", n), "");
         }},
        {"directory_holds_itself", [](File& f) { MemoryByteStore copy; return !f.CompactInto(copy).empty(); }, nothing},
        {"undo_into_header", [](File& f) { return f.恢复() == -1; }, readsText},
        {"redo_past_end", [](File& f) { return f.重做() == -1; }, readsText},
        {"undo_counters_out_of_range", [](File& f) { return f.恢复() == -1; }, readsText},
        {"bad_text_bytes", [](File& f) { return f.读取("bad") == "ok€  end"; }, nothing},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh copy, so an earlier undo or failed read cannot affect it.
        OnDisk disk(std::string("hostile_") + c.fixture);
        const std::string before = ReadWholeFile(disk.path);
        ASSERT_TRUE(disk.Open()) << c.fixture;
        {
            ScopedMessageRecorder boxes;
            EXPECT_TRUE(c.fails(disk.file)) << c.fixture;
            EXPECT_EQ(boxes->shown.size(), 1u) << c.fixture;
        }
        {
            // A new recorder starts from zero, which shows that the sound part is read without any
            // message, even after the failure.
            ScopedMessageRecorder boxes;
            c.soundPart(disk.file);
            EXPECT_TRUE(boxes->shown.empty()) << c.fixture;
        }
        disk.file.关闭文件();
        // This covers undo and redo as well: when they answer -1 they must not have written
        // anything.
        EXPECT_EQ(ReadWholeFile(disk.path), before) << c.fixture;
    }
}

TEST(ContainerFixtures, ABlockOverTheHeaderIsReadButNeverWrittenThrough)
{
    ScopedMessageRecorder boxes;
    OnDisk disk("hostile_block_over_header");
    const std::string before = ReadWholeFile(disk.path);
    ASSERT_TRUE(disk.Open());
    std::vector<std::string> names;
    EXPECT_EQ(disk.file.读取目录("", names), "");
    EXPECT_EQ(names, std::vector<std::string>{"d"});
    // Here directory d lies over the header, so writing to it in place would destroy the
    // container. A non-empty answer means the save was refused.
    EXPECT_FALSE(disk.file.保存("d\\x", "1").empty());
    EXPECT_FALSE(disk.file.保存批量("d", {"x"}, {"1"}).empty());
    disk.file.关闭文件();
    EXPECT_EQ(ReadWholeFile(disk.path), before);
    // One message for each refused save; opening and listing the directory gave none.
    EXPECT_EQ(boxes->shown.size(), 2u);
}

// The answers of both calls are ignored; the unchanged bytes are the proof.
TEST(ContainerFixtures, CopyingOrMovingALoopChangesNothing)
{
    ScopedMessageRecorder boxes;
    OnDisk disk("hostile_directory_holds_ancestor");
    const std::string before = ReadWholeFile(disk.path);
    ASSERT_TRUE(disk.Open());
    disk.file.复制("a", "");
    disk.file.移动("a", "a\\b");
    disk.file.关闭文件();
    EXPECT_EQ(ReadWholeFile(disk.path), before);
    EXPECT_EQ(boxes->shown.size(), 1u) << "the copy names the loop; the move into itself is refused quietly";
}
