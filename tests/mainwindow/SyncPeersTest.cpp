// Two computers on one book. The page state is global, so each computer is a
// process of its own: this test program started again as a peer that opens
// the book in a real main window (offscreen) and is stepped over a pipe, one
// command a line, answering one "PEER ..." line. The test reads the book
// itself after each step.
#include "TwoPeersFixture.h"

#include "support/BookTexts.h"
#include "support/TopLevelClick.h"

#include "controls/Command.h"
#include "core/MessageBoxes.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/Recordset.h"
#include "core/storage/Transaction.h"
#include "mainwindow/Form1.h"
#include "pages/CustomerPage.h"
#include "pages/PageState.h"
#include "pages/PageSync.h"
#include "pages/RowWrite.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// ---------------------------------------------------------------------------
// The test: two peers on one book file.

class SyncPeersTest : public TwoPeersTest {
protected:
    // 状态 of the book's row holding this 摘要, wherever inserts moved it.
    static std::string StatusOf(const std::string& summary)
    {
        Recordset rows = TheBookDatabase().OpenRecordset("select 状态 from 1 where 摘要=?", {FieldValue(summary)});
        return rows.Eof() ? "<none>" : rows.Text("状态");
    }
    static std::string Tick(Peer& peer) { return peer("tick"); }
    static std::string Outcome(SyncOutcome outcome) { return std::to_string(static_cast<int>(outcome)); }
};

// Long enough for the sync timer to fire at least once, even on a busy machine.
constexpr int SyncTickDeadlineMs = PageSyncTimer::IntervalMs * 10;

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

    EXPECT_EQ((*b)("told"), "changed elsewhere, the book holds: 7000");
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
    EXPECT_EQ((*b)("told"), "deleted elsewhere, typed text shown: 99");
    EXPECT_EQ(Stored(12, "状态"), "200");
    EXPECT_EQ(Stored(12, "收入"), "12");
    EXPECT_EQ((*b)("count"), "4");
    EXPECT_EQ((*b)("row 2"), "13|0|第13条|13|0");
    EXPECT_EQ((*b)("editor"), "closed");
    EXPECT_EQ((*b)("check"), "ok");

    // Moved on A while B's editor is open on the entry: B's commit lands
    // nowhere. The move passed through the entry's row: nothing but its
    // contents, which a copy may share, would tell where it is now, so the
    // message shows the text and the editor closes.
    (*b)("type " + Cell(Summary, 2) + " 乙改");
    (*a)("open " + Cell(Summary, 2));
    (*a)("menu 帐目下移");
    EXPECT_EQ(Stored(13, "摘要"), "第14条");
    EXPECT_EQ(Stored(14, "摘要"), "第13条");
    EXPECT_EQ((*b)("commit"), "done");
    EXPECT_EQ((*b)("told"), "moved elsewhere, typed text shown: 乙改");
    EXPECT_EQ(Stored(13, "摘要"), "第14条");
    EXPECT_EQ(Stored(14, "摘要"), "第13条");
    // B reads the page again.
    EXPECT_EQ((*b)("row 2"), "13|0|第14条|14|0");
    EXPECT_EQ((*b)("row 3"), "14|0|第13条|13|0");
    EXPECT_EQ((*b)("editor"), "closed");
    // B types it again on the entry, now row 3.
    EXPECT_EQ((*b)("type " + Cell(Summary, 3) + " 乙改"), "033|typed|乙改");

    // Inserted on A while B holds typed text: the sync waits, the text stays.
    (*b)("syncswitch");
    (*a)("open " + Cell(Summary, 1));
    (*a)("menu 帐目插入");
    EXPECT_EQ((*a)("count"), "5");
    // No reload drops the text, and no row is taken in while the rows stand
    // for other entries.
    EXPECT_EQ(Tick(*b), Outcome(SyncOutcome::Unchanged));
    EXPECT_EQ((*b)("count"), "4");
    EXPECT_EQ((*b)("editor"), "033|typed|乙改");
    // Its commit finds the entries moved on by the insert: refused, the page
    // read again and the text shown in the message, on no entry.
    EXPECT_EQ((*b)("commit"), "done");
    EXPECT_EQ((*b)("told"), "moved elsewhere, typed text shown: 乙改");
    EXPECT_EQ(Stored(13, "摘要"), "第11条");
    EXPECT_EQ(Stored(15, "摘要"), "第13条");
    EXPECT_EQ((*b)("count"), "5");
    EXPECT_EQ((*b)("editor"), "closed");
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

// A page read again, or loaded through a filter, draws the totals another
// computer changed; a load leaves the bar on a page of four entries, scrolled
// to its last three, and the first entry stays one scroll up.
TEST_F(SyncPeersTest, APageReadAgainDrawsTheTotalsAndKeepsEveryEntryReachable)
{
    StartPeers({11, 12, 13, 14});
    (*a)("type " + Cell(Income, 3) + " 1300");
    EXPECT_EQ((*a)("commit"), "done");
    EXPECT_EQ((*b)("load"), "4");
    EXPECT_EQ((*b)("check"), "ok");

    (*a)("type " + Cell(Income, 2) + " 1200");
    EXPECT_EQ((*a)("commit"), "done");
    EXPECT_EQ((*b)("filter 全部的帐目"), "4");
    EXPECT_EQ((*b)("check"), "ok");
}

// Every row of the daily table as the test reads it from the book.
std::vector<std::string> DailyRows() { return EntryCommandsTest::BookRows("1"); }

// After A moved entries through rows 1 and 2 (an insert at row 1, or row 1
// moved down), B's page, read before, pairs those rows with other entries.
// Whatever B then writes through row 2 from that page is refused whole: B is
// told the entry moved, the book keeps what A left, and B's page is read again.
TEST_F(SyncPeersTest, WritesFromAPageReadBeforeTheirEntriesMovedElsewhereAreRefusedWhole)
{
    struct Case {
        const char* name;
        std::vector<std::string> onB; // B's steps; the last one writes
        const char* told = "moved elsewhere";
    };
    // A typed text goes on no entry: the message shows it.
    const std::vector<Case> cases = {
        {"a typed amount", {"type " + Cell(Income, 2) + " 500", "commit"}, "moved elsewhere, typed text shown: 500"},
        {"a reference-free text", {"type " + Cell(Summary, 2) + " 乙改", "commit"},
         "moved elsewhere, typed text shown: 乙改"},
        {"a delete", {"select 2", "menu 帐目删除"}},
        {"a void", {"select 2", "menu 帐目注销"}},
        {"a protection", {"select 2", "menu 帐目保护"}},
        {"a status mark", {"mark 2"}},
        {"a move", {"select 2", "menu 帐目下移"}},
        {"an insert", {"open " + Cell(Summary, 2), "menu 帐目插入"}},
    };
    for (const char* move : {"insert", "move"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(move) + " on A, then " + c.name + " on B");
            StartPeers();
            if (std::string(move) == "insert") {
                (*a)("open " + Cell(Summary, 1));
                (*a)("menu 帐目插入");
            } else {
                (*a)("select 1");
                (*a)("menu 帐目下移");
            }
            const std::vector<std::string> afterA = DailyRows();
            for (const std::string& step : c.onB)
                (*b)(step);
            EXPECT_EQ((*b)("told"), c.told);
            EXPECT_EQ(DailyRows(), afterA);
            // B shows the book as it is now.
            EXPECT_EQ((*b)("count"), (*a)("count"));
            for (int row = 1; row <= 6; ++row)
                EXPECT_EQ((*b)("row " + std::to_string(row)), (*a)("row " + std::to_string(row)));
            EXPECT_EQ((*b)("check"), "ok");
            EndPeers();
        }
    }
}

// B moved contents through some rows; A's page, read before, writes every
// other row on, and is refused only where its own entry moved (an insert
// touches its row and every row below it, a move its two rows).
TEST_F(SyncPeersTest, AfterAMoveElsewhereOnlyWritesThroughTheMovedRowsAreRefused)
{
    struct Case {
        const char* name;
        std::vector<std::string> onB; // moves contents through rows
        std::vector<std::string> onA; // the last step writes
        bool refused;
    };
    const std::vector<std::string> insertAt4 = {"open " + Cell(Summary, 4), "menu 帐目插入"};
    const std::vector<std::string> row2Down = {"select 2", "menu 帐目下移"};
    const std::vector<Case> cases = {
        {"insert at 4, amount on row 1", insertAt4, {"type " + Cell(Income, 1) + " 500", "commit"}, false},
        {"insert at 4, text on row 3", insertAt4, {"type " + Cell(Summary, 3) + " 丙改", "commit"}, false},
        {"insert at 4, text on row 4", insertAt4, {"type " + Cell(Summary, 4) + " 丁改", "commit"}, true},
        {"insert at 4, void of row 5", insertAt4, {"select 5", "menu 帐目注销"}, true},
        {"insert at 4, insert at 2", insertAt4, {"open " + Cell(Summary, 2), "menu 帐目插入"}, true},
        {"insert at 4, move of row 2 up", insertAt4, {"select 2", "menu 帐目上移"}, false},
        {"move of row 2 down, text on row 1", row2Down, {"type " + Cell(Summary, 1) + " 甲改", "commit"}, false},
        {"move of row 2 down, amount on row 3", row2Down, {"type " + Cell(Income, 3) + " 500", "commit"}, true},
        {"move of row 2 down, delete of rows 4 and 5", row2Down, {"select 4", "select 5", "menu 帐目删除"}, false},
        {"move of row 2 down, status mark of row 4", row2Down, {"mark 4"}, false},
        {"move of row 2 down, move of row 4 down", row2Down, {"select 4", "menu 帐目下移"}, false},
        {"move of row 2 down, move of row 4 up", row2Down, {"select 4", "menu 帐目上移"}, true},
        {"move of row 2 down, insert at 5", row2Down, {"open " + Cell(Summary, 5), "menu 帐目插入"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartPeers();
        for (const std::string& step : c.onB)
            (*b)(step);
        const std::vector<std::string> afterB = DailyRows();
        for (const std::string& step : c.onA)
            (*a)(step);
        if (c.refused) {
            // A typed text goes on no entry: the message shows it.
            const std::string typed = c.onA.back() == "commit" ? c.onA.front().substr(c.onA.front().rfind(' ') + 1) : "";
            EXPECT_EQ((*a)("told"), typed.empty() ? "moved elsewhere" : "moved elsewhere, typed text shown: " + typed);
            EXPECT_EQ(DailyRows(), afterB);
            // A's page was read again: it shows the book as B left it.
            EXPECT_EQ((*a)("page"), (*b)("page"));
            EXPECT_EQ((*a)("check"), "ok");
        } else {
            EXPECT_EQ((*a)("told"), "nothing");
            EXPECT_NE(DailyRows(), afterB);
        }
        EndPeers();
    }
}

// A's commit on a row B's insert did not touch is stored. Its undo would
// leave A's page showing the entries B's insert moved in rows that hold
// others now: it is refused and the page read again in the book's order,
// which empties the history, as every load of the page does.
TEST_F(SyncPeersTest, AnInsertElsewhereBelowKeepsTheRowsAboveWritableAndAnUndoReadsThePageAgain)
{
    StartPeers();
    (*b)("open " + Cell(Summary, 4));
    (*b)("menu 帐目插入");
    EXPECT_EQ((*a)("type " + Cell(Summary, 1) + " 甲改"), "031|typed|甲改");
    EXPECT_EQ((*a)("commit"), "done");
    EXPECT_EQ((*a)("told"), "nothing");
    EXPECT_EQ(Stored(11, "摘要"), "甲改");
    EXPECT_EQ((*a)("history"), "1,0");
    (*a)("menu 工具恢复");
    EXPECT_EQ((*a)("told"), "added elsewhere");
    EXPECT_EQ(Stored(11, "摘要"), "甲改");
    EXPECT_EQ((*a)("count"), "6");
    EXPECT_EQ((*a)("history"), "0,0");
    (*a)("menu 工具重做");
    EXPECT_EQ((*a)("told"), "当前没有可重做的，");
    EXPECT_EQ((*a)("check"), "ok");

    // A sync tick that reads the page again after an insert elsewhere
    // empties the history too.
    (*a)("type " + Cell(Summary, 5) + " 戊改");
    EXPECT_EQ((*a)("commit"), "done");
    EXPECT_EQ(Tick(*b), Outcome(SyncOutcome::Refreshed));
    (*b)("open " + Cell(Summary, 5));
    (*b)("menu 帐目插入");
    EXPECT_EQ(Tick(*a), Outcome(SyncOutcome::Reloaded));
    EXPECT_EQ((*a)("history"), "0,0");
}

// An entry A's undo step names took in B's change with the reading again:
// the reading emptied A's history, so the undo has nothing to write over it.
TEST_F(SyncPeersTest, UndoAfterAReadingAgainLeavesAnotherComputersChangeAlone)
{
    StartPeers();
    (*a)("type " + Cell(Summary, 2) + " 乙改");
    EXPECT_EQ((*a)("commit"), "done");
    EXPECT_EQ(Tick(*b), Outcome(SyncOutcome::Refreshed));
    (*b)("type " + Cell(Summary, 2) + " 乙再改");
    EXPECT_EQ((*b)("commit"), "done");
    (*b)("open " + Cell(Summary, 4));
    (*b)("menu 帐目插入");
    EXPECT_EQ(Tick(*a), Outcome(SyncOutcome::Reloaded));
    EXPECT_EQ((*a)("row 2"), "12|0|乙再改|12|0");
    EXPECT_EQ((*a)("history"), "0,0");
    (*a)("menu 工具恢复");
    EXPECT_EQ((*a)("told"), "当前没有可撤消的，");
    EXPECT_EQ(Stored(12, "摘要"), "乙再改");
}

// On a page too short for a scroll bar, the text offered again on its last
// row (its column renamed elsewhere, its entry found by its row ID) leaves
// every row in view (nothing could scroll them back).
TEST_F(SyncPeersTest, ATextOfferedAgainOnTheLastRowOfAShortPageLeavesItUnscrolled)
{
    StartPeers({11, 12, 13, 14});
    EXPECT_EQ((*a)("do column rename 支出 付出").substr(0, 4), "done");
    (*b)("type " + Cell(Summary, 4) + " 丁改");
    EXPECT_EQ((*b)("commit"), "kept");
    EXPECT_EQ((*b)("told"), "columns changed elsewhere");
    EXPECT_EQ((*b)("editor"), "034|typed|丁改");
    EXPECT_EQ((*b)("check"), "ok");
}

// B's text was typed for 第13条, its row 3; A's insert moved it to row 4
// and 第12条 into its row. Nothing but the contents would tell which row
// holds 第13条 now: the text goes on no entry, and the message shows it.
TEST_F(SyncPeersTest, ARefusedTypedTextWhoseRowAnInsertElsewhereMovedGoesOnNoEntry)
{
    StartPeers();
    (*a)("open " + Cell(Summary, 1));
    (*a)("menu 帐目插入");
    (*b)("type " + Cell(Income, 3) + " 500");
    EXPECT_EQ((*b)("commit"), "done");
    EXPECT_EQ((*b)("told"), "moved elsewhere, typed text shown: 500");
    EXPECT_EQ((*b)("row 4"), "14|0|第13条|13|0");
    EXPECT_EQ((*b)("editor"), "closed");
    EXPECT_EQ(Stored(13, "收入"), "12");
    EXPECT_EQ(Stored(14, "收入"), "13");
}

// B's acknowledged amount stays with its entry when A then inserts from a
// page that does not show it yet: A's insert is refused, not carried out
// with the amount moving into the entry above.
TEST_F(SyncPeersTest, AnInsertFromAStalePageNeverCarriesAnotherComputersChangeIntoAnotherEntry)
{
    StartPeers();
    (*b)("type " + Cell(Income, 3) + " 500");
    EXPECT_EQ((*b)("commit"), "done");
    const std::vector<std::string> afterB = DailyRows();
    (*a)("open " + Cell(Summary, 1));
    (*a)("menu 帐目插入");
    EXPECT_EQ((*a)("told"), "changed elsewhere");
    EXPECT_EQ(DailyRows(), afterB);
    EXPECT_EQ((*a)("row 3"), "13|0|第13条|500|0");
}

TEST_F(SyncPeersTest, UndoLeavesAnotherComputersWorkAlone)
{
    for (const bool synced : {false, true}) {
        SCOPED_TRACE(synced ? "A's page shows B's change" : "A's page does not show it yet");
        // A inserts; B types into the new entry; A's undo would delete it.
        StartPeers();
        (*a)("open " + Cell(Summary, 1));
        (*a)("menu 帐目插入");
        EXPECT_EQ(Tick(*b), Outcome(SyncOutcome::Reloaded));
        (*b)("type " + Cell(Summary, 1) + " 乙的新帐");
        EXPECT_EQ((*b)("commit"), "done");
        if (synced) {
            EXPECT_EQ(Tick(*a), Outcome(SyncOutcome::Refreshed));
        }
        (*a)("told");
        (*a)("menu 工具恢复");
        EXPECT_EQ((*a)("told"), "changed elsewhere");
        EXPECT_EQ(Stored(11, "摘要"), "乙的新帐");
        EXPECT_EQ(Stored(11, "状态"), "0");
        EXPECT_EQ((*a)("row 1"), "11|0|乙的新帐|0|0");
        EndPeers();

        // A changes 摘要 of 乙; B its 支出; A's undo would put 支出 back.
        StartPeers();
        (*a)("type " + Cell(Summary, 2) + " 乙改");
        EXPECT_EQ((*a)("commit"), "done");
        (*b)("type " + Cell(Spending, 2) + " 99");
        EXPECT_EQ((*b)("commit"), "done");
        if (synced) {
            EXPECT_EQ(Tick(*a), Outcome(SyncOutcome::Refreshed));
        }
        (*a)("menu 工具恢复");
        EXPECT_EQ(Stored(12, "支出"), "99");
        if (synced) {
            EXPECT_EQ((*a)("told"), "changed elsewhere");
            EXPECT_EQ(Stored(12, "摘要"), "乙改");
        } else {
            // A's undo takes back only what A changed.
            EXPECT_EQ((*a)("told"), "nothing");
            EXPECT_EQ(Stored(12, "摘要"), "第12条");
        }
        EndPeers();
    }
}

// A refusal's box is up for as long as its user reads it, and meanwhile
// another computer inserts an entry above: the entry of the refused row has
// moved one row down. The page must not take what that row holds now (the
// entry above it, which the page shows on the row above already).
TEST_F(SyncPeersTest, ARowReadAfterARefusalNeverShowsAnEntryThatMovedInMeanwhile)
{
    StartPeers();
    (*b)("type " + Cell(Income, 3) + " 8000");
    ASSERT_EQ((*b)("commit"), "done");
    (*a)("inbox answer");
    std::string reply = (*a)("do delete 3");
    while (reply.rfind("box ", 0) == 0 && reply != std::string("box ") + "这条帐目刚在另一台电脑上被修改过，你的修改没有保存。")
        reply = (*a)("close");
    ASSERT_EQ(reply, std::string("box ") + "这条帐目刚在另一台电脑上被修改过，你的修改没有保存。");
    (*b)("open " + Cell(Summary, 2));
    ASSERT_EQ((*b)("do insert 2"), "ran#nothing#2,0"); // the commit and the insert
    reply = (*a)("close");
    (*a)("inbox none");
    EXPECT_EQ(StatusOf("第13条"), "0");
    EXPECT_EQ(LiveOrder(), "第11条,_,第12条,第13条,第14条,第15条");
    // The page read again, in the book's order.
    EXPECT_EQ(ShownRows(*a), "11 第11条,12 _,13 第12条,14 第13条,15 第14条,16 第15条") << reply;
    EXPECT_EQ((*a)("check"), "ok");
}

TEST_F(SyncPeersTest, TheSecondDeleteOfOneEntryIsToldItIsGone)
{
    StartPeers();
    (*a)("select 2");
    (*a)("menu 帐目删除");
    (*b)("select 2");
    (*b)("menu 帐目删除");
    EXPECT_EQ((*b)("told"), "deleted elsewhere");
    EXPECT_EQ(Stored(12, "状态"), "200");
    EXPECT_EQ((*b)("count"), "4");
    EXPECT_EQ((*b)("row 2"), "13|0|第13条|13|0");
    EXPECT_EQ((*b)("check"), "ok");
}

// An editor opened on a row before another computer changed it follows the
// refresh while untouched, so what is typed next goes onto the book's text.
TEST_F(SyncPeersTest, AnUntouchedEditorFollowsTheRefreshOfItsRow)
{
    StartPeers();
    EXPECT_EQ((*a)("open " + Cell(Summary, 2)), "032|clean|第12条");
    (*b)("type " + Cell(Summary, 2) + " B改");
    EXPECT_EQ((*b)("commit"), "done");
    EXPECT_EQ(Tick(*a), Outcome(SyncOutcome::Refreshed));
    EXPECT_EQ((*a)("editor"), "032|clean|B改");
    EXPECT_EQ((*a)("append 已付"), "032|typed|B改已付");
    EXPECT_EQ((*a)("commit"), "done");
    EXPECT_EQ(Stored(12, "摘要"), "B改已付");
    EXPECT_EQ((*a)("told"), "nothing");
}

// A commit that leaves the editor on its cell (a command commits first) is
// what the editor stands over from then on: typing on and committing again
// is no change made elsewhere.
TEST_F(SyncPeersTest, TypingOnAfterACommitInTheSameEditorIsStored)
{
    StartPeers();
    (*a)("type " + Cell(Spending, 2) + " 50");
    EXPECT_EQ((*a)("commit"), "done");
    EXPECT_EQ((*a)("append 0"), "072|typed|500");
    EXPECT_EQ((*a)("commit"), "done");
    EXPECT_EQ((*a)("told"), "nothing");
    EXPECT_EQ(Stored(12, "支出"), "500");
}

// 丁 is protected; A deletes 乙 and 丁, so a box comes up before the delete
// writes, and the sync timer fires inside it (or the page is read again)
// after B moved or deleted entries. A deletes 乙 or, when 乙's row no longer
// holds it, nothing: never the entry that stands at 乙's row number later.
TEST_F(SyncPeersTest, ADeleteWhoseBoxOutlastsASyncTickDeletesOnlyWhatItPicked)
{
    struct Case {
        const char* name;
        bool switchDown;
        std::vector<std::string> onB;
        const char* inBox;
        const char* secondStatus; // 乙's 状态 afterwards
        const char* told;
    };
    const std::vector<Case> cases = {
        {"B inserts at row 1, a tick in the box", false, {"open " + Cell(Summary, 1), "menu 帐目插入"}, "tick", "0",
         "有些帐目被保护了，所以这些帐目没有被删除。|moved elsewhere"},
        {"B deletes 甲, the sync switch down, a tick in the box", true, {"select 1", "menu 帐目删除"}, "tick", "200",
         "有些帐目被保护了，所以这些帐目没有被删除。"},
        {"B inserts at row 1, the page read again in the box", false, {"open " + Cell(Summary, 1), "menu 帐目插入"},
         "reload", "0", "有些帐目被保护了，所以这些帐目没有被删除。|changed elsewhere"},
        {"B deletes 甲, the page read again in the box", false, {"select 1", "menu 帐目删除"}, "reload", "200",
         "有些帐目被保护了，所以这些帐目没有被删除。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartPeers({11, 12, 13, 14, 15}, {0, 0, 0, EntryStatus::ProtectedStaff, 0});
        if (c.switchDown) {
            EXPECT_EQ((*a)("syncswitch"), "down");
        }
        for (const std::string& step : c.onB)
            (*b)(step);
        const std::string firstStatus = StatusOf("第11条");
        (*a)(std::string("inbox ") + c.inBox);
        (*a)("select 2");
        (*a)("select 4");
        (*a)("menu 帐目删除");
        EXPECT_EQ((*a)("told"), c.told);
        EXPECT_EQ(StatusOf("第11条"), firstStatus);
        EXPECT_EQ(StatusOf("第12条"), c.secondStatus);
        EXPECT_EQ(StatusOf("第13条"), "0");
        EXPECT_EQ(StatusOf("第14条"), std::to_string(EntryStatus::ProtectedStaff));
        EXPECT_EQ(StatusOf("第15条"), "0");
        EXPECT_EQ((*a)("check"), "ok");
        EndPeers();
    }
}

// The same delete in the real main window, its sync timer running: the box
// stays up beyond a tick while B inserts at row 1. Nothing reloads A's page
// under the command, so its delete is checked against the entries it picked.
TEST_F(SyncPeersTest, ADeleteBoxUpWhileTheSyncTimerRunsLeavesTheEntryAtItsRowsAlone)
{
    ReplaceDailyEntries({11, 12, 13, 14, 15}, {0, 0, 0, EntryStatus::ProtectedStaff, 0});
    Form1& form = Open();
    SwitchOn();
    b = std::make_unique<Peer>(book.path(), "B");
    ASSERT_TRUE(b->ready());
    Select({2, 4});
    ASSERT_TRUE(form.Timer6().isActive());
    SyncTickCount = std::max(SyncTickCount, 4); // the checks have begun
    std::vector<int> ticksInBox;
    bool boxUp = false;
    QObject::connect(&form.Timer6(), &PageSyncTimer::ticked, &form, [&](int outcome) {
        if (boxUp)
            ticksInBox.push_back(outcome);
    });
    messages->onShown = [&](const MessageRequest& request) {
        if (request.text.rfind("有些帐目被保护了", 0) != 0)
            return;
        boxUp = true;
        (*b)("open " + Cell(Summary, 1));
        (*b)("menu 帐目插入");
        EXPECT_TRUE(QTest::qWaitFor([&] { return !ticksInBox.empty(); }, SyncTickDeadlineMs));
        boxUp = false;
    };
    ClickThroughWindow(form.ToolTab(14), QPoint(9, 9));
    ASSERT_FALSE(ticksInBox.empty()) << "the sync timer did not fire while the box was up";
    EXPECT_EQ(StatusOf("第11条"), "0");
    EXPECT_EQ(StatusOf("第12条"), "0"); // its row holds 甲 now: refused
    EXPECT_EQ(StatusOf("第13条"), "0");
    EXPECT_EQ(StatusOf("第14条"), std::to_string(EntryStatus::ProtectedStaff));
    EXPECT_EQ(StatusOf("第15条"), "0");
    const std::vector<std::string> told = ShownTexts();
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1], MovedElsewhereText);
    // A shows the book as it is now.
    EXPECT_EQ(PageTexts(Summary), (std::vector<std::string>{" ", "第11条", "第12条", "第13条", "第14条", "第15条"}));
}

// An entry is never stored naming a customer the book no longer has.
TEST_F(SyncPeersTest, ANewEntryOfACustomerDeletedElsewhereIsRefusedAndTheTreeDropsTheCustomer)
{
    StartPeers();
    EXPECT_EQ((*a)("customer 1"), "11|0|第11条|11|0;13|0|第13条|13|0;15|0|第15条|15|0");
    // B's customer manager deletes the customer with its entries.
    {
        Transaction transaction;
        TheBookDatabase().Execute("delete from 客户 where ID=1");
        TheBookDatabase().Execute("delete from 1 where 客户=1");
        transaction.Commit();
    }
    EXPECT_EQ((*a)("new"), "11|0|第11条|11|0;13|0|第13条|13|0;15|0|第15条|15|0");
    EXPECT_EQ((*a)("told"), CustomerDeletedText);
    EXPECT_EQ(BookTexts("select ID from 1 order by ID", "ID"), (std::vector<std::string>{"12", "14"}));
    EXPECT_EQ((*a)("listed 1"), "gone");
    EXPECT_EQ((*a)("listed 2"), "listed");
    EXPECT_EQ((*a)("check"), "ok");
    // Another customer's page still takes new entries.
    EXPECT_EQ((*a)("customer 2"), "12|0|第12条|12|0;14|0|第14条|14|0");
    (*a)("new");
    EXPECT_EQ((*a)("count"), "3");
    EXPECT_EQ((*a)("told"), "nothing");
    EXPECT_EQ(BookTexts("select 客户 from 1 order by ID", "客户"), (std::vector<std::string>{"2", "2", "2"}));
}

} // namespace
