// Clicking an entry's status mark: the cycle by role level, the totals and
// balances that follow, the write to the book with its undo step, and what a
// refused write or an entry without a row leaves behind.
#include "EditablePage.h"
#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "core/RoleToken.h"
#include "pages/PageState.h"
#include "pages/StatusCycle.h"
#include "pages/UndoRedo.h"
#include "pages/WriteFailure.h"

#include <gtest/gtest.h>

namespace {

using namespace DailyColumn;
using Kind = StatusClickResult::Kind;

// Each test clicks a row with ClickStatusMark and then compares three things: the outcome it
// returns, the page globals (entries, column totals, undo list, change flag), and the row read
// back from the book. LogInAs picks the role that the cycle depends on, Row looks at the page, and
// StoredStatus looks at the book, so a page that ran ahead of its write shows up as a difference.
// Totals and balances have to be copied before the click, because the globals are changed in
// place.
class StatusCycleTest : public EditablePageTest {
protected:
    // User ID and role token are set together, so that the click sees one consistent login.
    void LogInAs(int user, const char* role)
    {
        CurrentUserId = user;
        RoleToken = MakeRoleToken(role, "654321");
    }
    // Rows count from 1, since slot 0 of PageEntries is a filler. The result is a reference into
    // the vector, so don't hold it across a Reload or a push_back.
    const EntryRecord& Row(int row) { return PageEntries[static_cast<std::size_t>(row)]; }
    int StoredStatus(int id) { return static_cast<int>(ReadBookRow(Fixture::DailyCategory, id).at("状态").ToInteger()); }
};

// Row 1 carries 1000 of income, so voiding it takes 1000 off the income total and off the balance
// of every row from 1 to the last, its own included. One undo must bring back the status on the
// page and in the book, and the total.
TEST_F(StatusCycleTest, VoidingLowersTotalAndEveryLaterBalanceAndUndoes)
{
    const Currency total = ColumnAttributes[收入].Total;
    const std::vector<Currency> balances = ExpectedBalances();
    const Currency amount = MoneyOf("1000");

    const StatusClickResult result = ClickStatusMark(1, true);

    EXPECT_EQ(result.kind, Kind::Changed);
    EXPECT_EQ(Row(1).状态, EntryStatus::Voided);
    EXPECT_EQ(ColumnAttributes[收入].Total, total - amount);
    for (int r = 1; r <= EntryCount(); ++r)
        EXPECT_EQ(Row(r).Balance, balances[static_cast<std::size_t>(r)] - amount) << "row " << r;
    ExpectDerivedNumbersConsistent();
    EXPECT_EQ(StoredStatus(1), EntryStatus::Voided);
    // The status write also stamps the time of change in the same row.
    EXPECT_EQ(ReadBookRow(Fixture::DailyCategory, 1).at("修改时间").StoredText(), "2024-01-13 12:00:00");
    EXPECT_TRUE(ChangedFlag);
    ASSERT_EQ(UndoCount, 1);

    撤消操作();
    EXPECT_EQ(Row(1).状态, EntryStatus::Normal);
    EXPECT_EQ(StoredStatus(1), EntryStatus::Normal);
    EXPECT_EQ(ColumnAttributes[收入].Total, total);
}

// Row 3 starts voided with an income of 50. Clicking it gives status 4, 3 or 2 depending on the
// role, and the 50 counts in the total again.
TEST_F(StatusCycleTest, VoidedEntryIsProtectedAtTheUsersLevelAndCountedAgain)
{
    // Taken once for all three roles. This holds because each pass ends with the entry voided
    // again, which takes the 50 back out.
    const Currency total = ColumnAttributes[收入].Total;
    struct Case { int user; const char* role; int status; };
    for (const Case& c : {Case{Fixture::President, "总裁", 4}, Case{Fixture::Manager, "经理", 3},
                          Case{Fixture::Staff, "员工", 2}}) {
        SCOPED_TRACE(c.role);
        Reload();
        LogInAs(c.user, c.role);
        EXPECT_EQ(ClickStatusMark(3, true).kind, Kind::Changed);
        EXPECT_EQ(Row(3).状态, c.status);
        EXPECT_EQ(StoredStatus(3), c.status);
        EXPECT_EQ(ColumnAttributes[收入].Total, total + MoneyOf("50"));
        ExpectDerivedNumbersConsistent();
        // Back to voided for the next role: protected → normal → voided.
        LogInAs(Fixture::President, "总裁");
        ClickStatusMark(3, true);
        ClickStatusMark(3, true);
        EXPECT_EQ(StoredStatus(3), EntryStatus::Voided);
    }
}

// A guest has no protection level to give, so the click ends as Unchanged, which is a different
// outcome from Refused, and the entry's amount stays out of the total.
TEST_F(StatusCycleTest, GuestLeavesAVoidedEntryVoided)
{
    LogInAs(Fixture::Guest, "客人");
    const Currency total = ColumnAttributes[收入].Total;
    EXPECT_EQ(ClickStatusMark(3, true).kind, Kind::Unchanged);
    EXPECT_EQ(Row(3).状态, EntryStatus::Voided);
    EXPECT_EQ(StoredStatus(3), EntryStatus::Voided);
    EXPECT_EQ(ColumnAttributes[收入].Total, total);
}

// Row 6 is protected by a president. The manager's click is refused with one message naming the
// protecting role, and no undo step is recorded.
TEST_F(StatusCycleTest, ProtectionAboveTheUsersLevelIsRefusedAndChangesNothing)
{
    LogInAs(Fixture::Manager, "经理");
    EXPECT_EQ(ClickStatusMark(6, true).kind, Kind::Refused);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].title, "帐目已保护");
    EXPECT_EQ(messages->shown[0].text, "此条帐目被【总裁】身份的用户保护，你不能对其操作。");
    EXPECT_EQ(messages->shown[0].icon, MessageIcon::Error);
    EXPECT_EQ(Row(6).状态, EntryStatus::ProtectedPresident);
    EXPECT_EQ(UndoCount, 0);
    // A president lifts a manager's protection.
    LogInAs(Fixture::President, "总裁");
    EXPECT_EQ(ClickStatusMark(5, true).kind, Kind::Changed);
    EXPECT_EQ(StoredStatus(5), EntryStatus::Normal);
}

// Ignored differs from Refused in that no message is shown. The entry's own flag is cleared as
// well as the port's permission.
TEST_F(StatusCycleTest, EntryThatMayNotChangeIgnoresTheClick)
{
    port.allowModification = false;
    PageEntries[1].EditableFlag = FlagFalse;
    EXPECT_EQ(ClickStatusMark(1, false).kind, Kind::Ignored);
    EXPECT_EQ(StoredStatus(1), EntryStatus::Normal);
    EXPECT_EQ(UndoCount, 0);
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(StatusCycleTest, EntryWithoutARowGetsItsWholeRowStored)
{
    // The entry is put straight into PageEntries, bypassing the usual commit, so the book knows
    // nothing of it and its ID is still 0.
    EntryRecord entry;
    entry.Cells[日期] = "2024-01-20";
    entry.Cells[摘要] = "未存";
    entry.Cells[收入] = "70";
    entry.EditableFlag = FlagTrue;
    PageEntries.push_back(entry);
    const int row = EntryCount();
    const int rowsBefore = RowCount(Fixture::DailyCategory);

    EXPECT_EQ(ClickStatusMark(row, false).kind, Kind::Changed);

    ASSERT_NE(Row(row).ID, 0);
    EXPECT_EQ(RowCount(Fixture::DailyCategory), rowsBefore + 1);
    // Updating only the status would lose the other cells, so the summary and the amount are
    // checked in the new row along with the voided status.
    const BookRow stored = ReadBookRow(Fixture::DailyCategory, Row(row).ID);
    EXPECT_EQ(stored.at("状态").ToInteger(), EntryStatus::Voided);
    EXPECT_EQ(stored.at("摘要").ToText(), "未存");
    EXPECT_EQ(stored.at("收入").ToCurrency(), MoneyOf("70"));
    Reload();
    EXPECT_EQ(Row(EntryCount()).Cells[摘要], "未存");
}

// Another computer holds the book, for writing or for reading (the write
// then cannot commit): the click says the book is busy, as every other write
// does, and the page shows what the book holds.
TEST_F(StatusCycleTest, ABusyBookIsToldInPlainWordsAndThePageShowsWhatTheBookHolds)
{
    const Currency total = ColumnAttributes[收入].Total;
    const std::vector<Currency> balances = ExpectedBalances();
    for (const LockedBook::Hold hold : {LockedBook::Hold::Writing, LockedBook::Hold::Reading}) {
        SCOPED_TRACE(hold == LockedBook::Hold::Writing ? "held for writing" : "held for reading");
        // The second pass expects exactly one message, so the first pass's must go.
        messages->shown.clear();
        {
            // The inner braces end the hold before StoredStatus reads the book below.
            LockedBook other(book.path(), hold);
            EXPECT_EQ(ClickStatusMark(1, true).kind, Kind::WriteFailed);
        }
        EXPECT_TRUE(RecordedErrorReports().empty());
        EXPECT_EQ(messages->ShownTexts(), std::vector<std::string>{BookBusyText});
        EXPECT_EQ(Row(1).状态, EntryStatus::Normal);
        EXPECT_EQ(StoredStatus(1), EntryStatus::Normal);
        EXPECT_EQ(UndoCount, 0);
        EXPECT_EQ(ColumnAttributes[收入].Total, total);
        for (int r = 1; r <= EntryCount(); ++r)
            EXPECT_EQ(Row(r).Balance, balances[static_cast<std::size_t>(r)]) << "row " << r;
    }
    // Once the book is free the same click goes in.
    EXPECT_EQ(ClickStatusMark(1, true).kind, Kind::Changed);
    EXPECT_EQ(StoredStatus(1), EntryStatus::Voided);
}

TEST_F(StatusCycleTest, AWriteTheBookRefusesLeavesNoUndoStepAndNoChangeMark)
{
    // This click must come before the trigger is created, since the trigger aborts every later
    // update of the table.
    ASSERT_EQ(ClickStatusMark(2, true).kind, Kind::Changed); // a real step to keep
    const int undoCount = UndoCount;
    // The entry at index UndoCount is the latest step. Comparing its text as well as the count
    // catches a failed click that overwrote the step.
    const std::string lastStep = UndoOperationList[static_cast<std::size_t>(UndoCount)];
    TheBookDatabase().RunSql("CREATE TRIGGER 拒绝 BEFORE UPDATE ON [" + std::to_string(Fixture::DailyCategory) +
                             "] BEGIN SELECT RAISE(ABORT, '拒绝'); END");
    // Both starting values are tried because a failed write must put the flag back as it was:
    // simply clearing it would pass for false and lose an earlier change for true.
    for (const bool changedBefore : {false, true}) {
        SCOPED_TRACE(changedBefore);
        ChangedFlag = changedBefore;
        EXPECT_EQ(ClickStatusMark(1, true).kind, Kind::WriteFailed);
        EXPECT_EQ(UndoCount, undoCount);
        EXPECT_EQ(UndoOperationList[static_cast<std::size_t>(UndoCount)], lastStep);
        EXPECT_EQ(ChangedFlag, changedBefore);
        EXPECT_EQ(Row(1).状态, EntryStatus::Normal);
    }
    EXPECT_EQ(StoredStatus(1), EntryStatus::Normal);
}

} // namespace
