// Two computers on one book (see SyncPeer.h) and the undo history. Its steps
// name rows by number: once the page is read again a row may stand for
// another entry, so every reading again empties the history and an undo then
// has nothing to take back. A refresh of changed rows reads nothing again and
// keeps the history, and an undo or redo leaves an entry refreshed after its
// step alone. The test reads the book after each step.
#include "TwoPeersFixture.h"

#include "pages/PageSync.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Cell(int column, int row) { return std::to_string(column) + " " + std::to_string(row); }

constexpr const char* NothingToUndo = "当前没有可撤消的，";

class SyncPeersUndoTest : public TwoPeersTest {
protected:
    static std::string Outcome(SyncOutcome outcome) { return std::to_string(static_cast<int>(outcome)); }
    static void InsertAt(Peer& peer, int row)
    {
        peer("open " + Cell(Summary, row));
        peer("menu 帐目插入");
    }
    static void Commit(Peer& peer, int column, int row, const std::string& text)
    {
        peer("type " + Cell(column, row) + " " + text);
        EXPECT_EQ(peer("commit"), "done");
        EXPECT_EQ(peer("told"), "nothing");
    }
    static void DeleteRow(Peer& peer, int row)
    {
        peer("select " + std::to_string(row));
        peer("menu 帐目删除");
        EXPECT_EQ(peer("told"), "nothing");
    }
    // The peer undoes twice after its page was read again: neither undo has
    // anything to take back, and the book stays at `order`.
    static void ExpectNothingToUndo(Peer& peer, const std::string& order)
    {
        EXPECT_EQ(peer("history"), "0,0");
        for (int i = 0; i < 2; ++i) {
            peer("menu 工具恢复");
            EXPECT_EQ(peer("told"), NothingToUndo);
            EXPECT_EQ(LiveOrder(), order);
        }
        EXPECT_EQ(peer("check"), "ok");
    }
    static std::string Amounts(int id) { return Stored(id, "收入") + "/" + Stored(id, "支出"); }
};

// B adds 新 and A, reading again, puts 收入 7 on it; B deletes 第12条; A
// deletes 第14条 and pastes Q. B's tick reads its page again: B's steps
// (the new entry, the delete) are gone with it, so B's undos write neither
// B's old blank copy into Q's row nor anything else.
TEST_F(SyncPeersUndoTest, AReadingAgainAfterDeletesAndAPasteElsewhereLeavesNothingToUndo)
{
    StartPeers();
    (*b)("new");
    Commit(*b, Summary, 6, "B新");
    ASSERT_EQ(LiveOrder(), "第11条,第12条,第13条,第14条,第15条,B新");
    EXPECT_EQ((*a)("load"), "6");
    Commit(*a, Income, 6, "7");
    ASSERT_EQ(Amounts(16), "7/0");
    DeleteRow(*b, 2);
    ASSERT_EQ(LiveOrder(), "第11条,第13条,第14条,第15条,B新");
    DeleteRow(*a, 4);
    ASSERT_EQ(LiveOrder(), "第11条,第13条,第15条,B新");
    (*a)("pasteas 1 Q");
    EXPECT_EQ((*a)("told"), "nothing");
    const std::string after = "第11条,第13条,第15条,B新,Q";
    ASSERT_EQ(LiveOrder(), after);

    EXPECT_EQ((*b)("tick"), Outcome(SyncOutcome::Reloaded));
    ExpectNothingToUndo(*b, after);
    EXPECT_EQ(Amounts(16), "7/0");
    EXPECT_EQ(Stored(16, "摘要"), "B新");
}

// Entries 11-16. A puts 收入 500 on 第13条 and inserts at row 2; B, read
// again, puts 支出 9 on 第13条 and moves its row 6 up. A's tick reads its
// page again: A's steps are gone with it, so 第13条 keeps both changes.
TEST_F(SyncPeersUndoTest, AReadingAgainAfterAMoveElsewhereLeavesNothingToUndo)
{
    StartPeers({11, 12, 13, 14, 15, 16});
    Commit(*a, Income, 3, "500");
    InsertAt(*a, 2);
    EXPECT_EQ((*a)("told"), "nothing");
    ASSERT_EQ(LiveOrder(), "第11条,_,第12条,第13条,第14条,第15条,第16条");
    EXPECT_EQ((*b)("tick"), Outcome(SyncOutcome::Reloaded));
    Commit(*b, Spending, 4, "9");
    ASSERT_EQ(Amounts(14), "500/9");
    (*b)("select 6");
    (*b)("menu 帐目上移");
    EXPECT_EQ((*b)("told"), "nothing");
    const std::string after = "第11条,_,第12条,第13条,第15条,第14条,第16条";
    ASSERT_EQ(LiveOrder(), after);

    EXPECT_EQ((*a)("tick"), Outcome(SyncOutcome::Reloaded));
    ExpectNothingToUndo(*a, after);
    EXPECT_EQ(Amounts(14), "500/9");
}

// A refresh reads no page again: A's history stays. B's change to an entry
// one of A's steps would write (wherever A's later steps moved it) is never
// written over: that undo or redo is refused with a word each time it is
// tried, and costs no more than that step: it stays where it was, and so
// does the rest of the history. Steps whose entries B left alone go through.
TEST_F(SyncPeersUndoTest, AfterARefreshAnUndoOrRedoLeavesTheRefreshedEntryAlone)
{
    struct Case {
        const char* name;
        std::vector<std::string> onA; // before B's change
        int bRow;                     // where B puts 支出 9, after reading again
        std::vector<std::string> undoRedo;
        std::vector<std::string> told;
        const char* order;   // the book's live entries at the end
        const char* amounts; // 收入/支出 of the entry B changed
    };
    const Case cases[] = {
        {"the entry of A's change", {"type 6 3 500", "commit"}, 3, {"工具恢复", "工具恢复"},
         {"changed elsewhere", "changed elsewhere"}, "第11条,第12条,第13条,第14条,第15条", "500/9"},
        {"the entry of A's undone change", {"type 6 3 500", "commit", "menu 工具恢复"}, 3, {"工具重做", "工具重做"},
         {"changed elsewhere", "changed elsewhere"}, "第11条,第12条,第13条,第14条,第15条", "13/9"},
        {"the entry of A's change, shifted by A's insert", {"type 6 3 500", "commit", "open 3 2", "menu 帐目插入"}, 4,
         {"工具恢复", "工具恢复"}, {"changed elsewhere", "changed elsewhere"}, "第11条,_,第12条,第13条,第14条,第15条",
         "500/9"},
        {"an entry no step of A's touches", {"type 6 3 500", "commit", "open 3 5", "menu 帐目插入"}, 2,
         {"工具恢复", "工具恢复"}, {"nothing", "nothing"}, "第11条,第12条,第13条,第14条,第15条", "12/9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartPeers();
        for (const std::string& step : c.onA)
            (*a)(step);
        EXPECT_EQ((*a)("told"), "nothing");
        (*b)("tick");
        const std::string id = (*b)("row " + std::to_string(c.bRow)).substr(0, 2);
        Commit(*b, Spending, c.bRow, "9");
        const std::string history = (*a)("history");
        EXPECT_EQ((*a)("tick"), Outcome(SyncOutcome::Refreshed));
        EXPECT_EQ((*a)("history"), history);
        for (std::size_t i = 0; i < c.undoRedo.size(); ++i) {
            const std::string held = (*a)("history");
            (*a)("menu " + c.undoRedo[i]);
            EXPECT_EQ((*a)("told"), c.told[i]);
            EXPECT_EQ(Stored(std::stoi(id), "支出"), "9");
            if (c.told[i] != std::string("nothing")) {
                EXPECT_EQ((*a)("history"), held) << "a refused step stays, and the history with it";
            }
        }
        EXPECT_EQ(LiveOrder(), c.order);
        EXPECT_EQ(Amounts(std::stoi(id)), c.amounts);
        EXPECT_EQ((*a)("check"), "ok");
        EndPeers();
    }
}

} // namespace
