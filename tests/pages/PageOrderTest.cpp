// The count of content moves and its record of the rows each raise touched.
// Another computer's raise is made here with the page's state set aside, as
// that computer's page would hold it.
#include "EditablePage.h"
#include "core/AppGlobals.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/Recordset.h"
#include "core/storage/Transaction.h"
#include "pages/CellCommit.h"
#include "pages/PageOrder.h"
#include "pages/PageState.h"
#include "pages/RowWrite.h"

#include <gtest/gtest.h>

namespace {

using namespace DailyColumn;

class PageOrderTest : public EditablePageTest {
protected:
    void SetUp() override
    {
        EditablePageTest::SetUp();
        port.allowModification = true;
    }
    // A computer whose page is current raises the count over these rows,
    // recording where it carried entries (nullopt: nothing recorded, as an
    // older program raises).
    static void RaiseElsewhere(const std::vector<RowIdRange>& touched,
                               const std::optional<std::vector<RowIdRange>>& carried = std::nullopt)
    {
        const PageOrderState ours = PageOrderMark;
        PageOrderMark = PageOrderState::At(ReadPageOrderMark());
        Transaction transaction(TheBookDatabase());
        RecordOwnRaise(touched, carried);
        transaction.Commit();
        PageOrderMark = ours;
    }
    static void RaiseHere(const std::vector<RowIdRange>& touched)
    {
        Transaction transaction(TheBookDatabase());
        RecordOwnRaise(touched);
        transaction.Commit();
    }
    static std::string Setting(const std::string& name)
    {
        const Recordset read = TheBookDatabase().OpenRecordset("select 内容 from 配置 where 名称=?", {FieldValue(name)});
        return read.Eof() ? "" : read.Field("内容").ToText();
    }
    static std::string StoredCount() { return Setting(PageOrderKey()); }
};

TEST_F(PageOrderTest, OnlyTheRowsOtherComputersRaisesTouchedCountAsMoved)
{
    RaiseElsewhere({{4, 6}});
    RaiseElsewhere({{2, 2}, {9, 9}});
    EXPECT_FALSE(PageBehindBookOrder()); // not looked at yet
    EXPECT_TRUE(CatchUpWithBookOrder());
    EXPECT_TRUE(PageBehindBookOrder());
    for (const auto& [id, moved] : std::vector<std::pair<int, bool>>{
             {1, false}, {2, true}, {3, false}, {4, true}, {5, true}, {6, true}, {7, false}, {8, false}, {9, true}}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(PageRowMovedElsewhere(id), moved);
    }
    // The count itself keeps its plain form.
    EXPECT_EQ(StoredCount(), "2");
}

TEST_F(PageOrderTest, RaisesOfThePageItselfDoNotCountAgainstIt)
{
    RaiseHere({{1, 2}});
    EXPECT_FALSE(CatchUpWithBookOrder());
    EXPECT_FALSE(PageBehindBookOrder());

    // Behind another computer's raise, the page's own raise over other rows
    // goes ahead; it stays behind only for the other computer's rows.
    RaiseElsewhere({{5, 5}});
    RaiseHere({{1, 1}});
    EXPECT_TRUE(PageRowMovedElsewhere(5));
    EXPECT_FALSE(PageRowMovedElsewhere(1));
    EXPECT_EQ(StoredCount(), "3");
}

TEST_F(PageOrderTest, APageBehindMoreRaisesThanTheBookRecordsTakesEveryRowAsMoved)
{
    for (int i = 0; i < 100; ++i)
        RaiseElsewhere({{100 + i, 100 + i}});
    EXPECT_TRUE(CatchUpWithBookOrder());
    EXPECT_FALSE(PageRowMovedElsewhere(1));
    RaiseElsewhere({{200, 200}});
    const PageOrderState caughtUp = PageOrderMark;
    PageOrderMark = PageOrderState::At(0);
    CatchUpWithBookOrder();
    EXPECT_TRUE(PageRowMovedElsewhere(1));
    PageOrderMark = caughtUp;
    CatchUpWithBookOrder();
    EXPECT_FALSE(PageRowMovedElsewhere(1));
    EXPECT_TRUE(PageRowMovedElsewhere(200));
}

// Across a reading of the page, a row ID holds the entry it held before
// while no recorded raise between touched its row: the page's own raises,
// which its rows held already, do not count; a record that no longer
// reaches back tells nothing.
TEST_F(PageOrderTest, ARowHoldsItsEntryAcrossAReadingWhileNoRecordedRaiseTouchedIt)
{
    RaiseElsewhere({{4, 6}});
    CatchUpWithBookOrder();
    RaiseHere({{1, 2}});
    const PageOrderState held = PageOrderMark;
    ASSERT_EQ(held.own, std::vector<std::int64_t>{2});
    RaiseElsewhere({{9, 9}});
    PageOrderMark = PageOrderState::At(ReadPageOrderMark()); // read again
    for (const auto& [id, touched] : std::vector<std::pair<int, bool>>{
             {1, false}, {3, false}, {4, true}, {5, true}, {7, false}, {9, true}}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(RowTouchedSince(id, held.readAt, held.own), touched);
    }
    // Held by no page: the page's own raise counts like any other.
    EXPECT_TRUE(RowTouchedSince(1, held.readAt));
    for (int i = 0; i < 100; ++i)
        RaiseElsewhere({{100 + i, 100 + i}});
    PageOrderMark = PageOrderState::At(ReadPageOrderMark());
    EXPECT_TRUE(RowTouchedSince(3, held.readAt, held.own));
    EXPECT_FALSE(RowTouchedSince(3, PageOrderMark.readAt - 1));
}

// A commit from a page behind the book's count: the row no raise touched is
// written (its statement held at the count the page then checked); a row
// one carried entries through is refused as moved and the page is read
// again, even where it holds every field the page showed: only the record
// of moves tells which entry a row stands for (a copy may hold the same).
TEST_F(PageOrderTest, ACommitIsRefusedOnlyWhereItsRowMovedElsewhere)
{
    UnprotectEntries();
    // Another computer moved contents through rows 4..9: row 4 took row 5's
    // entry, row 6 holds what it held (moved away and back again, or a copy).
    RaiseElsewhere({{4, 9}});
    TheBookDatabase().Execute("UPDATE 1 SET 摘要=(SELECT 摘要 FROM 1 WHERE ID=5) WHERE ID=4");
    Commit(摘要, 1, "第一条改");
    EXPECT_EQ(ReadBookRow(Fixture::DailyCategory, 1).at("摘要").ToText(), "第一条改");
    EXPECT_TRUE(messages->ShownTexts().empty());
    const std::string before = ReadBookRow(Fixture::DailyCategory, 6).at("摘要").ToText();
    Commit(摘要, 6, "第六条改");
    EXPECT_EQ(ReadBookRow(Fixture::DailyCategory, 6).at("摘要").ToText(), before);
    ASSERT_EQ(messages->ShownTexts().size(), 1u);
    // Row 6's entry is found nowhere now: the message shows the typed text.
    EXPECT_EQ(messages->ShownTexts().front(),
              std::string(MovedElsewhereText) + "\r\n\r\n" + UnplacedTypedTextNote + "第六条改");
    EXPECT_FALSE(PageBehindBookOrder()); // read again
}

// A row another computer touched alone (no entries carried through it)
// stands for the page's entry only while it holds every stored field the
// page showed, the stamps included: an entry alike in every column but its
// operator or time of change is another one. A time stored in a form this
// program does not write is shown reformatted, so it cannot be held against
// the row. Contents moving through the rows and a commit judge it alike.
TEST_F(PageOrderTest, AMovedRowStandsForItsEntryOnlyWhileItsStampsHold)
{
    UnprotectEntries();
    struct Case {
        const char* name;
        const char* beforeReading; // the row as the page reads it
        const char* elsewhere;     // then changed with the raise
        bool held;
    };
    const std::vector<Case> cases{
        {"the operator differs", "", "UPDATE 1 SET 操作员=操作员+1 WHERE ID=?", false},
        {"the time of change differs", "", "UPDATE 1 SET 修改时间='2020-01-01 00:00:00' WHERE ID=?", false},
        {"a time in another form, unchanged", "UPDATE 1 SET 修改时间='2024/1/13 9:00' WHERE ID=?", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int id = PageEntries[6].ID;
        if (*c.beforeReading)
            TheBookDatabase().Execute(c.beforeReading, {FieldValue(id)});
        Reload();
        const std::string before = ReadBookRow(Fixture::DailyCategory, id).at("摘要").ToText();
        RaiseElsewhere({{id, id}});
        if (*c.elsewhere)
            TheBookDatabase().Execute(c.elsewhere, {FieldValue(id)});
        messages->shown.clear();
        // Held as shown, as a command holds the rows it leaves.
        bool held = true;
        try {
            RowWriter().ShiftStatus(PageEntries[6], 0);
        } catch (const RowWriteRefused& refusal) {
            held = false;
            EXPECT_EQ(refusal.reason(), RowWriteRefused::Reason::Reordered);
        }
        EXPECT_EQ(held, c.held);
        Commit(摘要, 6, "第六条改");
        EXPECT_EQ(ReadBookRow(Fixture::DailyCategory, id).at("摘要").ToText(), c.held ? "第六条改" : before);
        EXPECT_EQ(messages->ShownTexts().empty(), c.held);
        EditorDirty = false;
    }
}

// An entry made live again goes back at its own row: another computer's raise
// that recorded no spans (an older program's) may have carried an entry past
// that row where it touched rows on both sides of it (a move from one side
// to the other), or the row and others.
TEST_F(PageOrderTest, ARowIsPassedElsewhereWhereARaiseTouchedRowsOnBothSidesOfItOrItAndOthers)
{
    struct Case {
        std::vector<RowIdRange> raise;
        std::vector<std::int32_t> rows;
        bool passed;
    };
    const std::vector<Case> cases{
        {{{2, 2}, {4, 4}}, {3}, true},     // a move across the row
        {{{4, 5}}, {3}, false},            // a move on one side of it
        {{{1, 2}}, {3}, false},
        {{{2, 6}}, {3}, true},             // many scattered rows joined into one range
        {{{3, 3}, {5, 5}}, {3}, true},     // the row itself and a row beside it
        {{{3, 3}}, {3}, false},            // the row alone
        {{{2, 2}, {4, 4}}, {1, 7}, false}, // neither of the rows
        {{{2, 2}, {4, 4}}, {1, 3, 7}, true},
        {{{2, 2}, {4, 4}}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases.data());
        PageOrderMark = PageOrderState::At(ReadPageOrderMark());
        RaiseElsewhere(c.raise);
        CatchUpWithBookOrder();
        EXPECT_EQ(PageOrderMovedPast(c.rows), c.passed);
    }
}

// Where a raise recorded the spans it carried entries within, an entry made
// live again counts as passed only where a span holds its row: rows only
// added, deleted or brought back near it pass nothing, nor do two moves on
// either side of it in one raise. Only raises after the given count count,
// and a page whose record no longer reaches back to that count takes the
// row as passed.
TEST_F(PageOrderTest, ARowIsPassedElsewhereOnlyWhereASpanOfARaiseAfterTheStepHoldsIt)
{
    struct Case {
        const char* name;
        std::vector<RowIdRange> touched, carried;
        std::vector<std::int32_t> rows;
        bool passed;
    };
    const std::vector<Case> cases{
        {"a move across the row", {{2, 2}, {4, 4}}, {{2, 4}}, {3}, true},
        {"rows deleted on both sides of it", {{2, 2}, {4, 4}}, {}, {3}, false},
        {"rows added after it", {{7, 9}}, {}, {3}, false},
        {"moves on either side of it in one raise", {{1, 2}, {5, 6}}, {{1, 2}, {5, 6}}, {3}, false},
        {"an insert above it", {{2, 2}, {4, 5}, {7, 7}}, {{2, 7}}, {3, 6}, true},
        {"a move beside it", {{4, 5}}, {{4, 5}}, {3}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageOrderMark = PageOrderState::At(ReadPageOrderMark());
        const std::int64_t stepAt = PageOrderMark.checkedTo;
        RaiseElsewhere(c.touched, c.carried);
        CatchUpWithBookOrder();
        EXPECT_EQ(PageOrderMovedPast(c.rows), c.passed);
        EXPECT_EQ(PageOrderMovedPast(c.rows, stepAt), c.passed);
        EXPECT_FALSE(PageOrderMovedPast(c.rows, PageOrderMark.checkedTo)) << "a raise before the step";
    }

    // More raises than the record keeps: a step applied before the first
    // one it no longer holds cannot be judged; one applied after can.
    PageOrderMark = PageOrderState::At(ReadPageOrderMark());
    const std::int64_t read = PageOrderMark.checkedTo;
    for (int i = 0; i < 101; ++i)
        RaiseElsewhere({{100 + i, 100 + i}}, std::vector<RowIdRange>{});
    CatchUpWithBookOrder();
    EXPECT_TRUE(PageOrderMovedPast({3}, read));
    EXPECT_TRUE(PageOrderMovedPast({3}));
    EXPECT_FALSE(PageOrderMovedPast({3}, read + 1));
    EXPECT_TRUE(PageBehindBookOrder());
}

// An own append reads every entry after the page's last row (4 here) as the
// book holds it: the raises of other computers that touched only rows after
// it count against the page no more, but one that carried an entry past a
// row the page's history may bring back still counts against that row
// coming back (and only against that row, only for steps before it). A
// raise over the page's rows is left as it was.
TEST_F(PageOrderTest, ARaiseSettledAfterThePageStillCountsAgainstARowItsHistoryMayBringBack)
{
    struct Case {
        const char* name;
        std::vector<std::int32_t> revivable;
        bool sixPassed, ninePassed;
    };
    const std::vector<Case> cases{
        {"the history holds no row there", {}, false, false},
        {"the history holds row 6", {2, 6}, true, false},
        {"the history holds row 9", {9}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageOrderMark = PageOrderState::At(ReadPageOrderMark());
        const std::int64_t stepAt = PageOrderMark.checkedTo;
        RaiseElsewhere({{7, 7}}, std::vector<RowIdRange>{});                  // added after the page
        RaiseElsewhere({{5, 5}, {7, 7}}, std::vector<RowIdRange>{{5, 7}});    // carried past row 6
        RaiseElsewhere({{8, 8}, {10, 10}}, std::vector<RowIdRange>{{8, 10}}); // carried past row 9
        CatchUpWithBookOrder();
        const std::int64_t caughtUp = PageOrderMark.checkedTo;
        SettleRaisesAfter(4, c.revivable);
        EXPECT_FALSE(PageBehindBookOrder());
        EXPECT_EQ(RowsTouchedElsewhere(), std::vector<RowIdRange>{});
        EXPECT_FALSE(PageRowMovedElsewhere(5));
        EXPECT_EQ(PageOrderMovedPast({6}, stepAt), c.sixPassed);
        EXPECT_EQ(PageOrderMovedPast({9}, stepAt), c.ninePassed);
        EXPECT_FALSE(PageOrderMovedPast({6}, caughtUp)) << "a step after the raises";
    }

    PageOrderMark = PageOrderState::At(ReadPageOrderMark());
    RaiseElsewhere({{3, 3}, {5, 5}}, std::vector<RowIdRange>{{3, 5}});
    CatchUpWithBookOrder();
    SettleRaisesAfter(4, {});
    EXPECT_TRUE(PageRowMovedElsewhere(3)) << "a raise over the page's rows stays";
    EXPECT_TRUE(PageBehindBookOrder());
}

// The spans a transaction carried entries within: the rows it wrote other
// contents into (and added), split wherever a row of its page that took no
// part lies between them; on a page out of row ID order nothing splits.
TEST_F(PageOrderTest, ATransactionCarriesEntriesWithinItsMovedRowsBetweenTheRowsOfItsPageLeftAlone)
{
    struct Case {
        const char* name;
        std::vector<std::int32_t> moved, page;
        std::vector<RowIdRange> spans;
    };
    const std::vector<Case> cases{
        {"a move on a customer's page, past a row it does not show", {4, 2}, {2, 4, 5}, {{2, 4}}},
        {"an insert there, into its new row", {2, 4, 5, 7}, {2, 4, 5, 7}, {{2, 7}}},
        {"two moves apart on the whole book's page", {1, 2, 5, 6}, {1, 2, 3, 4, 5, 6}, {{1, 2}, {5, 6}}},
        {"the same on a sorted page", {1, 2, 5, 6}, {2, 1, 3, 4, 6, 5}, {{1, 6}}},
        {"one row alone", {5}, {1, 5}, {}},
        {"nothing", {}, {1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CarriedSpans(c.moved, c.page), c.spans);
    }
}

// The spans go into a record of their own beside the record of the rows
// touched, which keeps the form older programs read and rewrite: a raise
// that recorded no spans (an older program's) counts as carrying entries
// anywhere between the least and the greatest row it touched.
TEST_F(PageOrderTest, TheSpansAreRecordedBesideTheRecordOlderProgramsRead)
{
    RaiseElsewhere({{2, 2}, {4, 4}}, std::vector<RowIdRange>{{2, 4}});
    RaiseElsewhere({{2, 2}, {4, 4}}, std::vector<RowIdRange>{});
    RaiseElsewhere({{5, 5}, {9, 9}});
    const std::string category = std::to_string(CurrentCategoryId);
    EXPECT_EQ(Setting("帐目次序记录" + category), "1:2-2,4-4;2:2-2,4-4;3:5-5,9-9;");
    EXPECT_EQ(Setting("帐目次序跨越记录" + category), "1:2-4;2:;");
    CatchUpWithBookOrder();
    EXPECT_TRUE(PageOrderMovedPast({3}, 0));
    EXPECT_FALSE(PageOrderMovedPast({3}, 1));
    EXPECT_TRUE(PageOrderMovedPast({7}, 1)) << "the older program's raise";
    EXPECT_FALSE(PageOrderMovedPast({10}, 1));
}

// Rows added to the table on no page's behalf are a raise every page learns
// as another computer's: rows beyond the page's own leave its rows standing
// for their entries.
TEST_F(PageOrderTest, RowsAddedOnNoPagesBehalfLeaveThePageBehindOnlyBeyondItsRows)
{
    {
        Transaction transaction(TheBookDatabase());
        RecordRowsChangedIn(CurrentCategoryId, RowIdRangesOf({21, 20, 22}));
        transaction.Commit();
    }
    EXPECT_EQ(StoredCount(), "1");
    EXPECT_TRUE(CatchUpWithBookOrder());
    EXPECT_TRUE(PageBehindBookOrder());
    EXPECT_FALSE(PageBehindBookOrder(19));
    EXPECT_TRUE(PageBehindBookOrder(20));
    RaiseHere({{1, 19}});
    EXPECT_EQ(Setting("帐目次序记录" + std::to_string(CurrentCategoryId)), "1:20-22;2:1-19;");
    EXPECT_EQ(Setting("帐目次序跨越记录" + std::to_string(CurrentCategoryId)), "1:;") << "added rows carry nothing";
}

} // namespace
