// The page model's small rules and the undo history's bookkeeping.
#include "pages/MainWindowPort.h"
#include "pages/PageModel.h"
#include "pages/PageState.h"
#include "pages/UndoHistory.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace {

TEST(PageModel, CellsReadEmptyUntilWrittenAndStopAt100)
{
    EntryRecord entry;
    // std::as_const picks the reading access; the other one may grow the entry, as the write to
    // column 7 does.
    EXPECT_EQ(std::as_const(entry).Cells[100], ""); // reading does not grow the entry
    EXPECT_EQ(entry.Cells.size(), 0);
    entry.Cells[7] = "x";
    EXPECT_EQ(entry.Cells[7], "x");
    EXPECT_EQ(entry.Cells[6], "");
    EXPECT_THROW(entry.Cells[101] = "y", std::out_of_range);
    EXPECT_THROW((void)std::as_const(entry).Cells[-1], std::out_of_range);
    // Equality looks at the texts, not at how many columns were touched.
    EntryRecord other;
    // Column 50 is touched here but not in the first entry; both read as empty there, so the
    // entries are equal.
    other.Cells[7] = "x";
    other.Cells[50] = "";
    EXPECT_EQ(entry, other);
}

// The column takes exactly two digits and the row is unpadded, so "105" is column 10, row 5.
// Parsing needs at least one digit after the column, which "03" lacks, and accepts a padded row
// such as "05".
TEST(PageModel, CellAddress)
{
    EXPECT_EQ(FormatCellAddress({3, 12}), "0312");
    EXPECT_EQ(FormatCellAddress({10, 5}), "105");
    const auto address = ParseCellAddress("1005");
    ASSERT_TRUE(address);
    EXPECT_EQ(address->column, 10);
    EXPECT_EQ(address->row, 5);
    EXPECT_FALSE(ParseCellAddress(""));
    EXPECT_FALSE(ParseCellAddress("03"));
    EXPECT_FALSE(ParseCellAddress("03x"));
}

// For an operator or a time of change the type names the stored field, whatever the column is
// called. A number is stored under the column's own name, and balances and row numbers have no
// stored field.
TEST(PageModel, StoredFieldNames)
{
    ColumnRecord column;
    column.栏目名 = "经手";
    column.类型 = "操作员";
    EXPECT_EQ(StoredFieldName(column), "操作员");
    column.类型 = "修改时间";
    EXPECT_EQ(StoredFieldName(column), "修改时间");
    column.类型 = "数字";
    EXPECT_EQ(StoredFieldName(column), "经手");
    column.类型 = "余额";
    EXPECT_FALSE(StoredFieldName(column));
    column.类型 = "序号";
    EXPECT_FALSE(StoredFieldName(column));
}

TEST(PageModel, EditPagesEndAtTheFirstEmptyFilter)
{
    std::map<std::string, std::string> settings = {
        {"页0筛选", "全部的帐目"}, {"页0类别ID", "1"}, {"页0页名", "全部"},
        {"页1筛选", "添加帐目"},   {"页2筛选", " "},  {"页4筛选", "全部的帐目"},
    };
    // A missing key reads as empty text, which ends the list, so page 4 is not reached. Checking
    // count first keeps operator[] from adding the key.
    auto read = [&](const std::string& key) { return settings.count(key) ? settings[key] : std::string(); };
    const auto pages = ReadEditPages(read);
    ASSERT_EQ(pages.size(), 3u); // a blank (one space) is a stored text; page 3 is missing
    EXPECT_EQ(pages[0].name, "全部");
    EXPECT_EQ(pages[0].categoryId, "1");
    EXPECT_EQ(pages[2].filter, " ");

    // Without page 0 the list is empty, although pages 1 and 2 still have filters.
    settings.erase("页0筛选");
    EXPECT_TRUE(ReadEditPages(read).empty());
}

struct TipRecorder : MainWindowPort {
    std::string undoTip, redoTip;
    void SetUndoRedoTips(const std::string& u, const std::string& r) override { undoTip = u, redoTip = r; }
};

class UndoHistoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The previous port is kept and put back in TearDown, because tips_ is destroyed with the
        // fixture.
        previous_ = SetPagePort(&tips_);
        RecreateArray(PageEntries, 3);
        for (int r = 1; r <= 3; ++r) {
            PageEntries[r].ID = 100 + r;
            PageEntries[r].Cells[2] = "cell" + std::to_string(r);
            PageEntries[r].RowText = "row" + std::to_string(r);
            PageEntries[r].Balance = Currency::fromInteger(r);
        }
        // Has to follow SetPagePort: clearing sends the tips for an empty history, and the first
        // test reads them from tips_.
        ClearUndoHistory();
    }
    void TearDown() override { SetPagePort(previous_); }
    TipRecorder tips_;
    MainWindowPort* previous_ = nullptr;
};

TEST_F(UndoHistoryTest, EmptyHistoryHasTheFixedTips)
{
    EXPECT_EQ(UndoCount, 0);
    EXPECT_EQ(RedoCount, 0);
    // Element 0 of both arrays is a placeholder; steps and entry copies count from 1.
    EXPECT_EQ(UndoStore.size(), 1u);
    EXPECT_EQ(UndoOperationList.size(), 1u);
    EXPECT_EQ(tips_.undoTip, "撤消上一次对帐目的修改(当前无撤消)");
    EXPECT_EQ(tips_.redoTip, "重做对帐目的修改(当前无重做)");
}

TEST_F(UndoHistoryTest, RecordingCopiesTheWholeEntryAndWritesTheStepText)
{
    创建为撤消修改操作(2);
    // Changed after recording, so the check for "cell2" below proves that the step holds a copy
    // and not the live entry.
    PageEntries[2].Cells[2] = "changed";
    创建为撤消插入操作(3);
    ASSERT_EQ(UndoStore.size(), 3u);
    EXPECT_EQ(UndoStore[1].ID, 102);
    EXPECT_EQ(UndoStore[1].Cells[2], "cell2");
    EXPECT_EQ(UndoStore[1].RowText, "row2");
    EXPECT_EQ(UndoStore[1].Balance, Currency::fromInteger(2));
    // Behind the description come the row and the number of its copy in UndoStore: row 2 with copy
    // 1, then row 3 with copy 2. The tips show only the part before the first comma.
    EXPECT_EQ(UndoOperationList[1], "修改：第2条帐目,2,1|");
    EXPECT_EQ(UndoOperationList[2], "插入：在3处插入一条,3,2|");
    EXPECT_EQ(UndoCount, 2);
    EXPECT_EQ(tips_.undoTip, "{撤消}插入：在3处插入一条,还有2次");
    EXPECT_EQ(tips_.redoTip, "重做对帐目的修改(当前无重做)");
    EXPECT_THROW(创建为撤消修改操作(4), std::out_of_range);
    EXPECT_THROW(创建为撤消修改操作(0), std::out_of_range);
}

// The undo tip names step UndoCount and the redo tip the one after it. Rows repeat 1, 2, 3, so
// step 12 is row 3 and step 13 is row 1.
TEST_F(UndoHistoryTest, TipsCarryTheCountsOfBothSides)
{
    for (int i = 0; i < 14; ++i)
        创建为撤消修改操作(1 + i % 3);
    // Two steps undone, as undo does it.
    UndoCount = 12;
    RedoCount = 2;
    更新撤消与重做提示();
    EXPECT_EQ(tips_.undoTip, "{撤消}修改：第3条帐目,还有12次");
    EXPECT_EQ(tips_.redoTip, "{重做}修改：第1条帐目,还有2次");
}

TEST_F(UndoHistoryTest, RecordingDropsTheRedoSide)
{
    for (int i = 0; i < 4; ++i)
        创建为撤消修改操作(1);
    UndoCount = 2;
    RedoCount = 2;
    // Steps 3 and 4 were undone, and the new step takes the place of both: three steps plus
    // element 0 make 4. Their copies stay in UndoStore, which grows to 5 copies plus element 0.
    创建为撤消修改操作(3);
    EXPECT_EQ(UndoCount, 3);
    EXPECT_EQ(RedoCount, 0);
    ASSERT_EQ(UndoOperationList.size(), 4u);
    EXPECT_EQ(UndoOperationList[3], "修改：第3条帐目,3,5|"); // slots stay: the copy is the fifth
    EXPECT_EQ(UndoStore.size(), 6u);
}

TEST_F(UndoHistoryTest, CommandsPushTheirOwnSteps)
{
    // AppendUndoCopy returns the number of the new copy, 1 and then 2 here. A command over several
    // rows writes one "row,copy|" pair for each into a single step, so it counts as one undo.
    const int a = AppendUndoCopy(PageEntries[1]);
    const int b = AppendUndoCopy(PageEntries[2]);
    PushUndoStep("删除：1条开始的帐目,1," + std::to_string(a) + "|2," + std::to_string(b) + "|");
    更新撤消与重做提示();
    EXPECT_EQ(UndoOperationList[1], "删除：1条开始的帐目,1,1|2,2|");
    EXPECT_EQ(tips_.undoTip, "{撤消}删除：1条开始的帐目,还有1次");
    ClearUndoHistory();
    EXPECT_EQ(UndoStore.size(), 1u);
    EXPECT_EQ(UndoCount, 0);
}

} // namespace
