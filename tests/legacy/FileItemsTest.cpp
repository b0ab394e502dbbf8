// Single-item members, undo and redo, compaction and the password item.
#include "ContainerTestSupport.h"
#include "controls/Command.h"
#include "core/dialogs/PasswordBox.h"
#include "core_dialogs/DialogDriver.h"

#include <QInputMethodEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace container;

namespace {

// Checks the calls that touch one item at a time, mostly against a container held in memory, and
// compaction against real files. Each test changes the tree by path, then compares the returned
// text, the message boxes caught by the recorder and often the raw bytes of the store. Byte
// positions count from one: the empty container is 1263 long because its four-byte root block
// starts at 1260. The file member must be declared before store, whose initialiser opens it. The
// last test cuts changes short and reads what is left with a fresh File.
struct Items : ::testing::Test {
    ScopedMessageRecorder boxes;
    File file;
    MemoryByteStore* store = OpenInMemory(file, NewContainer());

    // Drops the text the call returns, so tests that care about a refusal call 读取目录 directly.
    std::vector<std::string> List(const std::string& path, bool items = true)
    {
        std::vector<std::string> names;
        if (items)
            file.读取项目(path, names);
        else
            file.读取目录(path, names);
        return names;
    }
};

} // namespace

TEST_F(Items, SaveCreatesThePathWithOneUndoRecordAndUndoEmptiesItAgain)
{
    EXPECT_EQ(file.保存("a\\b\\c", "值"), "");
    EXPECT_EQ(file.读取("a\\b\\c"), "值");
    // Both directories on the way count as well as the item: a, b and c make 3.
    EXPECT_EQ(file.文件个数(), 3);
    const std::string& bytes = store->Bytes();
    EXPECT_EQ(Int32At(bytes, 100), 1);
    // The undo record pairs position 160 with 1260, the value that stood there before the save. 恢复
    // writes 1260 back to 160, and that one step detaches the whole new path from the root.
    EXPECT_EQ(Int32At(bytes, 213), 160);
    EXPECT_EQ(Int32At(bytes, 217), 1260);
    EXPECT_EQ(bytes[224], 1);

    EXPECT_EQ(file.恢复(), 0);
    EXPECT_EQ(Int32At(store->Bytes(), 160), 1260);
    std::vector<std::string> names;
    EXPECT_EQ(file.读取目录("", names), "目录为空");
    EXPECT_EQ(file.重做(), 0);
    EXPECT_EQ(file.读取("a\\b\\c"), "值");
    EXPECT_TRUE(boxes->shown.empty());
}

TEST_F(Items, SaveOverItemsAndDirectories)
{
    file.保存("x", "1");
    file.保存("y", "2");
    // An empty text does not delete: y stays listed and counted, and merely reads as "".
    file.保存("y", "");
    EXPECT_EQ(file.文件个数(), 2);
    EXPECT_EQ(List(""), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(file.读取("y"), "");

    file.保存("d\\inner", "deep");
    // Saving over a directory turns it into an item, and whatever lay below it can no longer be
    // reached by path.
    file.保存("d", "an item now");
    EXPECT_EQ(file.读取("d"), "an item now");
    EXPECT_EQ(file.读取("d\\inner"), "");

    EXPECT_EQ(file.新建目录("x\\under"), "所指定的文件是个目录");
    EXPECT_EQ(file.保存("x\\under", "v"), "所指定的文件是个目录");
    // One box for each of the two refusals; reading below the item d stayed silent.
    EXPECT_EQ(boxes->shown.size(), 2u);
}

TEST_F(Items, CreatingAnExistingDirectoryWritesNothing)
{
    file.新建目录("a\\b");
    // Taken as a copy, since the comparison needs the bytes from before the calls. Equal bytes
    // also prove that no undo record was added.
    const std::string before = store->Bytes();
    EXPECT_EQ(file.新建目录("a\\b"), "");
    EXPECT_EQ(file.新建目录("a"), "");
    EXPECT_EQ(store->Bytes(), before);
}

TEST_F(Items, DeletingTheOnlyEntryLeavesABareEmptyBlock)
{
    EXPECT_EQ(file.删除("anything"), "") << "an empty container";
    EXPECT_EQ(file.文件长度(), 1263);
    file.保存("d\\only", "1");
    const std::int32_t end = file.文件长度();
    EXPECT_EQ(file.删除("d\\only"), "");
    // Removing the last entry appends a new block that is nothing but a four-byte entry count of
    // zero. It starts at end + 1 because positions count from one.
    EXPECT_EQ(file.文件长度(), end + 4);
    EXPECT_EQ(Int32At(store->Bytes(), end + 1), 0);
    std::vector<std::string> names;
    EXPECT_EQ(file.读取目录("d", names), "目录为空");
    // With d empty, a path below it gets the same answer as one below the missing zz.
    EXPECT_EQ(file.删除("d\\only"), "目录不存在");
    EXPECT_EQ(file.删除("zz\\only"), "目录不存在");
    file.保存("item", "1");
    EXPECT_EQ(file.删除("item\\x"), "目录与项目同名");
    EXPECT_TRUE(boxes->shown.empty());
}

// The named entry is taken out and put in at the index its target had, and the entries between
// close up. A (index 0) sent to C (index 2) gives B, C, A, D, so a forward move lands behind the
// target; D sent to B gives A, D, B, C, so a backward move lands before it. Only for neighbours is
// this a true exchange.
TEST_F(Items, SwapPlaces)
{
    struct Case {
        const char* name;
        const char* target;
        std::vector<std::string> order;
    } cases[] = {
        {"A", "C", {"B", "C", "A", "D"}},
        {"D", "B", {"A", "D", "B", "C"}},
        {"B", "C", {"A", "C", "B", "D"}},
    };
    for (const Case& c : cases) {
        // A new container for each case, because every move changes the order the next one would
        // start from.
        File f;
        OpenInMemory(f, NewContainer());
        f.保存全部("d", {"A", "B", "C", "D"}, {"1", "2", "3", "4"});
        EXPECT_EQ(f.交换位置("d", c.name, c.target), "");
        std::vector<std::string> names;
        f.读取项目("d", names);
        EXPECT_EQ(names, c.order) << c.name << " to " << c.target;
    }
    file.保存全部("d", {"A", "B"}, {"1", "2"});
    EXPECT_EQ(file.交换位置("d", "A", ""), "新名不能为空");
    EXPECT_EQ(file.交换位置("d", "A", "A"), "名字相同");
    EXPECT_EQ(file.交换位置("d", "A", "Q"), "文件不存在");
    EXPECT_EQ(boxes->shown.size(), 3u);
}

TEST_F(Items, ListsSeparateDirectoriesFromItemsAndHideThePassword)
{
    file.保存(PasswordItemName, "secret");
    file.保存("item", "1");
    file.新建目录("dir");
    EXPECT_EQ(List(""), std::vector<std::string>{"item"});
    EXPECT_EQ(List("", false), std::vector<std::string>{"dir"});
    std::vector<std::string> names;
    EXPECT_EQ(file.读取目录("item", names), "所指定的文件是个目录");
    EXPECT_EQ(file.读取目录("nothing", names), "目录不存在");
    file.保存("only items\\x", "1");
    // The directory does hold x, but 读取目录 looks only for sub-directories and reports the lack of
    // them as empty.
    EXPECT_EQ(file.读取目录("only items", names), "目录为空");
}

TEST_F(Items, RenameKeepsNamesUniqueInTheirDirectory)
{
    file.保存全部("d", {"a", "b"}, {"1", "2"});
    const std::string before = store->Bytes();
    // Renaming to the name it already has succeeds without writing, so it leaves no undo step
    // behind.
    EXPECT_EQ(file.更名("d\\a", "a"), "");
    EXPECT_EQ(store->Bytes(), before);
    // A taken name is refused through the message box alone. The returned text is empty as on
    // success, so a caller cannot tell the two apart by it.
    EXPECT_EQ(file.更名("d\\a", "b"), "");
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].text, "“b ”已存在,请用其它名字");
    EXPECT_EQ(store->Bytes(), before);
    EXPECT_EQ(file.更名("d\\a", "新名"), "");
    EXPECT_EQ(file.读取("d\\新名"), "1");
    EXPECT_EQ(file.更名("d", "e"), "");
    EXPECT_EQ(file.读取("e\\b"), "2");
}

// 恢复 and 重做 each return the steps left in their own direction, and -1 with a message when there
// was none to take. After three saves the first undo returns 2 and the second 1; the redo then
// returns 1, because one more redo is still possible.
TEST_F(Items, UndoAndRedoWalkTheLogInGroups)
{
    EXPECT_EQ(file.恢复(), -1);
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].text, "没有可以恢复的了");
    file.保存("a", "1");
    file.保存("a", "2");
    file.保存("a", "3");
    EXPECT_EQ(file.恢复(), 2);
    EXPECT_EQ(file.读取("a"), "2");
    EXPECT_EQ(file.恢复(), 1);
    EXPECT_EQ(file.重做(), 1);
    EXPECT_EQ(file.读取("a"), "2");
    // A new change after an undo discards the steps that could have been redone, here the one
    // leading to "3".
    file.保存("a", "new");
    EXPECT_EQ(file.重做(), -1);
    EXPECT_EQ(boxes->shown.back().text, "没有可以重做的了");

    // With grouping off, a change joins the group below it.
    file.允许创建恢复(false);
    file.保存("b", "1");
    file.允许创建恢复(true);
    // The save of b joined the group of a = "new", so one undo takes back both.
    file.恢复();
    EXPECT_EQ(file.读取("a"), "2");
    EXPECT_EQ(file.读取("b"), "");
}

// The log holds 80 records. Of the 85 saves of "0" to "84" only the last 80 can be undone, so
// going all the way back ends at "4" and the step after that returns -1.
TEST_F(Items, AFullLogDropsItsOldestRecord)
{
    for (int i = 0; i < 85; ++i)
        file.保存("a", std::to_string(i));
    EXPECT_EQ(Int32At(store->Bytes(), 100), 80);
    EXPECT_EQ(Int32At(store->Bytes(), 104), 80);
    for (int i = 0; i < 80; ++i)
        file.恢复();
    EXPECT_EQ(file.读取("a"), "4");
    EXPECT_EQ(file.恢复(), -1);
}

TEST_F(Items, PasswordItemIsTheTextAsTyped)
{
    std::string answer = "口令123";
    // The lambda holds answer by reference, so each later assignment changes what the next 修改密码 is
    // told.
    file.passwordPrompt = [&answer](const std::string& caption, const std::string& subject) {
        EXPECT_EQ(caption, "请输入新密码，没有输入为清除密码。");
        EXPECT_EQ(subject, "/书/内存.KX7");
        return answer;
    };
    file.修改密码();
    EXPECT_EQ(file.读取(PasswordItemName), "口令123");
    // This exact text is the prompt's sign for a cancelled entry and leaves the password alone,
    // whereas an empty answer clears it.
    answer = "@@@@@@@@@@取消@@@@@@@@@@";
    file.修改密码();
    EXPECT_EQ(file.读取(PasswordItemName), "口令123");
    answer = "";
    file.修改密码();
    std::vector<std::string> names;
    EXPECT_EQ(file.读取全部("", names, names), "目录为空");
}

TEST_F(Items, PasswordChangeAsksThroughTheSharedPasswordBox)
{
    // With no passwordPrompt set, 修改密码 shows the real dialog. The handler has to be in place
    // before the call, which does not return until the dialog has been answered.
    WhenShown<PasswordBox>([](PasswordBox& box) {
        EXPECT_EQ(box.subjectBox()->text(), QStringLiteral("/书/内存.KX7"));
        for (QLineEdit* line : {box.passwordBox(), box.confirmBox()}) {
            // Text from an input method arrives as a commit event, not as key presses. sendEvent
            // delivers it at once, so both lines are filled before the button is clicked.
            QInputMethodEvent commit;
            commit.setCommitString(QStringLiteral("新口令"));
            QApplication::sendEvent(line, &commit);
        }
        ClickOn(box.okButton());
    });
    file.修改密码();
    EXPECT_EQ(file.读取(PasswordItemName), "新口令");
}

// A path that leads nowhere reads as "" in silence; only reading a directory as an item brings up
// a message.
TEST_F(Items, ReadingWhatIsNoItem)
{
    file.新建目录("dir");
    EXPECT_EQ(file.读取(""), "");
    EXPECT_EQ(file.读取("missing\\x"), "");
    EXPECT_TRUE(boxes->shown.empty());
    EXPECT_EQ(file.读取("dir"), "");
    EXPECT_EQ(boxes->shown.size(), 1u);
}

TEST(ItemsOnDisk, CompactionKeepsTheLiveTreeInAFreshFileAndReplacesAStaleCopy)
{
    ScopedMessageRecorder boxes;
    QTemporaryDir folder;
    const std::string path = folder.path().toStdString() + "/压缩.KX7";
    WriteWholeFile(path + "BAK", std::string(5000, 'S')); // left over from an earlier run
    File file;
    ASSERT_GT(file.打开文件(path), 0);
    // Five saves go to just two items, so three texts are dead by the end: 项0 keeps 文本4 and 项1
    // keeps 文本3. The deleted 别处 adds more dead bytes for the compaction to leave out.
    for (int i = 0; i < 5; ++i)
        file.保存("帐本\\页\\项" + std::to_string(i % 2), "文本" + std::to_string(i));
    file.保存("别处", "x");
    file.删除("别处");
    file.新建目录("空目录");
    const std::vector<std::string> before = DumpTree(file);
    file.优化();
    // 优化 leaves the container closed, so it must be opened again before any further reading.
    EXPECT_EQ(file.取已打开的文件名(), "");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path + "BAK")));

    ASSERT_GT(file.打开文件(path), 0);
    EXPECT_EQ(DumpTree(file), before);
    // 帐本, 页, its two items and 空目录 make 5.
    EXPECT_EQ(file.文件个数(), 5);
    const std::string bytes = ReadWholeFile(path);
    // The fresh file starts with an empty undo log, so the undo below finds nothing and shows the
    // only message of the test.
    EXPECT_EQ(Int32At(bytes, 100), 0);
    EXPECT_EQ(Int32At(bytes, 160), 1260);
    EXPECT_EQ(file.恢复(), -1);
    EXPECT_TRUE(boxes->shown.size() == 1u);
}

TEST(ItemsOnDisk, AFailedCompactionLeavesTheContainerAsItWas)
{
    ScopedMessageRecorder boxes;
    QTemporaryDir folder;
    const std::string path = folder.path().toStdString() + "/坏.KX7";
    // Works on a copy, so the fixture stays untouched and the BAK file would appear in the
    // temporary folder.
    WriteWholeFile(path, ReadWholeFile(FixturePath("hostile_directory_holds_itself")));
    const std::string before = ReadWholeFile(path);
    File file;
    ASSERT_GT(file.打开文件(path), 0);
    file.优化();
    EXPECT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(ReadWholeFile(path), before);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path + "BAK")));
}

TEST(ItemsWriteFailure, AWriteStoppingPartWayLeavesTheContainerReadingAsBefore)
{
    // Every change, stopped after every possible number of bytes.
    const std::vector<std::function<void(File&)>> changes{
        [](File& f) { f.保存("a\\new\\deep", "新的文本"); },
        [](File& f) { f.保存("a\\x", "replaced"); },
        [](File& f) { f.保存批量("a", {"x", "n1", "n2"}, {"1", "2", "3"}); },
        [](File& f) { f.删除("a\\x"); },
        [](File& f) { f.移动("a\\x", "b"); },
        [](File& f) { f.复制("a\\x", "b"); },
    };
    File setup;
    MemoryByteStore* base = OpenInMemory(setup, NewContainer());
    setup.保存("a\\x", "old");
    setup.新建目录("b");
    const std::string start = base->Bytes();

    for (std::size_t c = 0; c < changes.size(); ++c) {
        File probe;
        MemoryByteStore* full = OpenInMemory(probe, start);
        const std::vector<std::string> before = DumpTree(probe);
        changes[c](probe);
        const std::vector<std::string> after = DumpTree(probe);
        // This is the size of the finished container, not the number of bytes the change wrote. A
        // budget large enough for the whole change must simply give the tree in after.
        const auto written = static_cast<std::int64_t>(full->Bytes().size());
        for (std::int64_t budget = 0; budget < written; ++budget) {
            ScopedMessageRecorder boxes;
            File file;
            MemoryByteStore* store = OpenInMemory(file, start);
            store->FailAfterBytes(budget);
            changes[c](file);
            store->FailAfterBytes(-1);
            // A second File reads the bytes left behind, so nothing the interrupted one still
            // holds in memory can hide a half-written tree. Only the complete old tree or the
            // complete new one is accepted.
            File reader;
            OpenInMemory(reader, store->Bytes());
            const std::vector<std::string> seen = DumpTree(reader);
            EXPECT_TRUE(seen == before || seen == after) << "change " << c << " stopped after " << budget;
        }
    }
}
