// links: pages test_support
// One tick of the sync timer on a page of 100,000 entries with 40 rows on
// screen (the visible rows read again and compared field by field with the
// page), against reading the same 40 rows raw: one prepared SELECT of every
// column by their IDs, stepped with the C API.
#include "bench/LargeDailyBook.h"
#include "core/AppGlobals.h"
#include "core/storage/BookDatabase.h"
#include "pages/EditingPort.h"
#include "pages/PageState.h"
#include "pages/PageSync.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

namespace {

constexpr int kEntries = 100000;
constexpr int kVisibleRows = 40;
constexpr int kScrolledPast = 50000; // the middle of the page

// The main window as the sync sees it: 40 rows shown from the middle of the
// page, the sync switch up.
class BenchPort : public EditingPort {
public:
    int VerticalScrollValue() override { return kScrolledPast; }
    int VisibleRowCount() override { return kVisibleRows; }
};

class BigPage {
public:
    BenchPort port;

private:
    LargeDailyPage page_{kEntries, port};
};

BigPage& Page()
{
    return KeptFixture<BigPage>();
}

// The floor: the visible rows' IDs bound into one prepared SELECT, every
// column of every row read.
class RawRead {
public:
    RawRead()
    {
        std::string marks;
        for (int i = 0; i < kVisibleRows; ++i)
            marks += i == 0 ? "?" : ",?";
        sqlite3_prepare_v2(TheBookDatabase().handle(),
                           ("SELECT * FROM \"1\" WHERE \"ID\" IN (" + marks + ") AND \"状态\"<200").c_str(), -1,
                           &stmt_, nullptr);
    }
    ~RawRead() { sqlite3_finalize(stmt_); }
    RawRead(const RawRead&) = delete;
    RawRead& operator=(const RawRead&) = delete;

    int Run()
    {
        for (int i = 0; i < kVisibleRows; ++i)
            sqlite3_bind_int64(stmt_, i + 1, PageEntries[static_cast<std::size_t>(kScrolledPast + 1 + i)].ID);
        return StepReadingEveryColumn(stmt_);
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// Each iteration times one tick (nothing changed elsewhere: every row read
// and compared, none refreshed) and its floor, alternating which goes first.
void BM_SyncTickOfFortyVisibleRows(benchmark::State& state)
{
    Page();
    RawRead raw;
    ComparedMilliseconds ms;
    std::int64_t round = 0;
    int rawRows = 0;
    SyncOutcome outcome = SyncOutcome::Waiting;
    for (auto _ : state) {
        ++round;
        SyncTickCount = 5; // past the first checks' wait
        TimeBesideFloor(state, round, ms, [&] { outcome = SyncTick(); }, [&] { rawRows = raw.Run(); });
    }
    state.counters["entries"] = EntryCount();
    state.counters["raw_rows"] = rawRows;
    state.counters["unchanged"] = outcome == SyncOutcome::Unchanged ? 1 : 0;
    CountComparison(state, "tick_ms", ms);
}

BENCHMARK(BM_SyncTickOfFortyVisibleRows)->Unit(benchmark::kMicrosecond)->MinTime(2);

} // namespace

int main(int argc, char** argv) { return RunLargePageBenchmarks(argc, argv); }
