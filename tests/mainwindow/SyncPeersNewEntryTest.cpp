// Two computers on one book (see SyncPeer.h): B pastes entries after the
// last one of A's page, which has not seen them; A then adds a new entry
// through the window. The entries B added come onto A's page before the new
// one; the new entry follows the entry above it on the page and shows the
// balance and totals a fresh read of the book gives, also once typed into.
// B, reading its page again after each step, is that fresh read.
#include "TwoPeersFixture.h"

#include "core/storage/BookDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

std::string Cell(int column, int row) { return std::to_string(column) + " " + std::to_string(row); }

constexpr int Customer = 4, Difference = 8;

class SyncPeersNewEntryTest : public TwoPeersTest {
protected:
    // A's page against B's page read again: its entries, their balances and
    // the totals, and the totals strip drawn as A's page holds them.
    void ExpectAsAFreshRead(const std::string& step)
    {
        SCOPED_TRACE(step);
        (*b)("load");
        EXPECT_EQ(ShownRows(*a), ShownRows(*b));
        EXPECT_EQ((*a)("balances"), (*b)("balances"));
        EXPECT_EQ((*a)("check"), "ok");
    }
    // The row ID of A's page row.
    int IdOfRow(int row)
    {
        const std::string text = (*a)("row " + std::to_string(row));
        return std::stoi(text.substr(0, text.find('|')));
    }
};

// Entries 11..15 (收入 = their number, customers 1 and 2 in turn); B pastes
// copies of them; A, not read again, clicks the band under its last row,
// presses Enter at its last row's end or presses 新增 in the entry editor.
// Each adds one entry after B's, with the customer (and with 抄写上一条 every
// cell) of the entry above it, and the page shows the book's balances and
// totals then and after 摘要 and 收入 are typed into the new entry.
TEST_F(SyncPeersNewEntryTest, ANewEntryAfterEntriesTakenInFollowsTheEntryAboveIt)
{
    struct Path {
        const char* name;
        std::vector<std::string> before; // A's steps before the one that adds
        std::string add;
        bool inEntryEditor; // typed and saved in the entry editor, else in the grid
    };
    const std::vector<Path> paths = {
        {"a click on the band under the last row", {}, "click " + Cell(Summary, 6), false},
        {"Enter at the end of the last row", {"open " + Cell(Difference, 5)}, "key Return", false},
        {"新增 in the entry editor", {"open " + Cell(Summary, 5), "entryeditor"}, "editornew", true},
    };
    struct Case {
        const char* name;
        std::vector<std::string> onB;
        bool copyPrevious;  // 抄写上一条 ticked on A
        const char* order;  // the book's live entries once A's entry is in
        const char* income; // the new entry's 收入 (an empty one stored, and shown, as 0)
        const char* copiedSummary; // its 摘要 when copied
    };
    const std::vector<Case> cases = {
        {"Q, a copy of 第14条", {"pasteas 4 Q"}, false, "第11条,第12条,第13条,第14条,第15条,Q,_", "0", nullptr},
        {"P, a copy of 第13条, then Q, with 抄写上一条", {"pasteas 3 P", "pasteas 4 Q"}, true,
         "第11条,第12条,第13条,第14条,第15条,P,Q,Q", "14", "Q"},
    };
    for (const Path& path : paths) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(path.name) + ", " + c.name);
            StartPeers();
            if (c.copyPrevious)
                (*a)("menu 帐目抄写上一条");
            for (const std::string& step : c.onB)
                (*b)(step);
            for (const std::string& step : path.before)
                (*a)(step);

            (*a)(path.add);
            EXPECT_EQ((*a)("told"), "nothing");
            ASSERT_EQ(LiveOrder(), c.order);
            const int row = 5 + static_cast<int>(c.onB.size()) + 1;
            const int id = IdOfRow(row);
            // Q's customer, 2, where the entry that was last before Q has 1.
            EXPECT_EQ((*a)("cell " + Cell(Customer, row)), "2");
            EXPECT_EQ(Stored(id, "客户"), "2");
            EXPECT_EQ((*a)("cell " + Cell(Income, row)), c.income);
            if (c.copiedSummary) {
                EXPECT_EQ((*a)("cell " + Cell(Summary, row)), c.copiedSummary);
            }
            ExpectAsAFreshRead("added");

            for (const auto& [column, text] : {std::pair{Summary, "新"}, std::pair{Income, "5"}}) {
                if (path.inEntryEditor) {
                    (*a)("editorfield " + std::to_string(column) + " " + text);
                    (*a)("editorsave");
                } else {
                    (*a)("type " + Cell(column, row) + " " + text);
                    (*a)("commit");
                }
                EXPECT_EQ((*a)("told"), "nothing");
                EXPECT_EQ(Stored(id, column == Summary ? "摘要" : "收入"), text);
                ExpectAsAFreshRead(std::string("typed ") + text);
            }
            EndPeers();
        }
    }
}

// 抄写上一条 ticked; 第14条 has no customer (0), 第15条 customer 1; B
// pastes Q, a copy of 第14条. A new entry on A copies Q as the page holds it
// once Q was taken in: no customer, not the customer A's page read before.
TEST_F(SyncPeersNewEntryTest, WithCopyPreviousANewEntryCopiesTheEntryTakenInAboveIt)
{
    const std::vector<std::pair<const char*, std::vector<std::string>>> paths = {
        {"a click on the band under the last row", {"click " + Cell(Summary, 6)}},
        {"Enter at the end of the last row", {"open " + Cell(Difference, 5), "key Return"}},
        {"新增 in the entry editor", {"open " + Cell(Summary, 5), "entryeditor", "editornew"}},
    };
    for (const auto& [name, steps] : paths) {
        SCOPED_TRACE(name);
        ReplaceDailyEntries({11, 12, 13, 14, 15});
        TheBookDatabase().Execute("UPDATE 1 SET [客户]=0 WHERE ID=14");
        OpenPeers();
        (*a)("menu 帐目抄写上一条");
        (*b)("pasteas 4 Q");
        for (const std::string& step : steps)
            (*a)(step);
        EXPECT_EQ((*a)("told"), "nothing");
        ASSERT_EQ(LiveOrder(), "第11条,第12条,第13条,第14条,第15条,Q,Q");
        const int id = IdOfRow(7);
        EXPECT_EQ(Stored(id, "客户"), Stored(IdOfRow(6), "客户"));
        EXPECT_EQ(Stored(id, "客户"), "0");
        EXPECT_EQ((*a)("cell " + Cell(Customer, 7)), (*a)("cell " + Cell(Customer, 6)));
        ExpectAsAFreshRead("added");
        EndPeers();
    }
}

// Down on the last row moves the editor nowhere: it adds no entry, and the
// book keeps B's paste as its last entry.
TEST_F(SyncPeersNewEntryTest, DownOnTheLastRowAddsNoEntry)
{
    StartPeers();
    (*b)("pasteas 4 Q");
    const std::vector<std::string> afterB = BookRows("1");
    (*a)("open " + Cell(Summary, 5));
    EXPECT_EQ((*a)("key Down"), "035|clean|第15条");
    EXPECT_EQ((*a)("count"), "5");
    EXPECT_EQ(BookRows("1"), afterB);
    EXPECT_EQ((*a)("check"), "ok");
}

} // namespace
