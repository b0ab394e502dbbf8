// Two computers on one book. The page state is global, so each computer is a
// process of its own: this test program started again as a peer that opens
// the book in a real main window (offscreen) and is stepped over a pipe, one
// command a line, answering one "PEER ..." line. The test reads the book
// itself after each step.
#include "SyncPeer.h"

#include "EntryCommandsFixture.h"

#include "pages/PageSync.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// ---------------------------------------------------------------------------
// The test: two peers on one book file.

class SyncPeersTest : public EntryCommandsTest {
protected:
    // Entries 11..15 (or the given ones) on page 0 of both peers.
    void StartPeers(std::initializer_list<int> ids = {11, 12, 13, 14, 15})
    {
        ReplaceDailyEntries(ids);
        a = std::make_unique<Peer>(book.path(), "A");
        b = std::make_unique<Peer>(book.path(), "B");
        ASSERT_TRUE(a->ready());
        ASSERT_TRUE(b->ready());
    }
    void TearDown() override
    {
        if (a)
            EXPECT_TRUE(a->Finish());
        if (b)
            EXPECT_TRUE(b->Finish());
        a.reset();
        b.reset();
        EntryCommandsTest::TearDown();
    }
    static std::string Stored(int id, const char* field) { return BookField("1", id, field); }
    static std::string Tick(Peer& peer) { return peer("tick"); }
    static std::string Outcome(SyncOutcome outcome) { return std::to_string(static_cast<int>(outcome)); }

    std::unique_ptr<Peer> a, b;
};

std::string Cell(int column, int row) { return std::to_string(column) + " " + std::to_string(row); }

TEST_F(SyncPeersTest, DifferentCellsOfOneEntryBothReachTheBookAndBothScreens)
{
    StartPeers();
    for (const bool sameSecond : {true, false}) {
        SCOPED_TRACE(sameSecond ? "in the same second" : "seconds apart");
        const std::string summary = sameSecond ? "甲改" : "甲再改";
        const std::string amount = sameSecond ? "50" : "60";
        (*a)("clock 2030-01-02 03:04:05");
        (*b)(sameSecond ? "clock 2030-01-02 03:04:05" : "clock 2030-01-02 03:04:09");
        (*a)("type " + Cell(Summary, 1) + " " + summary);
        EXPECT_EQ((*a)("commit"), "done");
        (*b)("type " + Cell(Spending, 1) + " " + amount);
        EXPECT_EQ((*b)("commit"), "done");
        EXPECT_EQ((*b)("told"), "nothing");
        EXPECT_EQ(Stored(11, "摘要"), summary);
        EXPECT_EQ(Stored(11, "支出"), amount);

        for (Peer* peer : {a.get(), b.get()}) {
            Tick(*peer);
            EXPECT_EQ((*peer)("row 1"), "11|0|" + summary + "|11|" + amount);
            EXPECT_EQ((*peer)("check"), "ok");
        }
    }
}

TEST_F(SyncPeersTest, SameCellInTheSameSecondTellsTheSecondWriter)
{
    StartPeers();
    (*a)("type " + Cell(Income, 2) + " 7000");
    (*b)("type " + Cell(Income, 2) + " 8000");
    EXPECT_EQ((*a)("commit"), "done");
    EXPECT_EQ((*b)("commit"), "kept");

    EXPECT_EQ((*b)("told"), "changed elsewhere");
    EXPECT_EQ(Stored(12, "收入"), "7000");
    EXPECT_EQ((*b)("row 2"), "12|0|第12条|7000|0");
    EXPECT_EQ((*b)("editor"), "062|typed|8000"); // offered again
    EXPECT_EQ((*b)("check"), "ok");
    EXPECT_EQ(Tick(*a), Outcome(SyncOutcome::Unchanged));
    EXPECT_EQ((*a)("row 2"), "12|0|第12条|7000|0");

    // Committed again (a click on another cell), now over what B was shown,
    // the offered text is stored; A's screen follows at its next tick.
    EXPECT_EQ((*b)("open " + Cell(Summary, 3)), "033|clean|第13条");
    EXPECT_EQ(Stored(12, "收入"), "8000");
    EXPECT_EQ(Tick(*a), Outcome(SyncOutcome::Refreshed));
    EXPECT_EQ((*a)("row 2"), "12|0|第12条|8000|0");
    EXPECT_EQ((*a)("check"), "ok");
}

TEST_F(SyncPeersTest, DeleteMoveAndInsertElsewhereNeitherResurrectNorMisplaceNorDropTypedText)
{
    StartPeers();
    // Deleted on A, edited on B: refused, and B's page drops the entry.
    (*a)("select 2");
    (*a)("menu 帐目删除");
    EXPECT_EQ(Stored(12, "状态"), "200");
    (*b)("type " + Cell(Income, 2) + " 99");
    EXPECT_EQ((*b)("commit"), "done");
    EXPECT_EQ((*b)("told"), "deleted elsewhere");
    EXPECT_EQ(Stored(12, "状态"), "200");
    EXPECT_EQ(Stored(12, "收入"), "12");
    EXPECT_EQ((*b)("count"), "4");
    EXPECT_EQ((*b)("row 2"), "13|0|第13条|13|0");
    EXPECT_EQ((*b)("editor"), "closed");
    EXPECT_EQ((*b)("check"), "ok");

    // Moved on A while B's editor is open on the entry: B's commit lands nowhere.
    (*b)("type " + Cell(Summary, 2) + " 乙改");
    (*a)("open " + Cell(Summary, 2));
    (*a)("menu 帐目下移");
    EXPECT_EQ(Stored(13, "摘要"), "第14条");
    EXPECT_EQ(Stored(14, "摘要"), "第13条");
    EXPECT_EQ((*b)("commit"), "kept");
    EXPECT_EQ((*b)("told"), "changed elsewhere");
    EXPECT_EQ(Stored(13, "摘要"), "第14条");
    EXPECT_EQ(Stored(14, "摘要"), "第13条");
    EXPECT_EQ((*b)("row 2"), "13|0|第14条|14|0");
    EXPECT_EQ((*b)("editor"), "032|typed|乙改");

    // Inserted on A while B holds typed text: the sync waits, the text stays.
    (*b)("syncswitch");
    (*a)("open " + Cell(Summary, 1));
    (*a)("menu 帐目插入");
    EXPECT_EQ((*a)("count"), "5");
    // No reload drops the text; the rows around it are refreshed.
    EXPECT_EQ(Tick(*b), Outcome(SyncOutcome::Refreshed));
    EXPECT_EQ((*b)("count"), "4");
    EXPECT_EQ((*b)("row 2"), "13|0|第14条|14|0");
    EXPECT_EQ((*b)("editor"), "032|typed|乙改");
    // Its commit finds the row's contents moved on by the insert: refused.
    EXPECT_EQ((*b)("commit"), "kept");
    EXPECT_EQ(Stored(13, "摘要"), "第11条");
    EXPECT_EQ((*b)("editor"), "032|typed|乙改");
    EXPECT_EQ(Stored(12, "状态"), "200");
}

TEST_F(SyncPeersTest, ReloadAfterADeleteElsewhereKeepsEveryEntryReachable)
{
    StartPeers({11, 12, 13, 14});
    (*b)("syncswitch");
    (*b)("scroll 3");
    (*a)("select 1");
    (*a)("menu 帐目删除");
    EXPECT_EQ(Tick(*b), Outcome(SyncOutcome::Reloaded));
    EXPECT_EQ((*b)("count"), "3");
    EXPECT_EQ((*b)("check"), "ok");
    EXPECT_EQ((*b)("editor"), "closed");
    // The editor shows the entry its commit changes.
    EXPECT_EQ((*b)("type " + Cell(Summary, 1) + " 乙"), "031|typed|乙");
    EXPECT_EQ((*b)("row 1"), "12|0|第12条|12|0");
    EXPECT_EQ((*b)("commit"), "done");
    EXPECT_EQ(Stored(12, "摘要"), "乙");
    EXPECT_EQ(Stored(13, "摘要"), "第13条");
}

TEST_F(SyncPeersTest, RefreshAndReloadRedrawTheTotalsAndTheCount)
{
    StartPeers();
    (*b)("syncswitch");
    (*a)("type " + Cell(Income, 3) + " 1300");
    EXPECT_EQ((*a)("commit"), "done");
    EXPECT_EQ(Tick(*b), Outcome(SyncOutcome::Refreshed));
    EXPECT_EQ((*b)("row 3"), "13|0|第13条|1300|0");
    EXPECT_EQ((*b)("check"), "ok");

    (*a)("open " + Cell(Summary, 5));
    (*a)("menu 帐目插入");
    EXPECT_EQ(Tick(*b), Outcome(SyncOutcome::Reloaded));
    EXPECT_EQ((*b)("count"), "6");
    EXPECT_EQ((*b)("check"), "ok");
}

} // namespace
