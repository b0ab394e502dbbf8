// Two computers on one book (see SyncPeer.h): a command on several selected
// entries (a status command, a delete) writes all of them or none. When one
// of them no longer is in the book as the page showed it, those the command
// would leave as they are included, nothing is written, the user is told and
// the page shows the book. The test reads the book after each step.
#include "TwoPeersFixture.h"

#include "core/storage/BookDatabase.h"
#include "core/storage/Recordset.h"
#include "pages/PageModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Cell(int column, int row) { return std::to_string(column) + " " + std::to_string(row); }
std::vector<std::string> DailyRows() { return EntryCommandsTest::BookRows("1"); }

using SyncPeersAllOrNoneTest = TwoPeersTest;

// B, a manager, picks its rows 2 and 3 (乙 and 丙) from a page read before
// A's step and runs a command on them: A's step changed one of them, so B's
// command writes neither and tells why. A box comes up before a delete
// writes (丁 is protected where a delete picks it); the page is read again
// inside it where `inBox` says.
TEST_F(SyncPeersAllOrNoneTest, ACommandOnEntriesOneOfWhichChangedElsewhereWritesNone)
{
    constexpr int Protected = EntryStatus::ProtectedManager, Voided = EntryStatus::Voided;
    struct Case {
        const char* name;
        int marked; // the row ID of the one entry not normal (0 none)
        int status; // and its 状态
        std::vector<std::string> onA;
        const char* inBox;
        std::vector<std::string> onB; // the selected rows and the command
        const char* told;
    };
    const std::vector<Case> cases = {
        {"保护: 丙, shown protected at B's level, made normal by A", 13, Protected, {"mark 3"}, "none",
         {"select 2", "select 3", "menu 帐目保护"}, "changed elsewhere"},
        {"恢复正常: 乙, shown normal, voided by A", 13, Voided, {"mark 2"}, "none",
         {"select 2", "select 3", "menu 帐目正常"}, "changed elsewhere"},
        {"注销: 丙 moved by A's insert at row 3", 0, 0, {"open " + Cell(Summary, 3), "menu 帐目插入"}, "none",
         {"select 2", "select 3", "menu 帐目注销"}, "moved elsewhere"},
        {"delete: 丙 deleted by A, the page read again in the box", 14, Protected,
         {"select 3", "menu 帐目删除"}, "reload", {"select 2", "select 3", "select 4", "menu 帐目删除"},
         "有些帐目被保护了，所以这些帐目没有被删除。|deleted elsewhere"},
        {"delete: 丁, shown protected, made normal by A", 14, Protected, {"mark 4"}, "none",
         {"select 2", "select 3", "select 4", "menu 帐目删除"},
         "有些帐目被保护了，所以这些帐目没有被删除。|changed elsewhere"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto status = [&c](int id) { return id == c.marked ? c.status : 0; };
        StartPeers({11, 12, 13, 14, 15}, {status(11), status(12), status(13), status(14), status(15)});
        for (const std::string& step : c.onA)
            (*a)(step);
        EXPECT_EQ((*a)("told"), "nothing");
        const std::vector<std::string> afterA = DailyRows();

        (*b)(std::string("inbox ") + c.inBox);
        for (const std::string& step : c.onB)
            (*b)(step);
        EXPECT_EQ((*b)("told"), c.told);
        EXPECT_EQ(DailyRows(), afterA);
        EXPECT_EQ((*b)("history"), "0,0");
        // B shows the book as it is now.
        EXPECT_EQ((*b)("page"), (*a)("page"));
        EXPECT_EQ((*b)("check"), "ok");
        EndPeers();
    }
}

// The same commands with nothing changed elsewhere write every row they
// change, and leave the rest as they are.
TEST_F(SyncPeersAllOrNoneTest, ACommandOnEntriesNobodyElseChangedWritesThemAll)
{
    constexpr int Protected = EntryStatus::ProtectedManager;
    StartPeers({11, 12, 13, 14, 15}, {0, 0, Protected, 0, 0});
    (*b)("select 2");
    (*b)("select 3");
    (*b)("menu 帐目保护");
    EXPECT_EQ((*b)("told"), "nothing");
    EXPECT_EQ(Stored(12, "状态"), std::to_string(Protected));
    EXPECT_EQ(Stored(13, "状态"), std::to_string(Protected));

    (*b)("select 1");
    (*b)("select 2");
    (*b)("menu 帐目删除");
    EXPECT_EQ((*b)("told"), "有些帐目被保护了，所以这些帐目没有被删除。");
    EXPECT_EQ(Stored(11, "状态"), std::to_string(EntryStatus::DeletedOffset));
    EXPECT_EQ(Stored(12, "状态"), std::to_string(Protected));
    EXPECT_EQ((*b)("check"), "ok");
}

// The book's record of raises of the daily category's count of content
// moves (see pages/PageOrder.h): "count:first-last,...;" each.
std::string RaiseRecord()
{
    Recordset rs = TheBookDatabase().OpenRecordset("select 内容 from 配置 where 名称=?", {FieldValue("帐目次序记录1")});
    return rs.Eof() ? "" : rs.Field("内容").ToText();
}

// A deletes 第13条 and B reads its page again (11, 12, 14, 15; 14 protected
// where B's command picks it); A undoes the delete, so 13 lives again
// between B's rows 2 and 3. B's command on its row 2 (12), with or without
// row 3 (14, which it leaves as it is), writes 12 and is judged by 12
// alone: 14, held as the page shows it, neither widens what is judged nor
// is recorded as moved for the other computers.
TEST_F(SyncPeersAllOrNoneTest, AnEntryACommandLeavesAsItIsIsNotJudgedNorRecordedAsMoved)
{
    constexpr int Protected = EntryStatus::ProtectedManager;
    struct Case {
        const char* command;
        std::vector<int> rows;
        const char* told;
        int status12;         // 12's 状态 after
        const char* recorded; // the raise B's command adds to the record ("": none)
    };
    const std::vector<Case> cases = {
        {"帐目保护", {2, 3}, "nothing", Protected, ""},
        {"帐目保护", {2}, "nothing", Protected, ""},
        {"帐目删除", {2, 3}, "有些帐目被保护了，所以这些帐目没有被删除。", EntryStatus::DeletedOffset, "12-12;"},
        {"帐目删除", {2}, "nothing", EntryStatus::DeletedOffset, "12-12;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " on " + std::to_string(c.rows.size()) + " rows");
        StartPeers({11, 12, 13, 14, 15}, {0, 0, 0, Protected, 0});
        (*a)("select 3");
        (*a)("menu 帐目删除");
        EXPECT_EQ((*a)("told"), "nothing");
        (*b)("syncswitch");
        (*b)("tick");
        (*b)("syncswitch");
        ASSERT_EQ((*b)("count"), "4");
        ASSERT_EQ((*b)("row 3"), "14|" + std::to_string(Protected) + "|第14条|14|0");
        (*a)("do undo");
        ASSERT_EQ(Stored(13, "状态"), "0");
        const std::string record = RaiseRecord();

        for (const int row : c.rows)
            (*b)("select " + std::to_string(row));
        (*b)(std::string("menu ") + c.command);
        EXPECT_EQ((*b)("told"), c.told);
        EXPECT_EQ(Stored(12, "状态"), std::to_string(c.status12));
        EXPECT_EQ(Stored(13, "状态"), "0");
        EXPECT_EQ(Stored(14, "状态"), std::to_string(Protected));
        const std::string added = RaiseRecord().substr(record.size());
        if (*c.recorded == '\0')
            EXPECT_EQ(added, "");
        else
            EXPECT_TRUE(added.size() > std::string(c.recorded).size() &&
                        added.substr(added.find(':') + 1) == c.recorded) << added;
        EXPECT_EQ((*b)("check"), "ok");
        EndPeers();
    }
}

} // namespace
