// A money (CURRENCY) field only ever holds its whole count of 1/10000 or Null:
// a statement that would store anything else there fails whole, with the old
// engine's overflow or type error, and the book stays as it was.
#include "RaisingStatements.h"
#include "support/FixtureBook.h"

#include "core/ErrorReport.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookDatabaseOps.h"
#include "core/storage/BookError.h"
#include "core/storage/JetSql.h"
#include "core/storage/Recordset.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <limits>

namespace {

// As an amount this is 922337203685477.5807, so one more count of 1/10000 no longer fits.
constexpr Currency Largest = Currency::fromRaw(std::numeric_limits<std::int64_t>::max());
// Its magnitude is one count more than that of Largest, which is why merely negating it overflows.
constexpr Currency Smallest = Currency::fromRaw(std::numeric_limits<std::int64_t>::min());

// Gives the tests direct access to 收入 in table 1 by ID. Values are set through a recordset, so the
// preparation does not depend on the update statements being tested.
class MoneyFields : public FixtureBookTest {
protected:
    void SetIncome(int id, Currency value)
    {
        Recordset rs = TheBookDatabase().OpenRecordset("select * from 1 where ID=?", {id});
        rs.Edit();
        rs.SetField("收入", FieldValue(value));
        rs.Update();
    }
    FieldValue Income(int id)
    {
        return TheBookDatabase().OpenRecordset("select 收入 from 1 where ID=?", {id}).Field("收入");
    }
};

// The storage class of every value of every CURRENCY field of a plain copy
// of the book, read with the engine alone (no layer, no header shim).
std::vector<std::string> MoneyStorageClasses(const std::string& bookPath, const std::string& folder)
{
    // Working on a copy leaves the book's own file untouched, and overwriting lets the function
    // run again in the same folder.
    const std::string copy = folder + "/plain-copy.db";
    std::filesystem::copy_file(bookPath, copy, std::filesystem::copy_options::overwrite_existing);
    // Must come before the open: the engine alone expects the standard SQLite file header.
    RestoreBookHeader(copy);
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    std::vector<std::pair<std::string, std::string>> moneyFields;
    sqlite3_stmt* st = nullptr;
    // Lists each table together with its columns and their declared types. The comparison is
    // case-sensitive, so only fields declared exactly as CURRENCY are found.
    sqlite3_prepare_v2(db,
                       "SELECT m.name, p.name FROM sqlite_master m, pragma_table_info(m.name) p "
                       "WHERE m.type='table' AND p.type='CURRENCY'",
                       -1, &st, nullptr);
    // The text pointers last only until the next step or finalize, so both names are copied into
    // strings here.
    while (sqlite3_step(st) == SQLITE_ROW)
        moneyFields.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                                 reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
    sqlite3_finalize(st);
    std::vector<std::string> classes;
    for (const auto& [table, field] : moneyFields) {
        // The names are quoted because a table may be called 1, which would otherwise be read as a
        // number. typeof tells how a value is really stored, whatever type the column declares.
        const std::string sql = "SELECT DISTINCT typeof(\"" + field + "\") FROM \"" + table + "\"";
        sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            classes.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    // Without this check an empty list would let the caller's loop over the classes pass without
    // testing anything.
    EXPECT_GE(moneyFields.size(), 5u); // 客户.余额 and the five number columns of the two entry tables
    return classes;
}

} // namespace

TEST_F(MoneyFields, AnythingButAWholeCountFailsTheWholeStatement)
{
    BookDatabase& db = TheBookDatabase();
    // Rows 1 and 2 sit exactly at the two limits, so a change of a single count is enough to
    // overflow.
    SetIncome(1, Largest);
    SetIncome(2, Smallest);
    // SQLite turns an integer addition that overflows into a floating-point value, which must be
    // refused instead of stored. In the case of many rows only row 1 is too large, yet no other
    // row may change either. The total adds the 3000 of row 4 to the largest amount. 12.5 would be
    // a whole count of 125000, but a double is not converted on the way in.
    const RaisingCase cases[] = {
        {"adding past the top", [&] { db.Execute("update 1 set 收入=收入+? where ID=1", {Currency::fromRaw(1)}); },
         JetError::NumericOverflow},
        {"subtracting past the bottom", [&] { db.Execute("update 1 set 收入=收入-? where ID=2", {Currency::fromRaw(1)}); },
         JetError::NumericOverflow},
        {"doubling", [&] { db.Execute("update 1 set 收入=收入*2 where ID<=2"); }, JetError::NumericOverflow},
        {"negating the bottom", [&] { db.Execute("update 1 set 收入=-收入 where ID=2"); }, JetError::NumericOverflow},
        {"one row of many overflows", [&] { db.Execute("update 1 set 收入=收入+? where 收入 IS NOT NULL", {Currency::fromInteger(1)}); },
         JetError::NumericOverflow},
        {"a total that overflows", [&] { db.Execute("update 1 set 支出=(select sum(收入) from 1 where ID in (1,4)) where ID=9"); },
         JetError::NumericOverflow},
        {"a floating-point value", [&] { db.Execute("update 1 set 支出=? where ID=9", {12.5}); }, JetError::ConversionError},
        {"a fraction computed inside SQL", [&] { db.Execute("update 1 set 支出=支出*1.5 where ID=9"); }, JetError::ConversionError},
        {"a text", [&] { db.Execute("update 1 set 支出=? where ID=9", {"十二"}); }, JetError::ConversionError},
        {"a new row with a floating-point value", [&] { db.Execute("insert into 1 (状态,收入) values (0,?)", {0.5}); },
         JetError::ConversionError},
        {"a text too large for money, through a recordset", [&] {
             // No Update follows, so the error has to come while the field is being set. The
             // amount is one count above Largest.
             Recordset rs = db.OpenRecordset("select * from 1 where ID=9");
             rs.Edit();
             rs.SetField("收入", FieldValue("922337203685477.5808"));
         }, JetError::NumericOverflow},
    };
    // The cases share one book and run in order, so each relies on the one before having changed
    // nothing.
    ExpectEachRaisesAndTheFileStays(cases, book.path());
    EXPECT_EQ(Income(1).ToCurrency(), Largest);
    EXPECT_EQ(Income(2).ToCurrency(), Smallest);
    // Row 4 was not prepared above; its amount shows that the failed statement over many rows left
    // the others alone.
    EXPECT_EQ(Income(4).ToCurrency(), Currency::fromInteger(3000));

    // Within the range the same statements work, exactly.
    db.Execute("update 1 set 收入=收入-? where ID=1", {Currency::fromRaw(1)});
    db.Execute("update 1 set 收入=收入+? where ID=2", {Currency::fromRaw(1)});
    EXPECT_EQ(Income(1).ToCurrency(), Currency::fromRaw(std::numeric_limits<std::int64_t>::max() - 1));
    EXPECT_EQ(Income(2).ToCurrency(), Currency::fromRaw(std::numeric_limits<std::int64_t>::min() + 1));

    // Reads the file as the plain engine sees it, so a floating-point or text value cannot hide
    // behind the layer's conversions.
    for (const std::string& storage : MoneyStorageClasses(book.path(), book.folder()))
        EXPECT_TRUE(storage == "integer" || storage == "null") << storage;
}

TEST_F(MoneyFields, ATableRebuiltForAnotherTypeOrGivenANewFieldGetsTheGuarantee)
{
    BookDatabase& db = TheBookDatabase();
    // A table made before money fields were guarded: it opens and works as before.
    db.RunSql("CREATE TABLE \"旧表\" (\"ID\" INTEGER PRIMARY KEY AUTOINCREMENT, \"金额\" CURRENCY, \"说明\" TEXT(50))");
    db.Execute("insert into 旧表 (金额,说明) values (?,?)", {Currency::fromInteger(5), "5"});
    EXPECT_EQ(SelectValue("旧表", "ID=?", "金额", {1}), "5");

    // Both changes below are judged by the recorded reports, so earlier ones have to go first.
    ClearRecordedErrorReports();
    // The text "5" already in the row must become the amount 5 when the column changes its type.
    AlterColumnType("旧表", "说明", "CURRENCY");
    EXPECT_TRUE(RecordedErrorReports().empty());
    EXPECT_EQ(SelectValue("旧表", "ID=?", "说明", {1}), "5");
    std::string added = "新金额";
    AddField("旧表", added, 5, 0);
    EXPECT_TRUE(RecordedErrorReports().empty());
    // The three fields reach the guarantee by different ways: 金额 was there before the rebuild, 说明
    // was converted by it, and 新金额 was added afterwards.
    for (const char* field : {"金额", "说明", "新金额"}) {
        SCOPED_TRACE(field);
        // 0.25 would be exactly 2500 counts, so the refusal is for being a double, not for lost
        // precision.
        EXPECT_TRUE(RaisesBookError([&] { db.Execute("update 旧表 set " + JetName(field) + "=? where ID=1", {0.25}); },
                                    JetError::ConversionError));
    }
}
