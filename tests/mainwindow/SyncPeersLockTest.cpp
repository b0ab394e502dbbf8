// Two computers on one book (see SyncPeer.h); A logs in as 总裁, B as 经理.
// A text typed on one computer meets a change made on the other before it
// is committed: a protection (帐目保护), or a move that carries the entry
// past a copy alike to it in every field. The write judges the row as the
// book holds it: a protected entry takes no text, however often it is
// committed, and a row the record of moves shows touched takes no text for
// an editor opened before, whatever it holds. The typed text goes nowhere
// else: the message shows it. The test reads the book itself after each step.
#include "TwoPeersFixture.h"

#include "core/storage/BookDatabase.h"
#include "core/storage/Recordset.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

std::string Cell(int column, int row) { return std::to_string(column) + " " + std::to_string(row); }

// The book's daily rows by row ID: 摘要, 收入, 支出 and 状态.
std::map<int, std::string> DailyRowsById()
{
    std::map<int, std::string> rows;
    Recordset rs = TheBookDatabase().OpenRecordset("select ID, 摘要, 收入, 支出, 状态 from 1 order by ID");
    for (; !rs.Eof(); rs.MoveNext())
        rows[std::stoi(rs.Text("ID"))] =
            rs.Text("摘要") + "|" + rs.Text("收入") + "|" + rs.Text("支出") + "|" + rs.Text("状态");
    return rows;
}

using SyncPeersLockTest = TwoPeersTest;

// A types into 第14条 (its 摘要 or 收入) and leaves it; B, a manager,
// protects it (状态 3). A's commit is refused as protected, the message
// showing the text; the editor shows the book's cell and takes no keys. A
// commit again stores nothing, nor does 帐目编辑 (refused as protected).
TEST_F(SyncPeersLockTest, AProtectionSetElsewhereHoldsAtTheWrite)
{
    struct Case {
        const char* name;
        int column;
        const char* typed;
        bool tickFirst; // a sync tick before the commit (it leaves the row under a typed text alone)
    };
    const std::vector<Case> cases = {
        {"摘要, committed at once", Summary, "留", false},
        {"收入, committed at once", Income, "77", false},
        {"摘要, after a sync tick", Summary, "留", true},
    };
    const std::string protectedText = "此条帐目被【经理】身份的用户保护，你不能对其操作。";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartPeers();
        (*a)("type " + Cell(c.column, 4) + " " + c.typed);
        (*b)("select 4");
        (*b)("menu 帐目保护");
        EXPECT_EQ((*b)("told"), "nothing");
        EXPECT_EQ(Stored(14, "状态"), "3");
        const std::map<int, std::string> protectedBook = DailyRowsById();
        if (c.tickFirst) {
            (*a)("tick");
        }

        (*a)("commit");
        EXPECT_EQ((*a)("told"), protectedText + ", typed text shown: " + c.typed);
        EXPECT_EQ(DailyRowsById(), protectedBook);
        EXPECT_EQ((*a)("editor").find("|typed|"), std::string::npos);
        EXPECT_EQ((*a)("editorlock"), "locked");
        // Committed again, or typed into afresh: nothing reaches the book.
        EXPECT_EQ((*a)("commit"), "done");
        (*a)("type " + Cell(c.column, 4) + " " + c.typed);
        (*a)("commit");
        EXPECT_EQ(DailyRowsById(), protectedBook);
        EXPECT_EQ((*a)("page"), (*b)("page"));
        EXPECT_EQ((*a)("check"), "ok");
        EndPeers();
    }
}

// A (总裁) protects 第14条 while B (经理) has its 摘要 open, untouched; B's
// sync tick locks the editor. A key there, in B's open editor or in a cell
// opened afresh, and in A's own protected entry, is told the protection and
// the role that set it, though 允许修改 is on; the book keeps every row.
TEST_F(SyncPeersLockTest, AKeyInAProtectedCellIsToldTheProtection)
{
    StartPeers();
    EXPECT_EQ((*b)("open " + Cell(Summary, 4)), "034|clean|第14条");
    (*a)("select 4");
    (*a)("menu 帐目保护");
    EXPECT_EQ((*a)("told"), "nothing");
    EXPECT_EQ(Stored(14, "状态"), "4");
    const std::map<int, std::string> protectedBook = DailyRowsById();
    (*b)("tick");
    EXPECT_EQ((*b)("editorlock"), "locked");

    const std::string protectedText = "此条帐目被【总裁】身份的用户保护，你不能对其操作。";
    const struct {
        Peer* peer;
        std::string command;
    } steps[] = {
        {b.get(), "append 留"},
        {b.get(), "typed " + Cell(Income, 4) + " 7"},
        {a.get(), "typed " + Cell(Summary, 4) + " 留"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.command);
        (*step.peer)(step.command);
        EXPECT_EQ((*step.peer)("told"), protectedText);
        EXPECT_EQ((*step.peer)("editor").find("|typed|"), std::string::npos);
        EXPECT_EQ(DailyRowsById(), protectedBook);
    }
    EXPECT_EQ((*a)("page"), (*b)("page"));
    EXPECT_EQ((*a)("check"), "ok");
    EXPECT_EQ((*b)("check"), "ok");
}

// The text is typed over a cell another computer then changed: the refusal
// names what the book holds there now, which the editor covers.
TEST_F(SyncPeersLockTest, TheRefusalNamesWhatTheBookNowHolds)
{
    StartPeers();
    (*a)("type " + Cell(Summary, 4) + " 留");
    (*b)("type " + Cell(Summary, 4) + " 别处");
    EXPECT_EQ((*b)("commit"), "done");
    (*a)("commit");
    EXPECT_EQ((*a)("told"), "changed elsewhere, the book holds: 别处");
    EXPECT_EQ((*a)("editor"), "034|typed|留");
    EXPECT_EQ(Stored(14, "摘要"), "别处");
    // Another column changed: the write holds only the cell it writes.
    (*b)("type " + Cell(Income, 4) + " 77");
    EXPECT_EQ((*b)("commit"), "done");
    EXPECT_EQ((*a)("commit"), "done");
    EXPECT_EQ((*a)("told"), "nothing");
    EXPECT_EQ(Stored(14, "摘要"), "留");
    EXPECT_EQ(Stored(14, "收入"), "77");
}

// A pastes a copy of 第15条, alike in every stored field (it keeps the
// stamps), and types into 第15条's 摘要; B sets 第15条's 支出 and moves it
// down past the copy, so row ID 15 holds the copy. A's commit is refused as
// moved: the text lands in neither, the message shows it.
TEST_F(SyncPeersLockTest, ATextTypedBeforeAMoveGoesIntoNoCopy)
{
    StartPeers();
    (*a)("do pasterows 5");
    const std::map<int, std::string> pasted = DailyRowsById();
    ASSERT_EQ(pasted.size(), 6u);
    ASSERT_EQ(pasted.at(16), pasted.at(15));
    (*b)("load");
    (*a)("type " + Cell(Summary, 5) + " 留");
    (*b)("type " + Cell(Spending, 5) + " 5");
    EXPECT_EQ((*b)("commit"), "done");
    (*b)("select 5");
    (*b)("menu 帐目下移");
    EXPECT_EQ((*b)("told"), "nothing");
    const std::map<int, std::string> afterB = DailyRowsById();
    EXPECT_EQ(afterB.at(15), pasted.at(15)) << "row ID 15 holds the copy";
    EXPECT_EQ(afterB.at(16), "第15条|15|5|0");

    (*a)("commit");
    EXPECT_EQ((*a)("told"), "moved elsewhere, typed text shown: 留");
    EXPECT_EQ(DailyRowsById(), afterB);
    EXPECT_EQ((*a)("page"), (*b)("page"));
    EXPECT_EQ((*a)("check"), "ok");
}

} // namespace
