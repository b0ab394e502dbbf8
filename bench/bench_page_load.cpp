// links: pages test_support
// Loading a page of 100,000 entries (a running-balance column and a stored
// formula column) through a filter with two conditions and a sort suffix,
// against the raw SQLite C API reading the same rows of the same book; and a
// page of 20 columns with long texts. Both report the memory a loaded entry
// takes, as the allocator counts it; so does the page loaded again and again
// after some of its entries were written.
#include "bench/LargeDailyBook.h"
#include "core/AppGlobals.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/JetSql.h"
#include "core/storage/Transaction.h"
#include "pages/ColumnReader.h"
#include "pages/EntryLoader.h"
#include "pages/LoadMemory.h"
#include "pages/PageState.h"
#include "support/FixtureBook.h"
#include "support/SimpleCategory.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kEntries = 100000;
const char* const kFilter = "日期：2000-01-01～2099-12-31{与}收入：0～100000000，排序∧：日期";
// What the filter asks of the book, written directly for the engine.
const char* const kRawSql = "SELECT * FROM \"1\" WHERE 状态<200 AND (日期>=? AND 日期<? AND 收入>=? AND 收入<=?) "
                            "ORDER BY 日期 ASC, ID ASC";

// Heap in use: small blocks and the large ones malloc maps on their own
// (the array of entry records is one of those), and the pieces a load cuts
// the entries' cells from.
std::size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd + LoadMemory::MappedBytes();
}

// The heap the page takes per entry: in use with the page loaded against in
// use with no page at all (nothing recycled either).
double MeasuredBytesPerEntry()
{
    RecreateArray(PageEntries, 0);
    PageEntries.shrink_to_fit();
    ReleaseRecycledEntries();
    const std::size_t before = HeapInUse();
    加载帐目();
    return static_cast<double>(HeapInUse() - before) / EntryCount();
}

// The bytes of the texts of the loaded cells, per entry: what the page keeps
// at the very least.
double CellBytesPerEntry()
{
    std::size_t bytes = 0;
    for (int row = 1; row <= EntryCount(); ++row) {
        const EntryRecord& entry = PageEntries[static_cast<std::size_t>(row)];
        for (int k = 0; k < entry.Cells.size(); ++k)
            bytes += entry.Cells[k].size();
        bytes += entry.修改时间.size();
    }
    return static_cast<double>(bytes) / EntryCount();
}

constexpr int kWideEntries = 20000;
constexpr int kWideTextColumns = 16;

// The i-th entry's text for text column t: 20 to 59 Chinese characters.
std::string LongText(int i, int t)
{
    std::string text = "第" + std::to_string(i) + "条第" + std::to_string(t) + "栏";
    for (int n = 0, count = 20 + (i * 7 + t * 13) % 40; n < count; ++n)
        text += "长";
    return text;
}

// A category of 20 columns (序号, 日期, 16 texts, 金额, 修改时间) with
// kWideEntries entries of long texts; returns its ID.
int AddWideCategory(BookDatabase& db)
{
    std::vector<BookSchema::EntryColumn> columns = {{"序号", "序号"}, {"日期", "日期"}};
    std::string fields = "[状态],[日期]", marks = "?,?";
    for (int t = 1; t <= kWideTextColumns; ++t) {
        columns.push_back({"文" + std::to_string(t), "文本"});
        fields += ",[文" + std::to_string(t) + "]";
        marks += ",?";
    }
    columns.push_back({"金额", "数字"});
    columns.push_back({"修改时间", "修改时间"});
    fields += ",[金额],[修改时间]";
    marks += ",?,?";
    const int category = AddSimpleCategory(db, "宽页", columns, 20);
    Transaction transaction(db);
    for (int i = 0; i < kWideEntries; ++i) {
        SqlParams values = {0, FieldValue::StoredDateTime(SpreadDate(i))};
        for (int t = 1; t <= kWideTextColumns; ++t)
            values.emplace_back(LongText(i, t));
        values.emplace_back(Currency::fromRaw(12345 + (i % 1000) * 10000));
        values.emplace_back(FieldValue::StoredDateTime("2024-01-13 10:00:00"));
        db.Execute("INSERT INTO " + std::to_string(category) + " (" + fields + ") VALUES (" + marks + ")", values);
    }
    transaction.Commit();
    return category;
}

// The fixture book with 100,000 more entries in category 1 (日常收支: 收入,
// 支出, the formula column 差额 and the balance column 余额 "[6]-[7]"), and
// the wide category.
class BigBook {
public:
    BigBook()
    {
        book_.Open();
        AddDailyEntries(kEntries, SpreadDate);
        wideCategory_ = AddWideCategory(TheBookDatabase());
        ShowWidePage();
        wideBytesPerEntry = MeasuredBytesPerEntry();
        wideCellBytesPerEntry = CellBytesPerEntry();
        ShowDailyPage();
        bytesPerEntry = MeasuredBytesPerEntry();
        cellBytesPerEntry = CellBytesPerEntry();
    }
    ~BigBook() { book_.Close(); }

    void ShowDailyPage() { Show(Fixture::DailyCategory, kFilter); }
    void ShowWidePage() { Show(wideCategory_, "全部的帐目"); }

    double bytesPerEntry = 0, cellBytesPerEntry = 0;
    double wideBytesPerEntry = 0, wideCellBytesPerEntry = 0;

private:
    static void Show(int category, const char* filter)
    {
        CurrentCategoryId = category;
        CurrentUserId = Fixture::President;
        CurrentFilter = filter;
        读取栏目属性();
    }

    FixtureBook book_;
    int wideCategory_ = 0;
};

BigBook& Book()
{
    return KeptFixture<BigBook>();
}

// The raw side: the same query stepped with the C API, every column read.
class RawRead {
public:
    RawRead(const std::string& sql, std::function<void(sqlite3_stmt*)> bind) : bind_(std::move(bind))
    {
        sqlite3_prepare_v2(TheBookDatabase().handle(), sql.c_str(), -1, &stmt_, nullptr);
    }
    ~RawRead() { sqlite3_finalize(stmt_); }
    RawRead(const RawRead&) = delete;
    RawRead& operator=(const RawRead&) = delete;

    std::size_t Run()
    {
        bind_(stmt_);
        return static_cast<std::size_t>(StepReadingEveryColumn(stmt_));
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    std::function<void(sqlite3_stmt*)> bind_;
};

void BindDailyFilter(sqlite3_stmt* stmt)
{
    sqlite3_bind_text(stmt, 1, "2000-01-01 00:00:00", -1, SQLITE_STATIC);
    sqlite3_bind_text(stmt, 2, "2100-01-01 00:00:00", -1, SQLITE_STATIC);
    sqlite3_bind_int64(stmt, 3, 0);
    sqlite3_bind_int64(stmt, 4, 100000000LL * 10000);
}

// Each iteration times the page load and the raw read of the same rows, one
// after the other, so both see the same machine load; the benchmark's own
// time is the page load's.
void LoadAgainstRaw(benchmark::State& state, RawRead& raw, bool freshMemory, double bytesPerEntry,
                    double cellBytesPerEntry)
{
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
    // Against the texts' own bytes: what the form of the page adds.
    state.counters["bytes_over_texts"] = bytesPerEntry / cellBytesPerEntry;
}

void LoadDailyPage(benchmark::State& state, bool freshMemory)
{
    BigBook& book = Book();
    book.ShowDailyPage();
    RawRead raw(kRawSql, BindDailyFilter);
    LoadAgainstRaw(state, raw, freshMemory, book.bytesPerEntry, book.cellBytesPerEntry);
}

void BM_LoadPage(benchmark::State& state) { LoadDailyPage(state, false); }
void BM_LoadPageIntoFreshMemory(benchmark::State& state) { LoadDailyPage(state, true); }

// The page of 20 columns with long texts, loaded into fresh memory; the raw
// side steps the query the page ran.
void BM_LoadWidePageIntoFreshMemory(benchmark::State& state)
{
    BigBook& book = Book();
    book.ShowWidePage();
    加载帐目();
    RawRead raw(TranslateJetSql(PageSql.text), [](sqlite3_stmt*) {});
    LoadAgainstRaw(state, raw, true, book.wideBytesPerEntry, book.wideCellBytesPerEntry);
    book.ShowDailyPage();
}

// The page loaded again and again with 2% of its entries written before each
// load (a write frees the entry's cell block, the load cuts it a new one):
// the memory the page takes after the reloads against after the first load,
// and a reload's time against the first load's.
void BM_ReloadAfterWrites(benchmark::State& state)
{
    BigBook& book = Book();
    book.ShowDailyPage();
    RecreateArray(PageEntries, 0);
    PageEntries.shrink_to_fit();
    ReleaseRecycledEntries();
    malloc_trim(0);
    const std::size_t withoutPage = HeapInUse();
    const double firstMs = MillisecondsOf([] { 加载帐目(); });
    const std::size_t firstPieces = LoadMemory::MappedBytes();
    const double firstBytes = static_cast<double>(HeapInUse() - withoutPage) / EntryCount();
    std::mt19937 random(1);
    double reloadMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int n = 0; n < EntryCount() / 50; ++n)
            PageEntries[1 + random() % static_cast<unsigned>(EntryCount())].Cells[1] = "改";
        state.ResumeTiming();
        reloadMs += MillisecondsOf([] { 加载帐目(); });
    }
    constexpr double kMiB = 1 << 20;
    state.counters["first_load_ms"] = firstMs;
    state.counters["reload_ms"] = reloadMs / static_cast<double>(state.iterations());
    state.counters["first_pieces_mib"] = static_cast<double>(firstPieces) / kMiB;
    state.counters["pieces_mib"] = static_cast<double>(LoadMemory::MappedBytes()) / kMiB;
    state.counters["first_bytes_per_entry"] = firstBytes;
    state.counters["bytes_per_entry"] = static_cast<double>(HeapInUse() - withoutPage) / EntryCount();
}

BENCHMARK(BM_LoadPage)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_LoadPageIntoFreshMemory)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_LoadWidePageIntoFreshMemory)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ReloadAfterWrites)->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace

int main(int argc, char** argv) { return RunLargePageBenchmarks(argc, argv); }
