// Opening a customer's page stores the balance after its last entry in the
// customer's 余额, where it differs; an empty 余额 counts as 0.
#include "EditablePage.h"
#include "FakeEditingPort.h"
#include "core/AppGlobals.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/Recordset.h"
#include "pages/CustomerPage.h"
#include "pages/PageState.h"
#include "support/FixtureBook.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Runs on the plain book fixture instead of the editable page, so each case sets the page's
// globals itself.
class CustomerBalanceTest : public FixtureBookTest {
protected:
    void TearDown() override
    {
        // The entries and the current customer are globals that outlive a test, so they are
        // emptied before the book goes.
        RecreateArray(PageEntries, 0);
        CurrentCustomerId = 0;
        CurrentCustomerName.clear();
        FixtureBookTest::TearDown();
    }
    FakeEditingPort window;
};

// A new customer 赵六 of category 1 with the given stored 余额 and entries of
// (收入, 支出); its page opened; the stored 余额 read after reopening the book.
std::optional<Currency> BalanceAfterOpening(FixtureBook& book, std::optional<const char*> stored,
                                            const std::vector<std::pair<const char*, const char*>>& entries)
{
    BookDatabase& db = TheBookDatabase();
    // No stored value writes Null, which the cases keep apart from a stored 0.
    db.Execute("INSERT INTO 客户 (名称,编号,类别ID,余额) VALUES (?,?,?,?)",
               {"赵六", 3001, Fixture::DailyCategory, stored ? FieldValue(MoneyOf(*stored)) : FieldValue()});
    Recordset added = db.OpenRecordset("select ID from 客户 where 名称=?", {"赵六"});
    const int id = static_cast<int>(added.Field("ID").ToInteger());
    added.Close();
    for (const auto& [in, out] : entries)
        db.Execute("INSERT INTO [1] ([状态],[日期],[摘要],[客户],[收入],[支出]) VALUES (?,?,?,?,?,?)",
                   {0, FieldValue::StoredDateTime("2024-02-01 00:00:00"), "往来", id, MoneyOf(in), MoneyOf(out)});
    CurrentCategoryId = Fixture::DailyCategory;
    CurrentCategoryName = "日常收支";
    // The customer and an empty date range must be set before the page opens, since opening takes
    // no arguments.
    CurrentCustomerId = id;
    CurrentCustomerName = "赵六";
    CustomerDateRange.clear();
    打开客户();
    // Reading through a reopened book shows what reached the file, not a value held only in
    // memory.
    book.Close();
    book.Open();
    Recordset customer = TheBookDatabase().OpenRecordset("select 余额 from 客户 where ID=?", {id});
    const FieldValue value = customer.Field("余额");
    customer.Close();
    // Null comes back as no value, so an untouched empty field is told from a stored 0.
    return value.IsNull() ? std::nullopt : std::optional<Currency>(value.ToCurrency());
}

TEST_F(CustomerBalanceTest, TheLastBalanceIsStoredWhereItDiffers)
{
    // The balance is the sum of the first amounts less the sum of the second: 80 - 30 = 50 differs
    // from an empty field counted as 0, so 50 is stored, while 100 - 100 = 0 does not differ and
    // the field stays Null.
    const struct {
        const char* name;
        std::optional<const char*> stored;
        std::vector<std::pair<const char*, const char*>> entries;
        std::optional<const char*> expected;
    } cases[] = {
        {"empty, last balance 0", std::nullopt, {{"100", "0"}, {"0", "100"}}, std::nullopt},
        {"empty, last balance 50", std::nullopt, {{"80", "0"}, {"0", "30"}}, "50"},
        {"0, last balance 0", "0", {{"100", "100"}}, "0"},
        {"30, last balance 50", "30", {{"50", "0"}}, "50"},
        {"empty, no entries", std::nullopt, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FixtureBook fresh;
        // Both books are reached through the one shared database, so the fixture's own is closed
        // while a case uses its fresh copy. A fresh copy also means the customer added by an
        // earlier case is not found by name.
        book.Close();
        fresh.Open();
        const std::optional<Currency> balance = BalanceAfterOpening(fresh, c.stored, c.entries);
        if (c.expected)
            EXPECT_EQ(balance, MoneyOf(*c.expected));
        else
            EXPECT_FALSE(balance.has_value());
        fresh.Close();
        // Opened again because the next round, like the fixture, expects its own book to be the
        // open one.
        book.Open();
    }
}

} // namespace
