// Transactions: a change happens whole or not at all; inner transactions
// are savepoints; money sums are exact.
#include "support/FixtureBook.h"

#include "core/storage/BookDatabase.h"
#include "core/storage/BookDatabaseOps.h"
#include "core/storage/BookError.h"
#include "core/storage/Recordset.h"
#include "core/storage/Transaction.h"

#include <gtest/gtest.h>

using Transactions = FixtureBookTest;

namespace {

// Reads through the same database object that the tests write with, so changes not yet committed
// are counted.
long Count(const char* table) { return TheBookDatabase().OpenRecordset(std::string("select * from ") + table).RecordCount(); }

} // namespace

TEST_F(Transactions, CommitKeepsAndLeavingWithoutCommitUndoes)
{
    {
        // Nothing commits t, so its destructor at the closing brace undoes the delete.
        Transaction t;
        TheBookDatabase().Execute("delete from 2");
        EXPECT_EQ(Count("2"), 0);
    }
    EXPECT_EQ(Count("2"), 4);
    {
        Transaction t;
        TheBookDatabase().Execute("delete from 2 where ID=1");
        t.Commit();
    }
    EXPECT_EQ(Count("2"), 3);
}

TEST_F(Transactions, InnerTransactionsRollBackAloneOrWithTheOuterOne)
{
    {
        // Table 2 starts with four rows. The outer delete leaves three, the first inner one is
        // undone back to three, and the second is committed, leaving two.
        Transaction outer;
        TheBookDatabase().Execute("delete from 2 where ID=1");
        {
            Transaction inner;
            TheBookDatabase().Execute("delete from 2 where ID=2");
        }
        EXPECT_EQ(Count("2"), 3);
        {
            Transaction inner;
            TheBookDatabase().Execute("delete from 2 where ID=3");
            inner.Commit();
        }
        EXPECT_EQ(Count("2"), 2);
    }
    // The committed inner delete is undone as well, since a commit inside only hands the change to
    // the outer transaction.
    EXPECT_EQ(Count("2"), 4);
}

TEST_F(Transactions, AFailedChangeInsideLeavesTheBookAsBefore)
{
    try {
        Transaction t;
        // This update succeeds by itself; the failure of the next one must take it back too.
        TheBookDatabase().Execute("update 1 set 摘要=? where ID=1", {"改了"});
        TheBookDatabase().Execute("update 1 set 摘要=? where ID=2", {std::string(201, 'x')});
        t.Commit();
        FAIL() << "an over-long text was stored";
    } catch (const BookError& e) {
        EXPECT_EQ(e.number(), JetError::FieldTooSmall);
    }
    EXPECT_EQ(SelectValue("1", "ID=?", "摘要", {1}), "期初");
    // The exception destroys t on its way to the handler, so no level may stay open for later
    // work.
    EXPECT_EQ(TheBookDatabase().transactionDepth(), 0);
}

TEST(MoneySums, AMillionAmountsAddUpExactly)
{
    FixtureBook fixture;
    BookDatabase db;
    db.Create(fixture.folder() + "/金额.kx8", "pw");
    db.Execute("CREATE TABLE 1 ([ID] COUNTER PRIMARY KEY,[金额] CURRENCY)");
    std::int64_t expected = 0;
    std::uint64_t seed = 12345;
    {
        // One transaction holds all the inserts, so the million rows do not each need a commit of
        // their own.
        Transaction t(db);
        SqlStatement insert = db.Prepare("INSERT INTO \"1\" (\"金额\") VALUES (?)");
        for (int i = 0; i < 1000000; ++i) {
            // Unsigned arithmetic wraps by definition, so the fixed seed gives the same amounts on
            // every run. The shift keeps the upper 31 bits.
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            const std::int64_t raw = 1 + static_cast<std::int64_t>((seed >> 33) % 99999999); // 0.0001 .. 9999.9999
            expected += raw;
            insert.Bind(1, Currency::fromRaw(raw));
            insert.Run();
            // The prepared statement is used again for the next row, so it is reset before the
            // next Bind.
            insert.Reset();
        }
        t.Commit();
    }
    Recordset sum = db.OpenRecordset("select sum(金额) from 1");
    // The database's sum comes back as a count of ten-thousandths, the same unit as raw, so the
    // comparison is between integers and has no tolerance.
    EXPECT_EQ(sum.Field(0).ToInteger(), expected);

    // Adds the same rows again through Currency, so that its own addition is held to the same
    // exact total.
    Currency total;
    Recordset all = db.OpenRecordset("select 金额 from 1");
    for (; !all.Eof(); all.MoveNext())
        total += all.Field(0).ToCurrency();
    EXPECT_EQ(total.raw(), expected);
    EXPECT_EQ(total.toText(), Currency::fromRaw(expected).toText());
}
