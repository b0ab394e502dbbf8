// links: customers test_support
// The customer manager's statistics run over the 500 customers of category 1
// (日常收支, balance formula "[6]-[7]") in a book whose category holds 50,000
// entries, against its floor: for each customer one raw prepared SELECT of
// 收入 and 支出 over the customer's live entries (状态 < 200), summed with
// Currency. Both in the same run, alternating which goes first.
#include "bench/LargeDailyBook.h"
#include "controls/ListView.h"
#include "customers/Form4.h"

#include <QApplication>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <vector>

namespace {

constexpr int kCustomers = 500;
constexpr int kEntries = 50000;

class CustomerBook {
public:
    CustomerBook()
    {
        book_.Open();
        BookDatabase& db = TheBookDatabase();
        ids_ = {1, 2}; // the fixture's two customers of category 1
        {
            Transaction transaction(db);
            for (int i = ids_.size(); i < kCustomers; ++i) {
                db.Execute("INSERT INTO 客户 (名称,编号,类别ID) VALUES (?,?,1)",
                           {"客户" + std::to_string(i), 10000 + i});
                ids_.push_back(int(db.LastInsertRowId()));
            }
            transaction.Commit();
        }
        AddDailyEntries(kEntries, SpreadDate);
        // Spread the entries over every customer (AddDailyEntries names the first two).
        Transaction transaction(db);
        for (int i = 0; i < kCustomers; ++i)
            db.Execute("UPDATE [1] SET 客户=? WHERE ID % ? = ?", {ids_[std::size_t(i)], kCustomers, i});
        transaction.Commit();
        CurrentCategoryId = Fixture::DailyCategory;
    }
    ~CustomerBook() { book_.Close(); }
    const std::vector<int>& ids() const { return ids_; }

private:
    FixtureBook book_;
    std::vector<int> ids_;
};

const CustomerBook& Book()
{
    return KeptFixture<CustomerBook>();
}

Currency RawBalances(const std::vector<int>& ids)
{
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(TheBookDatabase().handle(),
                       "SELECT \"收入\",\"支出\" FROM \"1\" WHERE \"状态\"<200 AND \"客户\"=?", -1, &stmt, nullptr);
    Currency total;
    for (int id : ids) {
        sqlite3_bind_int(stmt, 1, id);
        Currency sum;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            sum += Currency::fromRaw(sqlite3_column_int64(stmt, 0)) - Currency::fromRaw(sqlite3_column_int64(stmt, 1));
        sqlite3_reset(stmt);
        total += sum;
    }
    sqlite3_finalize(stmt);
    return total;
}

void BM_StatisticsRunOf500Customers(benchmark::State& state)
{
    const CustomerBook& book = Book();
    Form4 manager;
    manager.show();
    manager.SetUp(); // lists category 1: its 500 customers
    if (manager.ListView1()->列表个数() != kCustomers)
        state.SkipWithError("the list does not show the 500 customers");
    ComparedMilliseconds ms;
    std::int64_t round = 0;
    Currency raw;
    for (auto _ : state)
        TimeBothSides(++round, ms, [&] { manager.StatisticsRun(); }, [&] { raw = RawBalances(book.ids()); });
    state.counters["same_total"] = Form4::LastTotalBalance() == raw ? 1 : 0;
    CountComparison(state, "run_ms", ms);
}

} // namespace

BENCHMARK(BM_StatisticsRunOf500Customers)->Unit(benchmark::kMillisecond)->MinTime(2);

int main(int argc, char** argv)
{
    SetMessageAnswerer(std::make_shared<RecordingMessageAnswerer>());
    return RunOffscreenBenchmarksIn<QApplication>(argc, argv);
}
