// Undo and redo of edits, deletes, moves and entries taken off the page, in
// memory and in the book; a step whose book change fails changes nothing.
#include "EditablePage.h"
#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "core/ValText.h"
#include "pages/Balances.h"
#include "pages/PageState.h"
#include "pages/UndoHistory.h"
#include "pages/UndoRedo.h"
#include "pages/WriteFailure.h"

#include <gtest/gtest.h>

namespace {

using namespace DailyColumn;

// The fixture's summaries by entry ID, to name entries by their contents.
const std::map<int, std::string> kSummaryOfId = {
    {1, "期初"}, {2, "买米"}, {3, "作废"}, {4, "工资"}, {5, "房租"}, {6, "分红"}, {9, Fixture::SpecialText}};

std::vector<std::string> PageSummaries()
{
    std::vector<std::string> summaries;
    for (int r = 1; r <= EntryCount(); ++r)
        summaries.push_back(PageEntries[static_cast<std::size_t>(r)].Cells[摘要]);
    return summaries;
}

std::vector<std::string> Summaries(std::initializer_list<int> ids)
{
    std::vector<std::string> summaries;
    for (int id : ids)
        summaries.push_back(kSummaryOfId.at(id));
    return summaries;
}

// The cells of an entry as the grid shows them: an empty number cell shows
// blank as the 0 the book stores for it does.
std::string Joined(const EntryRecord& entry)
{
    std::string text;
    for (int k = 2; k <= ColumnCount(); ++k) {
        const bool number = ColumnAttributes[static_cast<std::size_t>(k)].类型 == ColumnType::数字;
        text += "[" + (number ? CellNumber(entry.Cells[k]).toText() : entry.Cells[k]) + "]";
    }
    return text;
}

int BookStatus(int id) { return static_cast<int>(ReadBookRow(Fixture::DailyCategory, id).at("状态").ToInteger()); }

class UndoRedoTest : public EditablePageTest {
protected:
    // The page as it stands, then the same page read afresh from the book:
    // both must show the same entries with the same cells, statuses and balances.
    void ExpectBookHoldsThePage()
    {
        const std::vector<EntryRecord> shown(PageEntries.begin(), PageEntries.end());
        Reload();
        ASSERT_EQ(EntryCount() + 1, static_cast<int>(shown.size()));
        for (int r = 1; r <= EntryCount(); ++r) {
            const EntryRecord& was = shown[static_cast<std::size_t>(r)];
            EXPECT_EQ(PageEntries[r].ID, was.ID) << "row " << r;
            EXPECT_EQ(Joined(PageEntries[r]), Joined(was)) << "row " << r;
            EXPECT_EQ(PageEntries[r].状态, was.状态) << "row " << r;
            EXPECT_EQ(PageEntries[r].Balance, was.Balance) << "row " << r;
        }
    }

    // What the entry commands do: copies of the listed rows, the step, the tips.
    std::string PushEntryStep(const std::string& head, std::initializer_list<int> rows)
    {
        std::string step = head;
        for (int row : rows)
            step += std::to_string(row) + "," + std::to_string(AppendUndoCopy(PageEntries[row])) + "|";
        PushUndoStep(step);
        更新撤消与重做提示();
        return step;
    }
};

TEST_F(UndoRedoTest, EditUndoneAndRedoneInPageAndBook)
{
    UnprotectEntries();
    Commit(收入, 4, "3500");
    for (int round = 0; round < 2; ++round) {
        撤消操作();
        EXPECT_EQ(PageEntries[4].Cells[收入], "3000");
        EXPECT_EQ(ReadBookRow(Fixture::DailyCategory, 4).at("收入").ToCurrency(), MoneyOf("3000"));
        EXPECT_EQ(UndoCount, 0);
        EXPECT_EQ(RedoCount, 1);
        EXPECT_EQ(port.redoTip, "{重做}修改：第4条帐目,还有1次");
        ExpectDerivedNumbersConsistent();

        重做操作();
        EXPECT_EQ(PageEntries[4].Cells[收入], "3500");
        EXPECT_EQ(PageEntries[4].Cells[差额], "3500");
        EXPECT_EQ(ReadBookRow(Fixture::DailyCategory, 4).at("收入").ToCurrency(), MoneyOf("3500"));
        EXPECT_EQ(UndoCount, 1);
        EXPECT_EQ(RedoCount, 0);
        ExpectDerivedNumbersConsistent();
    }
    EXPECT_GE(port.editorClosed, 4);
    ExpectBookHoldsThePage();
}

TEST_F(UndoRedoTest, NewEditDropsWhatCouldBeRedone)
{
    Commit(收入, 1, "1");
    Commit(收入, 1, "2");
    Commit(收入, 1, "3");
    撤消操作();
    撤消操作();
    EXPECT_EQ(PageEntries[1].Cells[收入], "1");
    Commit(支出, 1, "9");
    EXPECT_EQ(UndoCount, 2);
    EXPECT_EQ(RedoCount, 0);

    重做操作();
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].title, "没有重做");
    EXPECT_EQ(messages->shown[0].text, "当前没有可重做的，\r\n\r\n注：撤消与重做操作，只对当前编辑有效，\r\n\r\n"
                                       "也就是筛选、打开客户帐目、改变编辑页后\r\n\r\n撤消与重做的内容将被清空。");
    EXPECT_EQ(PageEntries[1].Cells[收入], "1");

    撤消操作();
    撤消操作();
    撤消操作();
    EXPECT_EQ(messages->shown.back().title, "没有撤消");
    EXPECT_EQ(PageEntries[1].Cells[收入], "1000");
    EXPECT_EQ(PageEntries[1].Cells[支出], ""); // the empty field the book held, stored back as it was
    ExpectDerivedNumbersConsistent();
    ExpectBookHoldsThePage();
}

TEST_F(UndoRedoTest, DeleteUndoneAndRedone)
{
    const std::string step = PushEntryStep("删除：2条开始的帐目,", {2, 4});
    ASSERT_TRUE(删除操作(step));
    重新计算总计(); // as the delete command does after its step
    EXPECT_EQ(PageSummaries(), Summaries({1, 3, 5, 6, 9}));
    EXPECT_EQ(BookStatus(2), 200);
    EXPECT_EQ(BookStatus(4), 202);
    ExpectDerivedNumbersConsistent();

    撤消操作();
    EXPECT_EQ(PageSummaries(), Summaries({1, 2, 3, 4, 5, 6, 9}));
    EXPECT_EQ(BookStatus(2), 0);
    EXPECT_EQ(BookStatus(4), 2);
    ExpectDerivedNumbersConsistent();
    ExpectBookHoldsThePage();

    // The reload emptied the history; delete again and redo after undo.
    const std::string again = PushEntryStep("删除：2条开始的帐目,", {2, 4});
    ASSERT_TRUE(删除操作(again));
    撤消操作();
    重做操作();
    EXPECT_EQ(PageSummaries(), Summaries({1, 3, 5, 6, 9}));
    EXPECT_EQ(BookStatus(4), 202);
    EXPECT_TRUE(ChangedFlag);
    ExpectBookHoldsThePage();
}

TEST_F(UndoRedoTest, MovesWriteEveryRowWhoseContentsMoved)
{
    struct Case {
        const char* step;
        bool down;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        // Rows 3 and 5 moved down: the step lists the rows they stand on after the move.
        {"下移：从5条最后面的帐目,4,6,", true, Summaries({1, 2, 4, 3, 6, 5, 9})},
        // Rows 3 and 4 moved up: the entry of row 2 ends on row 4.
        {"上移：从4条开始的帐目,3,4,", false, Summaries({1, 3, 4, 2, 5, 6, 9})},
        // Three neighbours moved down together.
        {"下移：从4条最后面的帐目,3,4,5,", true, Summaries({1, 5, 2, 3, 4, 6, 9})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        Reload();
        const std::vector<std::string> original = PageSummaries();
        PushUndoStep(c.step);
        ASSERT_TRUE(c.down ? 下移操作(c.step) : 上移操作(c.step));
        EXPECT_EQ(PageSummaries(), c.after);
        ExpectDerivedNumbersConsistent();
        ExpectBookHoldsThePage();

        PushUndoStep(c.step);
        撤消操作();
        EXPECT_EQ(PageSummaries(), original);
        ExpectDerivedNumbersConsistent();
        ExpectBookHoldsThePage();
    }
}

TEST_F(UndoRedoTest, EntriesTakenOffThePageLeaveTheBookAlone)
{
    const std::vector<int> live = LiveBookIds(Fixture::DailyCategory);
    const std::string step = PushEntryStep("清除：选取的帐目(手动筛选；不删除帐目),", {1, 2});
    ASSERT_TRUE(清除操作(step));
    重新计算总计(); // as the command that takes entries off does after its step
    EXPECT_EQ(PageSummaries(), Summaries({3, 4, 5, 6, 9}));
    EXPECT_EQ(PageEntries[1].Balance, Currency()); // a voided first entry starts at 0
    ExpectDerivedNumbersConsistent();

    撤消操作();
    EXPECT_EQ(PageSummaries(), Summaries({1, 2, 3, 4, 5, 6, 9}));
    ExpectDerivedNumbersConsistent();
    重做操作();
    EXPECT_EQ(EntryCount(), 5);
    EXPECT_FALSE(ChangedFlag);
    EXPECT_EQ(LiveBookIds(Fixture::DailyCategory), live);
}

TEST_F(UndoRedoTest, StepWhoseBookChangeFailsChangesNothing)
{
    // A batch change of rows 1 and 2 whose second row the book cannot take:
    // its column refuses the value, which is told by name.
    EntryRecord first = PageEntries[1];
    first.Cells[摘要] = "甲";
    EntryRecord second = PageEntries[2];
    second.Cells[收入] = "1e300";
    const int slot1 = AppendUndoCopy(first);
    const int slot2 = AppendUndoCopy(second);
    PushUndoStep("修改：批量帐目《注销》操作 ,1," + std::to_string(slot1) + "|2," + std::to_string(slot2) + "|");
    const std::vector<EntryRecord> pageBefore(PageEntries.begin(), PageEntries.end());

    撤消操作();
    EXPECT_TRUE(RecordedErrorReports().empty());
    ASSERT_EQ(messages->ShownTexts().size(), 1u);
    EXPECT_NE(messages->ShownTexts()[0].find("［收入］：“1e300”不是数字"), std::string::npos);
    EXPECT_EQ(UndoCount, 1);
    EXPECT_EQ(RedoCount, 0);
    EXPECT_EQ(PageEntries[1].Cells[摘要], "期初");
    EXPECT_EQ(PageEntries[2].Cells[收入], "");
    EXPECT_EQ(UndoStore[static_cast<std::size_t>(slot1)].Cells[摘要], "甲");
    EXPECT_EQ(ReadBookRow(Fixture::DailyCategory, 1).at("摘要").ToText(), "期初");
    ExpectDerivedNumbersConsistent();

    // A delete undone while another computer holds the lock: nothing moves;
    // once the lock is gone the same undo goes through.
    Reload();
    ClearRecordedErrorReports();
    const std::string step = PushEntryStep("删除：2条开始的帐目,", {2, 4});
    ASSERT_TRUE(删除操作(step));
    messages->shown.clear();
    {
        LockedBook lock(book.path());
        撤消操作();
    }
    EXPECT_TRUE(RecordedErrorReports().empty());
    EXPECT_EQ(messages->ShownTexts(), std::vector<std::string>{BookBusyText});
    EXPECT_EQ(PageSummaries(), Summaries({1, 3, 5, 6, 9}));
    EXPECT_EQ(BookStatus(2), 200);
    EXPECT_EQ(UndoCount, 1);
    撤消操作();
    EXPECT_EQ(PageSummaries(), Summaries({1, 2, 3, 4, 5, 6, 9}));
    EXPECT_EQ(BookStatus(2), 0);
    ExpectBookHoldsThePage();
}

TEST_F(UndoRedoTest, EditOfAnEntryWrittenSinceItsCopyKeepsItsRow)
{
    // An entry that had no row when its edit was recorded has one now: undoing
    // the edit rewrites that row instead of adding a second one.
    PageEntries.emplace_back();
    const int row = EntryCount();
    Commit(收入, row, "10");
    const int id = PageEntries[static_cast<std::size_t>(row)].ID;
    ASSERT_NE(id, 0);
    const int rows = RowCount(Fixture::DailyCategory);
    撤消操作();
    EXPECT_EQ(PageEntries[static_cast<std::size_t>(row)].ID, id);
    EXPECT_EQ(RowCount(Fixture::DailyCategory), rows);
    EXPECT_EQ(ReadBookRow(Fixture::DailyCategory, id).at("收入").ToCurrency(), Currency());
}

} // namespace
