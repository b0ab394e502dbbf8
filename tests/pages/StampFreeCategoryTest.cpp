// A category that keeps no operator and no time of change: its entry table
// has neither field, and editing, adding, undoing and syncing its entries
// work all the same, on the page and in the book.
#include "EditablePage.h"
#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "core/storage/BookDatabase.h"
#include "pages/ColumnReader.h"
#include "pages/NewEntry.h"
#include "pages/PageState.h"
#include "pages/PageSync.h"
#include "pages/RowWrite.h"
#include "pages/UndoRedo.h"

#include <gtest/gtest.h>

namespace {

using namespace DailyColumn;

class StampFreeCategory : public EditablePageTest {
protected:
    void SetUp() override
    {
        EditablePageTest::SetUp();
        BookDatabase& db = TheBookDatabase();
        db.Execute("delete from 类别属性 where 类别ID=? and (类型=? or 类型=?)",
                   {Fixture::DailyCategory, "操作员", "修改时间"});
        db.DropField("1", "操作员");
        db.DropField("1", "修改时间");
        ASSERT_TRUE(读取栏目属性());
        ASSERT_EQ(ColumnCount(), 9);
        Reload();
        ASSERT_EQ(EntryCount(), 7);
    }
};

TEST_F(StampFreeCategory, EntriesAreEditedAddedUndoneAndSynced)
{
    UnprotectEntries();
    Commit(收入, 4, "3500");
    Commit(客户, 1, "李四商行");
    EXPECT_FALSE(EditorDirty);
    EXPECT_EQ(ReadBookRow(Fixture::DailyCategory, 4).at("收入").ToCurrency(), MoneyOf("3500"));
    EXPECT_EQ(ReadBookRow(Fixture::DailyCategory, 1).at("客户").ToInteger(), 2);
    EXPECT_EQ(ReadBookRow(Fixture::DailyCategory, 1).count("操作员"), 0u);

    ASSERT_TRUE(新增一条帐目());
    ASSERT_EQ(EntryCount(), 8);
    const int newId = PageEntries[8].ID;
    EXPECT_NE(newId, 0);
    EXPECT_EQ(LiveBookIds(Fixture::DailyCategory).back(), newId);
    EXPECT_TRUE(直接保存帐目(8, EntryRecord(PageEntries[8]), ColumnSet()));

    撤消操作(); // the new entry goes
    EXPECT_EQ(EntryCount(), 7);
    EXPECT_NE(LiveBookIds(Fixture::DailyCategory).back(), newId);
    撤消操作(); // the customer
    EXPECT_EQ(ReadBookRow(Fixture::DailyCategory, 1).at("客户").ToInteger(), 1);
    重做操作();
    重做操作();
    EXPECT_EQ(ReadBookRow(Fixture::DailyCategory, 1).at("客户").ToInteger(), 2);
    EXPECT_EQ(LiveBookIds(Fixture::DailyCategory).back(), newId);
    ASSERT_EQ(EntryCount(), 8);
    ExpectDerivedNumbersConsistent();
    EXPECT_TRUE(RecordedErrorReports().empty());
    EXPECT_TRUE(messages->shown.empty());

    // Another computer adds an entry: the count tells the page to reload.
    BookDatabase other;
    other.Open(book.path(), FixtureBook::password());
    other.Execute("insert into [1] (状态, 摘要, 收入) values (0, '别处新增', ?)", {FieldValue(MoneyOf("5"))});
    other.Close();
    port.syncSwitchDown = true;
    SyncOutcome outcome = SyncOutcome::Waiting;
    for (int tick = 0; tick < 5; ++tick)
        outcome = SyncTick();
    EXPECT_EQ(outcome, SyncOutcome::Reloaded);
    ASSERT_EQ(EntryCount(), 9);
    EXPECT_EQ(PageEntries[9].Cells[摘要], "别处新增");
    EXPECT_EQ(PageEntries[4].Cells[收入], "3500");
    ExpectDerivedNumbersConsistent();
}

} // namespace
