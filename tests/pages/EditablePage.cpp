/*
 * Sets up an editable page over the fixture book and gives tests independent figures to check it
 * against. The page lives in globals: setup chooses user and category, reads the columns, then
 * loads the entries, and edits go through the fake port and the normal commit. Some helpers read
 * the book directly, while the expected balances and totals are recomputed from the cells the page
 * holds. A separate lock holder keeps the book busy from outside the page's connection.
 */
#include "EditablePage.h"

#include "core/AppGlobals.h"
#include "core/storage/BookDatabase.h"
#include "core/ErrorReport.h"
#include "core/storage/JetSql.h"
#include "core/storage/Recordset.h"
#include "core/RoleToken.h"
#include "core/ValText.h"
#include "pages/CellCommit.h"
#include "pages/ColumnReader.h"
#include "pages/EntryLoader.h"
#include "pages/PageState.h"

#include <sqlite3.h>

// The text must be a valid amount, as the parse result is used unchecked.
Currency MoneyOf(const char* text) { return *Currency::parse(text); }

// Fields are keyed by name, and an ID that is not in the table gives an empty row.
BookRow ReadBookRow(int categoryId, int id)
{
    BookRow row;
    Recordset record = TheBookDatabase().OpenRecordset(
        "select * from " + JetName(std::to_string(categoryId)) + " where ID=?", {FieldValue(id)});
    if (record.Eof())
        return row;
    for (int i = 0; i < record.FieldCount(); ++i)
        row[record.FieldName(i)] = record.Field(i);
    return row;
}

// Deleting adds 200 to 状态 and keeps the row, so the limit leaves deleted entries out.
std::vector<int> LiveBookIds(int categoryId)
{
    std::vector<int> ids;
    for (Recordset record = TheBookDatabase().OpenRecordset(
             "select ID from " + JetName(std::to_string(categoryId)) + " where 状态<200 order by ID");
         !record.Eof(); record.MoveNext())
        ids.push_back(static_cast<int>(record.Field("ID").ToInteger()));
    return ids;
}

// Counts deleted entries too, as their rows stay in the table.
int RowCount(int categoryId)
{
    Recordset record = TheBookDatabase().OpenRecordset("select COUNT (*) AS n from "
                                                       + JetName(std::to_string(categoryId)));
    return static_cast<int>(record.Field("n").ToInteger());
}

// Slot 0 is a filler so that indexes match the page's rows, which start at 1. A voided entry adds
// nothing but still gets a balance: income 100, a voided 50, then spending 30 give 100, 100, 70.
std::vector<Currency> ExpectedBalances()
{
    std::vector<Currency> balances(1);
    Currency running;
    for (int r = 1; r <= EntryCount(); ++r) {
        const EntryRecord& entry = PageEntries[static_cast<std::size_t>(r)];
        if (entry.状态 != EntryStatus::Voided)
            running += CellNumber(entry.Cells[DailyColumn::收入]) - CellNumber(entry.Cells[DailyColumn::支出]);
        balances.push_back(running);
    }
    return balances;
}

Currency ExpectedTotal(int column)
{
    Currency total;
    for (int r = 1; r <= EntryCount(); ++r)
        if (PageEntries[static_cast<std::size_t>(r)].状态 != EntryStatus::Voided)
            total += CellNumber(PageEntries[static_cast<std::size_t>(r)].Cells[column]);
    return total;
}

LockedBook::LockedBook(const std::string& path, Hold hold) : other_(std::make_unique<BookDatabase>())
{
    if (hold == Hold::Reading) {
        read_ = std::make_unique<BookReadLock>(path);
    } else {
        other_->Open(path, FixtureBook::password());
        transaction_ = std::make_unique<Transaction>(*other_);
    }
    // A short wait of 20 ms makes a blocked statement of the page fail quickly instead of stalling
    // the test.
    sqlite3_busy_timeout(TheBookDatabase().handle(), 20);
}

LockedBook::~LockedBook()
{
    // The transaction runs on the other connection, so it must end before that closes.
    transaction_.reset();
    read_.reset();
    other_->Close();
    sqlite3_busy_timeout(TheBookDatabase().handle(), BookDatabase::BusyTimeout());
}

void EditablePageTest::SetUp()
{
    FixtureBookTest::SetUp();
    ClearRecordedErrorReports();
    CurrentUserId = Fixture::President;
    RoleToken = MakeRoleToken("总裁", "123456");
    CurrentCategoryId = Fixture::DailyCategory;
    CurrentCategoryName = "日常收支";
    CurrentCustomerId = 0;
    ChangedFlag = false;
    EditorDirty = false;
    port.allowModification = true;
    // Columns are read before the entries are loaded. A failed assertion here keeps the test body
    // from running on a half-built page.
    ASSERT_TRUE(读取栏目属性());
    Reload();
    ASSERT_EQ(EntryCount(), 7);
}

void EditablePageTest::TearDown()
{
    RoleToken.clear();
    FixtureBookTest::TearDown();
}

void EditablePageTest::Reload(const std::string& filter)
{
    CurrentFilter = filter;
    加载帐目();
}

// The page holds its own copy of each 状态, so it is loaded again after the book changes.
void EditablePageTest::UnprotectEntries()
{
    TheBookDatabase().Execute("update [1] set 状态=0 where ID in (4, 5, 6)");
    Reload();
}

void EditablePageTest::Commit(int column, int row, const std::string& text)
{
    port.Type(column, row, text);
    // Typing through the port is followed by marking the editor dirty by hand, so that the commit
    // has an edit to store.
    EditorDirty = true;
    保存帐条();
}

void EditablePageTest::ExpectDerivedNumbersConsistent()
{
    const std::vector<Currency> balances = ExpectedBalances();
    for (int r = 1; r <= EntryCount(); ++r)
        EXPECT_EQ(PageEntries[static_cast<std::size_t>(r)].Balance, balances[static_cast<std::size_t>(r)])
            << "balance of row " << r;
    for (int column : {DailyColumn::收入, DailyColumn::支出})
        EXPECT_EQ(ColumnAttributes[static_cast<std::size_t>(column)].Total, ExpectedTotal(column))
            << "total of column " << column;
}
