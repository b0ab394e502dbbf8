// links: pages test_support
// Committing one amount near the top of a page of 100,000 entries with a
// running balance (保存帐条: undo snapshot, formula and balance carried to every
// later entry, the whole row written), against its floor: one raw prepared
// UPDATE in a transaction plus one pass over the later entries in memory.
#include "bench/LargeDailyBook.h"
#include "core/AppGlobals.h"
#include "core/storage/BookDatabase.h"
#include "pages/CellCommit.h"
#include "pages/ColumnReader.h"
#include "pages/EditingPort.h"
#include "pages/EntryLoader.h"
#include "pages/PageState.h"
#include "support/FixtureBook.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

namespace {

constexpr int kEntries = 100000;
constexpr int kIncomeColumn = 6;  // 收入 of category 1; 余额 is "[6]-[7]"
constexpr int kCommittedRow = 10; // near the top of the page
constexpr int kFloorRow = 11;

// The cell editor of a main window: the text typed and the cell under edit.
class BenchEditor : public EditingPort {
public:
    std::string CellEditorText() override { return text; }
    std::string CellEditorTag() override { return tag; }
    bool AllowModificationChecked() override { return true; }
    std::string text;
    std::string tag = FormatCellAddress({kIncomeColumn, kCommittedRow});
};

// The fixture book with 100,000 more entries in category 1, loaded as one page.
class BigPage {
public:
    BenchEditor editor;

private:
    LargeDailyPage page_{kEntries, editor};
};

BigPage& Page()
{
    return KeptFixture<BigPage>();
}

// The floor: the amount written with one prepared UPDATE in a transaction,
// then the balance difference carried over the later entries in memory.
class RawCommit {
public:
    RawCommit()
    {
        sqlite3_prepare_v2(TheBookDatabase().handle(), "UPDATE \"1\" SET \"收入\"=? WHERE \"ID\"=?", -1, &stmt_, nullptr);
    }
    ~RawCommit() { sqlite3_finalize(stmt_); }
    RawCommit(const RawCommit&) = delete;
    RawCommit& operator=(const RawCommit&) = delete;

    void Run(std::int64_t amount, Currency difference)
    {
        sqlite3* db = TheBookDatabase().handle();
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_int64(stmt_, 1, amount * Currency::Scale);
        sqlite3_bind_int64(stmt_, 2, PageEntries[kFloorRow].ID);
        sqlite3_step(stmt_);
        sqlite3_reset(stmt_);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        for (std::size_t row = kFloorRow + 1; row < PageEntries.size(); ++row) {
            PageEntries[row].Balance += difference;
            PageEntries[row].RowText.clear();
        }
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// Each iteration times one commit and its floor, alternating which goes first,
// so both see the same machine load; the benchmark's own time is the commit's.
void BM_CommitAmountNearTheTop(benchmark::State& state)
{
    BigPage& page = Page();
    RawCommit raw;
    ComparedMilliseconds ms;
    std::int64_t round = 0;
    for (auto _ : state) {
        ++round;
        const std::int64_t amount = 100 + round % 2;
        const Currency difference = Currency::fromInteger(round % 2 ? 1 : -1);
        page.editor.text = std::to_string(amount);
        const auto commit = [&] {
            EditorDirty = true;
            保存帐条();
        };
        TimeBesideFloor(state, round, ms, commit, [&] { raw.Run(amount, difference); });
    }
    state.counters["entries"] = EntryCount();
    CountComparison(state, "commit_ms", ms);
}

BENCHMARK(BM_CommitAmountNearTheTop)->Unit(benchmark::kMillisecond)->MinTime(3);

} // namespace

int main(int argc, char** argv) { return RunLargePageBenchmarks(argc, argv); }
