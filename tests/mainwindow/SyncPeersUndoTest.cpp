// Two computers on one book (see SyncPeer.h) and the undo history. Its steps
// name rows by number: once the page is read again a row may stand for
// another entry, so every reading again empties the history and an undo then
// has nothing to take back. A refresh of changed rows reads nothing again and
// keeps the history, and an undo or redo leaves an entry refreshed after its
// step alone. The test reads the book after each step.
#include "TwoPeersFixture.h"

#include "pages/PageSync.h"

#include <gtest/gtest.h>

#include <iostream>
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
    // What an answer of "do ..." says the peer was told, and its history.
    static std::string ToldBy(const std::string& answer)
    {
        const std::size_t first = answer.find('#');
        return answer.substr(first + 1, answer.find('#', first + 1) - first - 1);
    }
    static std::string HistoryBy(const std::string& answer) { return answer.substr(answer.rfind('#') + 1); }
    // The greatest row ID the peer's page shows.
    static std::string LastShownId(Peer& peer)
    {
        const std::string rows = ShownRows(peer);
        const std::size_t last = rows.rfind(',') == std::string::npos ? 0 : rows.rfind(',') + 1;
        return rows.substr(last, rows.find(' ', last) - last);
    }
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

// A undoes or redoes its step (a typed amount, a delete of two entries, a
// paste of two: its undo is the undo of a paste, its redo the paste again)
// after B, its page read again, added an entry after the last one (a new
// entry or a paste) or inserted one between A's rows; A's sync switch up
// (as the program starts) or down. What B adds after A's rows touches no row
// A shows and lies between none of them: the step goes through, the history
// stays (the opposite step goes through too) and A's page shows the book up
// to its last row; with the switch down the next tick brings B's entry in
// (a reading again, which empties the history). B's insert carries A's
// entries through the rows A shows: the step is refused and A's page read
// again, in the book's order, with nothing left to undo.
TEST_F(SyncPeersUndoTest, WhatAnotherComputerAddsAfterThePageNeverCostsAnUndoOrRedo)
{
    const struct {
        const char* name;
        const char* step;
    } onA[] = {{"typed amount", "do edit 6 3 500"}, {"delete", "do delete 2 3"}, {"paste", "do pasterows 1 2"}};
    const struct {
        const char* name;
        std::vector<std::string> steps; // "<last+1>" stands for the row after B's last
        bool between;
    } onB[] = {
        {"B adds after the page", {"new", "type 3 <last+1> 乙新", "commit"}, false},
        {"B pastes after the page", {"pasteas 1 乙贴"}, false},
        {"B inserts between the page's rows", {"open 3 2", "menu 帐目插入"}, true},
    };
    for (const bool switchDown : {false, true})
        for (const auto& stepOfA : onA)
            for (const auto& stepOfB : onB)
                for (const std::string action : {"undo", "redo"}) {
                    const std::string name = std::string(stepOfA.name) + ", " + stepOfB.name + ", " + action +
                                             (switchDown ? ", switch down" : ", switch up");
                    SCOPED_TRACE(name);
                    StartPeers();
                    EXPECT_EQ(ToldBy((*a)(stepOfA.step)), std::string(stepOfA.step) == "do pasterows 1 2" ? "copied" : "nothing");
                    if (action == "redo") {
                        EXPECT_EQ(ToldBy((*a)("do undo")), "nothing");
                    }
                    // (A paste puts the switch down.)
                    if ((*a)("syncswitch") != (switchDown ? "down" : "up")) {
                        EXPECT_EQ((*a)("syncswitch"), switchDown ? "down" : "up");
                    }
                    const std::string last = std::to_string(std::stoi((*b)("load")) + 1);
                    for (std::string step : stepOfB.steps) {
                        if (const std::size_t at = step.find("<last+1>"); at != std::string::npos)
                            step.replace(at, 8, last);
                        (*b)(step);
                    }
                    EXPECT_EQ((*b)("told"), "nothing");
                    const std::string afterB = LiveOrder();

                    const std::string answer = (*a)("do " + action);
                    const std::string told = ToldBy(answer);
                    std::cout << "[ case     ] " << name << ": " << told << ", history " << HistoryBy(answer)
                              << ", book " << LiveOrder() << "\n";
                    if (stepOfB.between) {
                        EXPECT_NE(told, "nothing");
                        EXPECT_EQ(HistoryBy(answer), "0,0");
                        EXPECT_EQ(LiveOrder(), afterB);
                        EXPECT_EQ(ShownRows(*a), BookRowsWhere("1=1"));
                        EXPECT_EQ((*a)("check"), "ok");
                        EndPeers();
                        continue;
                    }
                    EXPECT_EQ(told, "nothing");
                    EXPECT_EQ(HistoryBy(answer), action == "undo" ? "0,1" : "1,0");
                    EXPECT_EQ(ShownRows(*a), BookRowsWhere("ID<=" + LastShownId(*a)));
                    EXPECT_EQ((*a)("check"), "ok");
                    // The history stayed: the opposite step goes through and
                    // the book is as after B again.
                    const std::string back = (*a)(action == "undo" ? "do redo" : "do undo");
                    EXPECT_EQ(ToldBy(back), "nothing");
                    EXPECT_EQ(HistoryBy(back), action == "undo" ? "1,0" : "0,1");
                    EXPECT_EQ(LiveOrder(), afterB);
                    EXPECT_EQ(ShownRows(*a), BookRowsWhere("ID<=" + LastShownId(*a)));

                    const std::string tick = (*a)("tick");
                    if (switchDown) {
                        EXPECT_EQ(tick, Outcome(SyncOutcome::Reloaded));
                        EXPECT_EQ(ShownRows(*a), BookRowsWhere("1=1"));
                        EXPECT_EQ((*a)("history"), "0,0");
                    } else {
                        EXPECT_NE(tick, Outcome(SyncOutcome::Reloaded));
                        EXPECT_EQ((*a)("history"), HistoryBy(back));
                    }
                    EXPECT_EQ((*a)("check"), "ok");
                    EndPeers();
                }
}

// B adds an entry after the last one; A's page, its sync switch up, does not
// show it yet. A then adds entries of its own (a paste of two, a new entry,
// an Excel import), which the book appends after B's: A's page shows B's
// entry before its own, as the book orders them, keeps its history (the
// tick reads nothing again) and undoes and redoes its step with the page in
// the book's order after each.
TEST_F(SyncPeersUndoTest, OwnEntriesAppendedAfterEntriesAddedElsewhereShowThemInTheBooksOrder)
{
    const struct {
        const char* name;
        std::vector<std::string> onA;
        const char* added; // A's entries, in the book's order
    } cases[] = {
        {"a paste", {"do pasterows 1 2"}, "第11条,第12条"},
        {"a new entry", {"do newentry"}, "_"},
        {"an Excel import", {"import 4 5"}, "第14条,第15条"},
    };
    for (const std::string onB : {"new", "pasteas 1 乙贴"})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " after B's " + onB);
            StartPeers();
            (*b)(onB);
            if (onB == "new") {
                (*b)("type 3 6 乙新");
                EXPECT_EQ((*b)("commit"), "done");
            }
            const std::string bEntry = onB == "new" ? "乙新" : "乙贴";
            EXPECT_NE((*a)("tick"), Outcome(SyncOutcome::Reloaded));
            EXPECT_EQ((*a)("count"), "5");
            for (const std::string& step : c.onA) {
                const std::string answer = (*a)(step);
                if (step.rfind("do ", 0) == 0) {
                    EXPECT_EQ(ToldBy(answer), step == "do pasterows 1 2" ? "copied" : "nothing");
                }
            }
            EXPECT_EQ((*a)("told"), "nothing");
            const std::string appended = "第11条,第12条,第13条,第14条,第15条," + bEntry + "," + c.added;
            ASSERT_EQ(LiveOrder(), appended);
            EXPECT_EQ(ShownRows(*a), BookRowsWhere("1=1"));
            EXPECT_EQ((*a)("history"), "1,0");
            EXPECT_NE((*a)("tick"), Outcome(SyncOutcome::Reloaded));
            EXPECT_EQ((*a)("history"), "1,0");

            const std::string undo = (*a)("do undo");
            EXPECT_EQ(ToldBy(undo), "nothing");
            EXPECT_EQ(HistoryBy(undo), "0,1");
            EXPECT_EQ(LiveOrder(), "第11条,第12条,第13条,第14条,第15条," + bEntry);
            EXPECT_EQ(ShownRows(*a), BookRowsWhere("1=1"));
            const std::string redo = (*a)("do redo");
            EXPECT_EQ(ToldBy(redo), "nothing");
            EXPECT_EQ(LiveOrder(), appended);
            EXPECT_EQ(ShownRows(*a), BookRowsWhere("1=1"));
            EXPECT_EQ((*a)("check"), "ok");
            EndPeers();
        }
}

} // namespace
