// links: storage
// The book database layer against the raw engine on the same book: one
// entry table of 100,000 entries (a date, a text, two money columns, a
// customer reference). Each benchmark times the layer and the raw engine in
// the same run and reports their ratio.
#include "core/storage/BookDatabase.h"
#include "core/storage/BookDatabaseOps.h"
#include "core/storage/DisguiseVfs.h"
#include "core/storage/Recordset.h"
#include "core/storage/Transaction.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int Entries = 100000;
constexpr const char* Password = "tmvokda";

struct BenchBook {
    std::filesystem::path folder;
    std::string path;      // disguised, as the program keeps every book
    std::string plainPath; // the same book with a plain header
};

// Builds both files at the first call and returns the same object afterwards. main makes that
// first call before the benchmarks run, so the build falls into no measured time.
const BenchBook& Book()
{
    static const BenchBook book = [] {
        BenchBook b;
        b.folder = std::filesystem::temp_directory_path() / ("jibu-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(b.folder);
        b.path = (b.folder / "bench.kx8").string();
        b.plainPath = (b.folder / "plain.kx8").string();
        BookDatabase db;
        db.Create(b.path, Password);
        db.Execute("CREATE TABLE 1 ([ID] COUNTER PRIMARY KEY,[状态] BYTE,[日期] DATETIME,[摘要] TEXT(200),"
                   "[收入] CURRENCY,[支出] CURRENCY,[客户] LONG)");
        // One transaction spans the 100,000 inserts; without it SQLite would commit each row by
        // itself, which takes far longer.
        Transaction t(db);
        SqlStatement insert = db.Prepare(
            "INSERT INTO \"1\" (\"状态\",\"日期\",\"摘要\",\"收入\",\"支出\",\"客户\") VALUES (0,?,?,?,?,?)");
        for (int i = 0; i < Entries; ++i) {
            char date[32];
            std::snprintf(date, sizeof date, "20%02d-%02d-%02d 00:00:00", 10 + i % 15, 1 + i % 12, 1 + i % 28);
            insert.Bind(1, FieldValue::StoredDateTime(date));
            insert.Bind(2, "第" + std::to_string(i) + "笔帐目的摘要");
            // The LL suffix makes the products 64-bit: for the last entry 99,999 * 104,729 is
            // about 10.5 billion, past a 32-bit int.
            insert.Bind(3, Currency::fromRaw(1 + (i * 7919LL) % 99999999));
            insert.Bind(4, Currency::fromRaw((i * 104729LL) % 99999999));
            insert.Bind(5, 1 + i % 50);
            insert.Run();
            insert.Reset();
        }
        t.Commit();
        db.Close();
        // The copy waits for Close, when the book is complete on disk. The header is restored in
        // the copy alone, so the first file stays disguised.
        std::filesystem::copy_file(b.path, b.plainPath);
        RestoreBookHeader(b.plainPath);
        return b;
    }();
    return book;
}

using Clock = std::chrono::steady_clock;
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Takes summed seconds and gives milliseconds per iteration: 3 s over 30 iterations give 100. The
// ratio is 0 when the raw side has no measured time.
void Report(benchmark::State& state, double layer, double raw)
{
    state.counters["layer_ms"] = benchmark::Counter(layer * 1000 / state.iterations());
    state.counters["raw_ms"] = benchmark::Counter(raw * 1000 / state.iterations());
    state.counters["ratio"] = benchmark::Counter(raw > 0 ? layer / raw : 0);
}

// Times both sides once, in alternating order so neither gains from running second.
template <typename Layer, typename Raw>
void TimePair(long iteration, double& layerTime, double& rawTime, Layer layer, Raw raw)
{
    const auto timed = [](auto& action) {
        const auto start = Clock::now();
        action();
        return Seconds(Clock::now() - start);
    };
    // Odd iterations start with the raw side. Both sides run inside the benchmark loop, so the
    // benchmark's own time covers the two together and the counters tell them apart.
    if (iteration % 2) {
        rawTime += timed(raw);
        layerTime += timed(layer);
    } else {
        layerTime += timed(layer);
        rawTime += timed(raw);
    }
}

// A null vfs means SQLite's default one, used for the plain copy. The busy timeout lets a
// statement wait up to 5 seconds for a lock another connection holds. The caller closes the
// connection.
sqlite3* RawOpen(const std::string& path, const char* vfs)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, vfs);
    sqlite3_busy_timeout(db, 5000);
    return db;
}

struct RawEntry {
    std::int64_t id;
    int status;
    std::string date;
    std::string text;
    std::int64_t income;
    std::int64_t spending;
    std::int64_t customer;
};

std::size_t ReadAllRaw(sqlite3* db)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "select * from \"1\"", -1, &st, nullptr);
    std::vector<RawEntry> rows;
    const auto text = [st](int i) {
        return std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                           static_cast<std::size_t>(sqlite3_column_bytes(st, i)));
    };
    // The texts are copied into the row because SQLite's column pointers end with the next step.
    while (sqlite3_step(st) == SQLITE_ROW)
        rows.push_back({sqlite3_column_int64(st, 0), sqlite3_column_int(st, 1), text(2), text(3),
                        sqlite3_column_int64(st, 4), sqlite3_column_int64(st, 5), sqlite3_column_int64(st, 6)});
    sqlite3_finalize(st);
    return rows.size();
}

std::size_t ReadAllLayer(BookDatabase& db)
{
    // The layer accepts the bare table name 1; the raw SQL has to quote it, as an SQL name cannot
    // begin with a digit.
    Recordset rs = db.OpenRecordset("select * from 1");
    std::size_t fields = 0;
    for (; !rs.Eof(); rs.MoveNext())
        fields += rs.Field("摘要").IsNull() ? 0 : 1;
    return fields;
}

void BM_ReadEveryEntry(benchmark::State& state)
{
    BookDatabase db;
    db.Open(Book().path, Password);
    // The raw connection reads the same disguised file, so it needs the disguising VFS too.
    sqlite3* raw = RawOpen(Book().path, DisguiseVfsName());
    double layer = 0, rawTime = 0;
    long n = 0;
    for (auto _ : state)
        TimePair(n++, layer, rawTime, [&] { benchmark::DoNotOptimize(ReadAllLayer(db)); },
                 [&] { benchmark::DoNotOptimize(ReadAllRaw(raw)); });
    Report(state, layer, rawTime);
    sqlite3_close(raw);
}
BENCHMARK(BM_ReadEveryEntry)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_ChangeOneEntry(benchmark::State& state)
{
    BookDatabase db;
    db.Open(Book().path, Password);
    sqlite3* raw = RawOpen(Book().path, DisguiseVfsName());
    sqlite3_stmt* update = nullptr;
    sqlite3_prepare_v2(raw, "UPDATE \"1\" SET \"摘要\"=? WHERE ID=?", -1, &update, nullptr);
    double layer = 0, rawTime = 0;
    long n = 0;
    for (auto _ : state) {
        // 7919 shares no factor with 100,000, so the IDs jump about the table without repeating in
        // these 200 rounds: n = 13 gives 102,947 % 100,000 + 1 = 2948.
        const int id = 1 + static_cast<int>((n * 7919) % Entries);
        const std::string text = "改过" + std::to_string(n++);
        TimePair(
            n, layer, rawTime,
            [&] {
                // Each side commits within its own turn, since SQLite allows one writer at a time
                // and the other connection would otherwise wait for the lock.
                Transaction t(db);
                Recordset rs = db.OpenRecordset("select * from 1 where ID=?", {id});
                rs.Edit();
                rs.SetField("摘要", text);
                rs.Update();
                t.Commit();
            },
            [&] {
                sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
                sqlite3_bind_text(update, 1, text.c_str(), -1, SQLITE_TRANSIENT);
                // The raw side takes the next ID, so the two do not write the same row in a round.
                sqlite3_bind_int(update, 2, id + 1);
                sqlite3_step(update);
                sqlite3_reset(update);
                sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
            });
    }
    Report(state, layer, rawTime);
    sqlite3_finalize(update);
    sqlite3_close(raw);
}
BENCHMARK(BM_ChangeOneEntry)->Unit(benchmark::kMillisecond)->Iterations(200);

// Open, read the table of tables, close.
void OpenReadClose(const std::string& path, const char* vfs)
{
    sqlite3* db = RawOpen(path, vfs);
    // SQLite reads the file at the first query, not at the open; without this the header would not
    // be read.
    sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Here layer_ms is the disguising VFS and raw_ms the plain copy, both through the C API; the full
// BookDatabase is timed apart from them as book_open_close_ms.
void BM_OpenAndCloseThroughTheShim(benchmark::State& state)
{
    double shim = 0, plain = 0, layer = 0;
    long n = 0;
    for (auto _ : state) {
        TimePair(n++, shim, plain, [] { OpenReadClose(Book().path, DisguiseVfsName()); },
                 [] { OpenReadClose(Book().plainPath, nullptr); });
        const auto start = Clock::now();
        {
            // The inner block destroys the database before the clock is read, so its closing
            // counts.
            BookDatabase db;
            db.Open(Book().path, Password);
        }
        layer += Seconds(Clock::now() - start);
    }
    Report(state, shim, plain);
    state.counters["book_open_close_ms"] = benchmark::Counter(layer * 1000 / state.iterations());
}
BENCHMARK(BM_OpenAndCloseThroughTheShim)->Unit(benchmark::kMillisecond)->Iterations(500);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Book();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(Book().folder);
    return 0;
}
