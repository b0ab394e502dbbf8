// links: pages test_support
// Loading a page of 100,000 entries (a running-balance column and a stored
// formula column) through a filter with two conditions and a sort suffix,
// against the raw SQLite C API reading the same rows of the same book.
#include "bench/LargeDailyBook.h"
#include "core/AppGlobals.h"
#include "core/storage/BookDatabase.h"
#include "pages/ColumnReader.h"
#include "pages/EntryLoader.h"
#include "pages/PageState.h"
#include "support/FixtureBook.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <string>

namespace {

constexpr int kEntries = 100000;
const char* const kFilter = "日期：2000-01-01～2099-12-31{与}收入：0～100000000，排序∧：日期";
// What the filter asks of the book, written directly for the engine.
const char* const kRawSql = "SELECT * FROM \"1\" WHERE 状态<200 AND (日期>=? AND 日期<? AND 收入>=? AND 收入<=?) "
                            "ORDER BY 日期 ASC, ID ASC";

// Heap in use: small blocks and the large ones malloc maps on their own
// (the array of entry records is one of those).
std::size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The fixture book with 100,000 more entries in category 1 (日常收支: 收入,
// 支出, the formula column 差额 and the balance column 余额 "[6]-[7]").
class BigBook {
public:
    BigBook()
    {
        book_.Open();
        AddDailyEntries(kEntries, SpreadDate);
        CurrentCategoryId = Fixture::DailyCategory;
        CurrentUserId = Fixture::President;
        CurrentFilter = kFilter;
        读取栏目属性();
        // Memory per loaded entry: the heap in use with the page loaded,
        // against the heap before the first load.
        const std::size_t before = HeapInUse();
        加载帐目();
        bytesPerEntry = static_cast<double>(HeapInUse() - before) / EntryCount();
    }
    ~BigBook() { book_.Close(); }
    double bytesPerEntry = 0;

private:
    FixtureBook book_;
};

BigBook& Book()
{
    static BigBook book;
    return book;
}

// The raw side: the same query stepped with the C API, every column read.
class RawRead {
public:
    RawRead() { sqlite3_prepare_v2(TheBookDatabase().handle(), kRawSql, -1, &stmt_, nullptr); }
    ~RawRead() { sqlite3_finalize(stmt_); }
    RawRead(const RawRead&) = delete;
    RawRead& operator=(const RawRead&) = delete;

    std::size_t Run()
    {
        sqlite3_bind_text(stmt_, 1, "2000-01-01 00:00:00", -1, SQLITE_STATIC);
        sqlite3_bind_text(stmt_, 2, "2100-01-01 00:00:00", -1, SQLITE_STATIC);
        sqlite3_bind_int64(stmt_, 3, 0);
        sqlite3_bind_int64(stmt_, 4, 100000000LL * 10000);
        return static_cast<std::size_t>(StepReadingEveryColumn(stmt_));
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// Each iteration times the page load and the raw read of the same rows, one
// after the other, so both see the same machine load; the benchmark's own
// time is the page load's.
void LoadAgainstRaw(benchmark::State& state, bool freshMemory)
{
    const double bytesPerEntry = Book().bytesPerEntry;
    RawRead raw;
    double loadMs = 0, rawMs = 0;
    std::size_t rawRows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (freshMemory) {
            // As for the first page after a book is opened: every entry's
            // memory comes fresh from the system.
            RecreateArray(PageEntries, 0);
            PageEntries.shrink_to_fit();
            ReleaseRecycledEntries();
            malloc_trim(0);
        }
        rawMs += MillisecondsOf([&] { rawRows = raw.Run(); });
        state.ResumeTiming();
        loadMs += MillisecondsOf([] { 加载帐目(); });
    }
    state.counters["entries"] = EntryCount();
    state.counters["raw_rows"] = static_cast<double>(rawRows);
    state.counters["load_ms"] = loadMs / static_cast<double>(state.iterations());
    state.counters["raw_ms"] = rawMs / static_cast<double>(state.iterations());
    state.counters["ratio"] = loadMs / rawMs;
    state.counters["bytes_per_entry"] = bytesPerEntry;
}

void BM_LoadPage(benchmark::State& state) { LoadAgainstRaw(state, false); }
void BM_LoadPageIntoFreshMemory(benchmark::State& state) { LoadAgainstRaw(state, true); }

BENCHMARK(BM_LoadPage)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_LoadPageIntoFreshMemory)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

int main(int argc, char** argv) { return RunLargePageBenchmarks(argc, argv); }
