// The free-number search that the copy and the details form share, and a
// copy refused when no number is left.
#include "core/storage/BookDatabase.h"
#include "core/storage/Recordset.h"
#include "customers/CustomerCopy.h"
#include "customers/CustomerStore.h"
#include "support/FixtureBook.h"

namespace {

// Checks the search for the smallest free customer number, and the row copy that needs one,
// against the 客户 table. The tests fill that table directly, call the store functions and compare
// their results.
class CustomerStoreTest : public FixtureBookTest {};

TEST_F(CustomerStoreTest, TheSmallestFreeNumberSkipsNumbersOutsideTheRange)
{
    struct Case {
        std::vector<int> numbers;
        int free;
    };
    const Case cases[] = {
        {{}, 0}, {{0, 1, 3}, 2}, {{1, 2}, 0}, {{0, 100000, -5, 2147483647}, 1},
    };
    for (const Case& c : cases) {
        // The fixture's own customers go first, so that only the numbers of the case count as
        // taken.
        TheBookDatabase().Execute("delete from 客户");
        for (int n : c.numbers)
            TheBookDatabase().Execute("insert into 客户 (名称,编号,类别ID) values (?,?,1)",
                                      {FieldValue("户" + std::to_string(n)), FieldValue(n)});
        EXPECT_EQ(FreeCustomerNumber(), c.free) << c.numbers.size();
    }
}

TEST_F(CustomerStoreTest, ACopyWithEveryNumberTakenIsRefusedAndWritesNothing)
{
    TheBookDatabase().RunSql("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i<99999) "
                             "INSERT INTO \"客户\" (\"名称\",\"编号\",\"类别ID\") SELECT 'n'||i, i, 2 FROM n");
    // With 0 to 99999 all taken the search gives no number, instead of going on to 100000.
    EXPECT_EQ(FreeCustomerNumber(), std::nullopt);
    // The copy stops before its insert, so no row named 副本 may exist afterwards.
    int newId = 0;
    EXPECT_EQ(CopyCustomerRow(1, "副本", newId), CopyProblem::NoFreeNumber);
    EXPECT_FALSE(CopyProblemText(CopyProblem::NoFreeNumber).empty());
    EXPECT_TRUE(TheBookDatabase().OpenRecordset("select ID from 客户 where 名称='副本'").Eof());
}

} // namespace
