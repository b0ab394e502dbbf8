// Moving, copying, deleting and sorting several entries; binary items.
#include "ContainerTestSupport.h"

#include "legacy/FileInternals.h"

#include <gtest/gtest.h>

using namespace container;

namespace {

// Exercises the calls that take several entries at once, along with sorting, binary items and the
// numbering of clashing names. The tests share one pattern: fill directories in a memory
// container, make one call, then check the order of names, the counts or the raw bytes. Order
// matters because moved and copied entries are appended to the target in the order asked for.
// Expected lengths are worked out by hand: a directory block takes 4 + 2 bytes, 8 for each entry,
// and its names with one byte between neighbours.
struct Multi : ::testing::Test {
    ScopedMessageRecorder boxes;
    File file;
    MemoryByteStore* store = OpenInMemory(file, NewContainer());

    // Ignores the returned text, so a failed read shows up only as a list that does not match.
    std::vector<std::string> Names(const std::string& path)
    {
        std::vector<std::string> names, values;
        file.读取全部(path, names, values);
        return names;
    }
};

} // namespace

// The last three characters count as a number if an underscore stands right before them. 月报_009
// becomes 月报_010 and 月报_999 grows to 月报_1000, but 月报_1000 no longer fits the pattern and gets _001
// added. Only leading digits are read: x9z counts as 0 and gives 001, 9xz as 9 and gives 010. In
// a_xy the underscore is one place too late. Counting goes on until the name is free.
TEST(NameClash, TakenNamesGetANumberedSuffix)
{
    struct Case {
        std::string name;
        std::vector<std::string> taken;
        std::string result;
    } cases[] = {
        {"收入", {"收入"}, "收入_001"},
        {"月报_009", {"月报_009"}, "月报_010"},
        {"月报_999", {"月报_999"}, "月报_1000"},
        {"月报_1000", {"月报_1000"}, "月报_1000_001"},
        {"收入", {"收入", "收入_001"}, "收入_002"},
        {"ab_x9z", {"ab_x9z"}, "ab_001"},
        {"ab_9xz", {"ab_9xz"}, "ab_010"},
        {"a_xy", {"a_xy"}, "a_xy_001"},
        {"free", {"other"}, "free"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClashFreeName(c.name, c.taken), c.result) << c.name;
}

TEST_F(Multi, MovingEntriesOutAndIn)
{
    file.保存("src\\only", "1");
    file.保存("dst\\only", "other");
    const std::int32_t count = file.文件个数();
    file.移动("src\\only", "dst");
    EXPECT_EQ(Names("dst"), (std::vector<std::string>{"only", "only_001"}));
    EXPECT_EQ(file.读取("dst\\only_001"), "1");
    std::vector<std::string> names;
    // The source directory stays behind as an empty one, which is why the total count does not
    // change.
    EXPECT_EQ(file.读取目录("src", names), "目录为空");
    EXPECT_EQ(file.文件个数(), count);

    file.保存全部("m", {"a", "b", "c"}, {"1", "2", "3"});
    // Entries arrive in the order of the request, c before a, and the unknown zz is skipped
    // without a message.
    file.移动多个("m", {"c", "zz", "a"}, "dst");
    EXPECT_EQ(Names("dst"), (std::vector<std::string>{"only", "only_001", "c", "a"}));
    EXPECT_EQ(Names("m"), std::vector<std::string>{"b"});
    file.移动多个("m", {"b"}, "dst");
    EXPECT_EQ(file.读取目录("m", names), "目录为空");

    file.移动("dst\\only", "dst");
    EXPECT_EQ(Names("dst").back(), "only") << "into its own directory: to the end, no suffix";
    EXPECT_TRUE(boxes->shown.empty());
}

// Targets that are missing, are items or lie inside the moved directory must be turned down before
// the first byte is written. Equal bytes show that not even an undo record was made.
TEST_F(Multi, AMoveWhoseTargetFailsChangesNothing)
{
    file.保存("a\\x", "1");
    file.保存("a\\sub\\y", "2");
    file.保存("item", "3");
    const std::string before = store->Bytes();
    file.移动("a\\x", "missing");
    file.移动("a\\x", "item");
    file.移动("a", "a\\sub");   // into its own sub-tree
    file.移动("a", "a");
    file.移动多个("a", {"sub"}, "a\\sub");
    file.移动多个("a", {"nothing"}, "");
    EXPECT_EQ(store->Bytes(), before);
    EXPECT_EQ(file.读取("a\\sub\\y"), "2");
}

// One directory contains the other here, so a single move changes both a block and the block that
// points to it. Working from a stale copy of either would lose x or show it twice; DumpTree lists
// the whole tree and would reveal both.
TEST_F(Multi, MovesBetweenADirectoryAndItsOwnSubDirectories)
{
    file.保存("d\\x", "1");
    file.新建目录("d\\sub");
    file.移动("d\\x", "d\\sub");
    EXPECT_EQ(DumpTree(file), (std::vector<std::string>{"d/", "d\\sub/", "d\\sub\\x=1"}));
    file.移动("d\\sub\\x", "d");
    EXPECT_EQ(DumpTree(file), (std::vector<std::string>{"d/", "d\\sub/", "d\\x=1"}));
    file.保存("a\\b\\c\\y", "2");
    file.移动("a\\b\\c\\y", "a");
    EXPECT_EQ(file.读取("a\\y"), "2");
    EXPECT_EQ(file.读取("a\\b\\c\\y"), "");
    // One undo puts back the source and the target together.
    file.恢复();
    EXPECT_EQ(file.读取("a\\b\\c\\y"), "2");
    EXPECT_EQ(file.读取("a\\y"), "");
}

TEST_F(Multi, DeletingSeveralEntriesRewritesTheDirectoryOnce)
{
    file.保存全部("d", {"a", "b", "c"}, {"1", "2", "3"});
    // Naming a twice does no harm.
    file.删除多个("d", {"c", "a", "a"});
    EXPECT_EQ(Names("d"), std::vector<std::string>{"b"});
    const std::int32_t length = file.文件长度();
    const std::int32_t undo = Int32At(store->Bytes(), 104);
    EXPECT_EQ(file.删除多个("d", {"nothing"}), "");
    // Even when no name matches, the directory is written again: 4 + 2 + 8 + 1 = 15 bytes for the
    // single entry b, plus one undo step.
    EXPECT_EQ(file.文件长度(), length + 4 + 2 + 8 + 1) << "an equal copy";
    EXPECT_EQ(Int32At(store->Bytes(), 104), undo + 1);
    file.删除多个("d", {"b"});
    std::vector<std::string> names;
    EXPECT_EQ(file.读取目录("d", names), "目录为空");
}

TEST_F(Multi, CopiesShareNoDataWithTheirSource)
{
    file.保存("root item", "r");
    file.保存("src\\tree\\leaf", "叶子");
    file.新建目录("src\\tree\\empty");
    file.保存("dst\\tree", "taken");
    const std::int32_t count = file.文件个数();
    const std::int32_t length = file.文件长度();
    file.复制("src\\tree", "dst");
    // target block, then the tree's block, its item, its empty block
    const std::int32_t target = 4 + 2 + 16 + 4 + 1 + 8;
    const std::int32_t tree = 4 + 2 + 16 + 4 + 1 + 5;
    // The target block takes 35 bytes and the tree's block 32. The text 叶子 adds 4, at two bytes a
    // character, and the bare empty block 4, which makes 75 in all.
    EXPECT_EQ(file.文件长度(), length + target + tree + 4 + 4);
    // The three new entries are tree_001, its leaf and its empty directory.
    EXPECT_EQ(file.文件个数(), count + 3);
    EXPECT_EQ(file.读取("dst\\tree_001\\leaf"), "叶子");
    file.保存("dst\\tree_001\\leaf", "changed");
    EXPECT_EQ(file.读取("src\\tree\\leaf"), "叶子");

    file.复制("root item", "dst");
    EXPECT_EQ(file.读取("dst\\root item"), "r");
    file.复制多个("src", {"none"}, "dst");
    file.复制多个("src", {"tree", "tree"}, "src");
    EXPECT_EQ(Names("src"), (std::vector<std::string>{"tree", "tree_001", "tree_001"}));
    EXPECT_TRUE(boxes->shown.empty());
}

TEST_F(Multi, TransferRefusesAnotherFileNumber)
{
    file.保存("a\\x", "1");
    file.新建目录("b");
    const std::string before = store->Bytes();
    // Any number other than that of the open container is refused with a message, before anything
    // is written.
    file.传输("a", {"x"}, static_cast<std::int16_t>(file.文件号() + 1), "b");
    EXPECT_EQ(store->Bytes(), before);
    EXPECT_EQ(boxes->shown.size(), 1u);
}

// Order 1 is the exact reverse of order 0. B falls between a and c, so capitals do not sort ahead
// of small letters, and a0 comes before a, unlike in a plain string comparison. The entries are
// saved in ascending order already, so the first call must leave them as they are.
TEST_F(Multi, SortingComparesWholeKeys)
{
    file.保存全部("d", {"a0", "a", "B", "c"}, {"1", "2", "3", "4"});
    file.排序("d", 0);
    EXPECT_EQ(Names("d"), (std::vector<std::string>{"a0", "a", "B", "c"}));
    file.排序("d", 1);
    EXPECT_EQ(Names("d"), (std::vector<std::string>{"c", "B", "a", "a0"}));
}

TEST_F(Multi, BinaryItems)
{
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(file.读取二进制("x", bytes), "目录为空");
    EXPECT_EQ(file.文件个数(), 0);
    // A zero byte and bytes above 0x7F must come back unchanged, which rules out any treatment as
    // text on the way.
    EXPECT_EQ(file.保存二进制("a\\b", {0x00, 0xFF, 0x7F}), "");
    EXPECT_EQ(file.文件个数(), 2);
    EXPECT_EQ(file.读取二进制("a\\b", bytes), "");
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x00, 0xFF, 0x7F}));
    EXPECT_EQ(file.读取二进制("a", bytes), "无");
    EXPECT_EQ(file.读取二进制("a\\c", bytes), "文件不存在");
    EXPECT_EQ(file.读取二进制("q\\c", bytes), "目录不存在");
    EXPECT_TRUE(boxes->shown.empty());
    EXPECT_FALSE(file.保存二进制("a\\empty", {}).empty()) << "no bytes would read as a directory";
    EXPECT_EQ(boxes->shown.size(), 1u);
}
