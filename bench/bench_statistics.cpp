// links: reporting test_support
// A statistic over 100,000 entries of category 1 (dates spread over fifteen
// years, two customers), grouped by month and by customer (named), with and
// without a condition on the text column, against its floor: one raw SQLite
// GROUP BY giving the same groups and sums (customer names joined), in the
// same run, alternating which goes first.
#include "bench/LargeDailyBook.h"
#include "reporting/StatisticQuery.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

namespace {

constexpr int kEntries = 100000;

class StatisticBook {
public:
    StatisticBook()
    {
        book_.Open();
        AddDailyEntries(kEntries, SpreadDate);
    }
    ~StatisticBook() { book_.Close(); }

private:
    FixtureBook book_;
};

void OpenBook()
{
    KeptFixture<StatisticBook>();
}

// Steps a raw query to its end, summing what it returns so nothing is skipped.
void RawGroupBy(const char* sql)
{
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(TheBookDatabase().handle(), sql, -1, &stmt, nullptr);
    std::int64_t total = 0;
    std::size_t labels = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const unsigned char* label = sqlite3_column_text(stmt, 0);
        labels += label ? std::string(reinterpret_cast<const char*>(label)).size() : 0;
        total += sqlite3_column_int64(stmt, 1);
    }
    sqlite3_finalize(stmt);
    benchmark::DoNotOptimize(total);
    benchmark::DoNotOptimize(labels);
}

StatisticChoices Choices(const char* group, const char* type, const char* keyword)
{
    StatisticChoices choices;
    choices.categoryId = Fixture::DailyCategory;
    choices.group = {group, type};
    choices.value = {"收入", "数字"};
    choices.condition = {"摘要", "文本"};
    choices.relation = "≈";
    choices.keyword = keyword;
    choices.dateGrouping = DateGrouping::Month;
    return choices;
}

void Compare(benchmark::State& state, const StatisticChoices& choices, const char* floorSql)
{
    OpenBook();
    ComparedMilliseconds ms;
    std::int64_t round = 0;
    std::size_t groups = 0;
    for (auto _ : state)
        TimeBothSides(++round, ms, [&] { groups = RunStatistic(choices).groups.size(); },
                      [&] { RawGroupBy(floorSql); });
    state.counters["groups"] = static_cast<double>(groups);
    CountComparison(state, "statistic_ms", ms);
}

void BM_ByMonth(benchmark::State& state)
{
    Compare(state, Choices("日期", "日期", ""),
            "SELECT substr(\"日期\",1,7), SUM(\"收入\") FROM \"1\" WHERE \"状态\"<200 GROUP BY 1");
}

void BM_ByMonthWithTextCondition(benchmark::State& state)
{
    Compare(state, Choices("日期", "日期", "99"),
            "SELECT substr(\"日期\",1,7), SUM(\"收入\") FROM \"1\" WHERE \"状态\"<200 AND \"摘要\" LIKE '%99%' "
            "GROUP BY 1");
}

void BM_ByCustomer(benchmark::State& state)
{
    Compare(state, Choices("客户", "客户", ""),
            "SELECT c.\"名称\", SUM(e.\"收入\") FROM \"1\" e LEFT JOIN \"客户\" c ON c.\"ID\"=e.\"客户\" "
            "WHERE e.\"状态\"<200 GROUP BY e.\"客户\"");
}

void BM_ByCustomerWithTextCondition(benchmark::State& state)
{
    Compare(state, Choices("客户", "客户", "99"),
            "SELECT c.\"名称\", SUM(e.\"收入\") FROM \"1\" e LEFT JOIN \"客户\" c ON c.\"ID\"=e.\"客户\" "
            "WHERE e.\"状态\"<200 AND e.\"摘要\" LIKE '%99%' GROUP BY e.\"客户\"");
}

} // namespace

BENCHMARK(BM_ByMonth)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ByMonthWithTextCondition)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ByCustomer)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ByCustomerWithTextCondition)->Unit(benchmark::kMillisecond)->MinTime(2);

int main(int argc, char** argv) { return RunLargePageBenchmarks(argc, argv); }
