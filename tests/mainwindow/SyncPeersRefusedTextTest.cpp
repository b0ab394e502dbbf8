// Two computers on one book (see SyncPeer.h): a typed text whose write was
// refused because its entry's row moved elsewhere goes on no entry: nothing
// but the record of moves could tell where its entry is now, and that record
// says only that the row was touched. The message shows the text. The write
// that finds a moved row tells the entries apart by every stored field. The
// test reads the book itself after each step.
#include "TwoPeersFixture.h"

#include "core/storage/BookDatabase.h"
#include "pages/PageSync.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Cell(int column, int row) { return std::to_string(column) + " " + std::to_string(row); }
std::string Outcome(SyncOutcome outcome) { return std::to_string(static_cast<int>(outcome)); }
std::vector<std::string> DailyRows() { return EntryCommandsTest::BookRows("1"); }

using SyncPeersRefusedTextTest = TwoPeersTest;

// B types 500 into 丙's 收入 (its row 3); A inserts at row 1, so 丙 is row 4
// and 乙 row 3, and changes one of them. B's commit is refused as moved; its
// text goes on no entry, neither on 丙 nor on 乙, which holds B's row number
// now: the message shows it.
TEST_F(SyncPeersRefusedTextTest, ARefusedTextAfterAMoveElsewhereGoesOnNoEntry)
{
    struct Case {
        const char* name;
        int changedOnA; // A's row whose 摘要 A changes after its insert
        const char* told;
        const char* editor;
    };
    const std::vector<Case> cases = {
        {"A changes 丙", 4, "moved elsewhere, typed text shown: 500", "closed"},
        {"A changes 乙, now at B's row number", 3, "moved elsewhere, typed text shown: 500", "closed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartPeers();
        EXPECT_EQ((*b)("type " + Cell(Income, 3) + " 500"), "063|typed|500");
        (*a)("open " + Cell(Summary, 1));
        (*a)("menu 帐目插入");
        (*a)("type " + Cell(Summary, c.changedOnA) + " 改过");
        EXPECT_EQ((*a)("commit"), "done");
        const std::vector<std::string> afterA = DailyRows();
        EXPECT_EQ((*b)("tick"), Outcome(SyncOutcome::Unchanged));

        (*b)("commit");
        EXPECT_EQ((*b)("told"), c.told);
        EXPECT_EQ(DailyRows(), afterA);
        EXPECT_EQ((*b)("page"), (*a)("page"));
        EXPECT_EQ((*b)("editor"), c.editor);
        EXPECT_EQ((*b)("check"), "ok");
        // Nothing of it is left to commit.
        EXPECT_EQ((*b)("commit"), "done");
        EXPECT_EQ(BookField("1", 14, "收入"), "13");
        EXPECT_EQ(BookField("1", 13, "收入"), "12");
        EndPeers();
    }
}

// A inserts at row 2 and B reads the page again (its last row, 第15条, is
// row ID 16 now); A takes the insert back, which deletes row ID 16 and puts
// 第15条 back into row ID 15. B's write on its last row is told the move,
// not a delete: B's page is read again and shows 第15条; the text, whose
// row was moved through, goes into the message.
TEST_F(SyncPeersRefusedTextTest, AWriteToARowMovedAndThenDeletedIsToldAsAMove)
{
    StartPeers();
    (*a)("open " + Cell(Summary, 2));
    (*a)("menu 帐目插入");
    EXPECT_EQ((*b)("tick"), Outcome(SyncOutcome::Reloaded));
    EXPECT_EQ((*b)("row 6"), "16|0|第15条|15|0");
    (*a)("menu 工具恢复");
    EXPECT_EQ((*a)("told"), "nothing");
    const std::vector<std::string> afterA = DailyRows();
    EXPECT_EQ(BookField("1", 15, "摘要"), "第15条");

    EXPECT_EQ((*b)("type " + Cell(Income, 6) + " 500"), "066|typed|500");
    EXPECT_EQ((*b)("commit"), "done");
    EXPECT_EQ((*b)("told"), "moved elsewhere, typed text shown: 500");
    EXPECT_EQ(DailyRows(), afterA);
    EXPECT_EQ((*b)("page"), (*a)("page"));
    EXPECT_EQ((*b)("editor"), "closed");
    EXPECT_EQ((*b)("check"), "ok");
    EXPECT_EQ(BookField("1", 15, "收入"), "15");
}

// 乙 and 丙 are alike in every column and differ only in one stamp. B moves
// 乙 down; A's page, read before, writes to its row 2, which holds 丙 now:
// the whole-row check tells them apart, so the write is refused as moved;
// A's text goes on neither (the message shows it).
TEST_F(SyncPeersRefusedTextTest, EntriesDifferingOnlyInAStampAreToldApartAfterAMove)
{
    struct Case {
        const char* stamp;
        const char* other; // 丙's value of it
    };
    for (const Case& c : {Case{"操作员", "2"}, Case{"修改时间", "2024-03-01 11:00:00"}}) {
        SCOPED_TRACE(c.stamp);
        ReplaceDailyEntries({11, 12, 13, 14, 15});
        BookDatabase& db = TheBookDatabase();
        for (const char* field : {"日期", "摘要", "客户", "物品", "收入", "支出", "差额"})
            db.Execute(std::string("UPDATE 1 SET ") + field + "=(SELECT " + field + " FROM 1 WHERE ID=12) WHERE ID=13");
        db.Execute(std::string("UPDATE 1 SET ") + c.stamp + "=? WHERE ID=13", {FieldValue(std::string(c.other))});
        OpenPeers();
        (*b)("select 2");
        (*b)("menu 帐目下移");
        EXPECT_EQ((*b)("told"), "nothing");
        EXPECT_EQ(BookField("1", 12, c.stamp), c.other);
        const std::vector<std::string> afterB = DailyRows();

        (*a)("type " + Cell(Income, 2) + " 500");
        EXPECT_EQ((*a)("commit"), "done");
        EXPECT_EQ((*a)("told"), "moved elsewhere, typed text shown: 500");
        EXPECT_EQ(DailyRows(), afterB);
        EXPECT_EQ((*a)("editor"), "closed");
        EXPECT_EQ(BookField("1", 13, "收入"), "12");
        EXPECT_EQ(BookField("1", 12, "收入"), "12");
        EXPECT_EQ(BookField("1", 12, c.stamp), c.other);
        EndPeers();
    }
}

// 丙 is a copy of 乙 in every stored field, its stamps and status included
// (a paste keeps them). B types 500 into one of them; A moves entries through
// its row. B's commit is refused as moved, and once its page is read again
// two rows hold what the text was typed for: nothing tells which is its
// entry, so it is offered on neither and the message shows it.
TEST_F(SyncPeersRefusedTextTest, ARefusedTextOfOneOfTwoEntriesAlikeInEveryFieldGoesOnNeither)
{
    struct Case {
        const char* name;
        int typedRow;
        std::vector<std::string> onA;
    };
    const std::vector<Case> cases = {
        {"丙 typed, A moves it down: 乙 and 丙 equally near", 3, {"select 3", "menu 帐目下移"}},
        {"乙 typed, A inserts at row 1: 乙 the nearer", 2, {"open " + Cell(Summary, 1), "menu 帐目插入"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReplaceDailyEntries({11, 12, 13, 14, 15});
        for (const char* field : {"状态", "日期", "摘要", "客户", "物品", "收入", "支出", "差额", "操作员", "修改时间"})
            TheBookDatabase().Execute(std::string("UPDATE 1 SET ") + field + "=(SELECT " + field +
                                      " FROM 1 WHERE ID=12) WHERE ID=13");
        OpenPeers();
        EXPECT_EQ((*b)("type " + Cell(Income, c.typedRow) + " 500"), "06" + std::to_string(c.typedRow) + "|typed|500");
        for (const std::string& step : c.onA)
            (*a)(step);
        EXPECT_EQ((*a)("told"), "nothing");
        const std::vector<std::string> afterA = DailyRows();

        (*b)("commit");
        EXPECT_EQ((*b)("told"), "moved elsewhere, typed text shown: 500");
        EXPECT_EQ((*b)("editor"), "closed");
        EXPECT_EQ(DailyRows(), afterA);
        EXPECT_EQ((*b)("page"), (*a)("page"));
        EXPECT_EQ((*b)("check"), "ok");
        EndPeers();
    }
}

} // namespace
