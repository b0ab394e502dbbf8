// Two computers on one book while one of them adds entries: a new entry, a
// paste, an Excel import or a customer copy. Each computer is a process of
// its own (see SyncPeer.h); the test reads the book after each step and
// judges it by the order of the book's live entries, which is the order
// every page without a sort shows.
#include "TwoPeersFixture.h"

#include "core/storage/BookDatabase.h"
#include "core/storage/Recordset.h"
#include "pages/PageSync.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Cell(int column, int row) { return std::to_string(column) + " " + std::to_string(row); }

class SyncPeersAddedTest : public TwoPeersTest {
protected:
    static int LiveCount()
    {
        Recordset rs = TheBookDatabase().OpenRecordset("select count(*) as n from 1 where 状态<200");
        return static_cast<int>(rs.Field("n").ToInteger());
    }
    static std::string Outcome(SyncOutcome outcome) { return std::to_string(static_cast<int>(outcome)); }
    void InsertAt(Peer& peer, int row)
    {
        peer("open " + Cell(Summary, row));
        peer("menu 帐目插入");
    }
};

// B adds entries after the last one of A's page; A's page, read before (or
// kept by a tick with the sync switch up), inserts at row 2. The insert
// would carry the page's last entry past the entries B added: it is refused
// with a plain message, the book stays as B left it and A's page is read
// again; the insert made then puts the blank entry at row 2 and keeps every
// other entry in its order, B's included.
TEST_F(SyncPeersAddedTest, AnInsertFromAPageThatHasNotSeenEntriesAddedElsewhereKeepsThemAfterItsLastEntry)
{
    struct Case {
        const char* name;
        std::vector<std::string> onB;
        const char* added; // B's entries, in the book's order
    };
    const std::vector<Case> cases = {
        {"a paste", {"pasteas 5 Q_1 Q_2"}, "Q_1,Q_2"},
        {"a new entry", {"new", "type " + Cell(Summary, 6) + " 乙新", "commit"}, "乙新"},
        {"an Excel import", {"import 4 5"}, "第14条,第15条"},
        {"a customer copy", {"customercopy 1 甲副本"}, "第11条,第13条,第15条"},
    };
    for (const bool ticked : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (ticked ? ", A ticked with the switch up" : ", A not read again"));
            StartPeers();
            // (The customers stay in the book between the cases: each copy takes a name of its own.)
            for (const std::string& step : c.onB)
                (*b)(step + (step.rfind("customercopy", 0) == 0 ? std::string(ticked ? "二" : "一") : ""));
            const std::string afterB = LiveOrder();
            ASSERT_EQ(afterB, std::string("第11条,第12条,第13条,第14条,第15条,") + c.added);
            if (ticked) // the entries added after its rows stay away from the page
                EXPECT_NE((*a)("tick"), Outcome(SyncOutcome::Reloaded));
            EXPECT_EQ((*a)("count"), "5");

            InsertAt(*a, 2);
            EXPECT_EQ((*a)("told"), "added elsewhere");
            EXPECT_EQ(LiveOrder(), afterB);
            EXPECT_EQ((*a)("count"), std::to_string(LiveCount()));
            EXPECT_EQ((*a)("check"), "ok");

            InsertAt(*a, 2);
            EXPECT_EQ((*a)("told"), "nothing");
            EXPECT_EQ(LiveOrder(), std::string("第11条,_,第12条,第13条,第14条,第15条,") + c.added);
            EndPeers();
        }
    }
}

// A inserts at row 2; B, read again, adds 乙新 after the last entry and
// moves row 4 down; A's tick reads its page again, which empties its undo
// history. A's undo has nothing to take back and leaves B's entry in its own
// row, so B's next edit of it is stored.
TEST_F(SyncPeersAddedTest, AfterAReadingAgainAnUndoLeavesAnEntryAddedElsewhereInItsOwnRow)
{
    StartPeers();
    InsertAt(*a, 2);
    ASSERT_EQ(LiveOrder(), "第11条,_,第12条,第13条,第14条,第15条");
    EXPECT_EQ((*b)("tick"), Outcome(SyncOutcome::Reloaded));
    (*b)("new");
    (*b)("type " + Cell(Summary, 7) + " 乙新");
    EXPECT_EQ((*b)("commit"), "done");
    (*b)("select 4");
    (*b)("menu 帐目下移");
    EXPECT_EQ((*b)("told"), "nothing");
    ASSERT_EQ(LiveOrder(), "第11条,_,第12条,第14条,第13条,第15条,乙新");
    const std::string bId = (*b)("row 7").substr(0, 2);

    EXPECT_EQ((*a)("tick"), Outcome(SyncOutcome::Reloaded));
    EXPECT_EQ((*a)("history"), "0,0");
    (*a)("menu 工具恢复");
    EXPECT_EQ((*a)("told"), "当前没有可撤消的，");
    EXPECT_EQ(LiveOrder(), "第11条,_,第12条,第14条,第13条,第15条,乙新");
    EXPECT_EQ(Stored(std::stoi(bId), "摘要"), "乙新");
    EXPECT_EQ((*a)("check"), "ok");

    (*b)("type " + Cell(Summary, 7) + " 乙新改");
    EXPECT_EQ((*b)("commit"), "done");
    EXPECT_EQ((*b)("told"), "nothing");
    EXPECT_EQ(Stored(std::stoi(bId), "摘要"), "乙新改");
    EXPECT_EQ(LiveOrder(), "第11条,_,第12条,第14条,第13条,第15条,乙新改");
}

// A inserts at row 2 and undoes it; B, read again, adds 乙新 and moves row 4
// down; A's tick reads its page again, which empties its undo history. A's
// redo has nothing to apply again and leaves B's entry in its own row.
TEST_F(SyncPeersAddedTest, AfterAReadingAgainARedoLeavesAnEntryAddedElsewhereInItsOwnRow)
{
    StartPeers();
    InsertAt(*a, 2);
    (*a)("menu 工具恢复");
    ASSERT_EQ(LiveOrder(), "第11条,第12条,第13条,第14条,第15条");
    EXPECT_EQ((*b)("tick"), Outcome(SyncOutcome::Reloaded));
    (*b)("new");
    (*b)("type " + Cell(Summary, 6) + " 乙新");
    EXPECT_EQ((*b)("commit"), "done");
    (*b)("select 4");
    (*b)("menu 帐目下移");
    ASSERT_EQ(LiveOrder(), "第11条,第12条,第13条,第15条,第14条,乙新");
    const std::string bId = (*b)("row 6").substr(0, 2);

    EXPECT_EQ((*a)("tick"), Outcome(SyncOutcome::Reloaded));
    EXPECT_EQ((*a)("history"), "0,0");
    (*a)("menu 工具重做");
    EXPECT_EQ((*a)("told"), "当前没有可重做的，");
    EXPECT_EQ(LiveOrder(), "第11条,第12条,第13条,第15条,第14条,乙新");
    EXPECT_EQ(Stored(std::stoi(bId), "摘要"), "乙新");
    EXPECT_EQ((*a)("check"), "ok");

    (*b)("type " + Cell(Summary, 6) + " 乙新改");
    EXPECT_EQ((*b)("commit"), "done");
    EXPECT_EQ((*b)("told"), "nothing");
    EXPECT_EQ(Stored(std::stoi(bId), "摘要"), "乙新改");
}

// A adds entries (a paste of ten, or an Excel import) and then moves rows
// among them more often than the book's record of moves reaches back; B's
// page, read before all of it, can no longer learn which rows moved. B's
// insert at row 1 would carry 第14条 past A's entries: it is refused, and
// made again on the page read anew it keeps 第14条 before them.
TEST_F(SyncPeersAddedTest, AnInsertFromAPageFarBehindEntriesAddedAndMovedElsewhereIsRefused)
{
    struct Case {
        const char* name;
        std::string add;
        const char* added;
    };
    const std::vector<Case> cases = {
        {"a paste", "pasteas 4 P0 P1 P2 P3 P4 P5 P6 P7 P8 P9", "P0,P1,P2,P3,P4,P5,P6,P7,P8,P9"},
        {"an Excel import", "import 1 4", "第11条,第12条,第13条,第14条"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartPeers({11, 12, 13, 14});
        (*a)(c.add);
        ASSERT_EQ(LiveOrder(), std::string("第11条,第12条,第13条,第14条,") + c.added);
        // 110 moves: row 5 and row 6 exchange their entries, an even number of times.
        (*a)("repeat 110 do down 5");
        EXPECT_EQ(LiveOrder(), std::string("第11条,第12条,第13条,第14条,") + c.added);
        const std::string afterA = LiveOrder();

        InsertAt(*b, 1);
        EXPECT_EQ((*b)("told"), "added elsewhere");
        EXPECT_EQ(LiveOrder(), afterA);
        EXPECT_EQ((*b)("page"), (*a)("page"));

        InsertAt(*b, 1);
        EXPECT_EQ((*b)("told"), "nothing");
        EXPECT_EQ(LiveOrder(), std::string("_,第11条,第12条,第13条,第14条,") + c.added);
        EndPeers();
    }
}

} // namespace
