// links: mainwindow books pages test_support
// Opening a book of 100,000 entries to its first page and closing it changed
// with two mirror folders, as the book commands do it without their windows
// (opening copy under the read lock, open, log line, login count, the page's
// columns and entries; close, rotation, mirror copies), against the floor of
// the same work done plainly in the same run: each file copy a read/write
// loop with one sync, plus the raw read of the first page's rows. The same
// once more on a book with 20,000 earlier states (a book changed every day
// for fifty years), whose copies are judged against all of them.
#include "bench/LargeDailyBook.h"
#include "books/OperationLog.h"
#include "core/AppGlobals.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookDatabaseOps.h"
#include "core/storage/BookSchema.h"
#include "core/storage/BookState.h"
#include "core/storage/Transaction.h"
#include "books/BookBackups.h"
#include "books/LoginStatistics.h"
#include "mainwindow/BookSession.h"
#include "pages/EntryLoader.h"
#include "pages/PageState.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <string>
#include <vector>

namespace {

constexpr int kEntries = 100000;

// The book on disk, closed, with its program folder and two mirror folders.
class Setting {
public:
    Setting()
    {
        fixture_.Open();
        AddDailyEntries(kEntries, SpreadDate);
        fixture_.Close();
    }
    const std::string& book() const { return fixture_.path(); }
    std::string program() const { return programDir_.path().toStdString() + "/"; }
    std::array<std::string, 2> mirrors() const
    {
        return {mirror1_.path().toStdString(), mirror2_.path().toStdString()};
    }
    std::string floorFolder() const { return floorDir_.path().toStdString() + "/"; }

private:
    FixtureBook fixture_;
    QTemporaryDir programDir_, mirror1_, mirror2_, floorDir_;
};

// The same book, with 20,000 earlier states.
class AgedSetting : public Setting {
public:
    AgedSetting()
    {
        BookDatabase db;
        db.Open(book(), BookSchema::BookPassword());
        Transaction states(db);
        db.RenewStateMark();
        for (int state = 1; state < 20000; ++state)
            StoreNewStateMark(db);
        states.Commit();
    }
};

// The program's side: open to the first page, then a changed close.
void OpenAndCloseChanged(BookBackups& backups, const std::string& book, std::array<std::string, 2> mirrors)
{
    CurrentBookPath = book;
    CurrentUserId = Fixture::President;
    CurrentUserName = "老板";
    backups.TakeOpeningCopy(book);
    OpenBookDatabase(book, BookSchema::BookPassword());
    创建日志(OpeningLogText(CurrentUserName));
    UpdateLoginStatistics(CurrentUserId);
    LoadWholeDailyPage();
    benchmark::DoNotOptimize(EntryCount());
    CloseBookDatabase();
    backups.Close(book, true, mirrors);
    CurrentBookPath.clear();
}

// A plain copy: read and write in large blocks, one sync of the target.
void PlainCopy(const std::string& from, const std::string& to)
{
    static std::vector<char> buffer(1 << 20);
    const int in = ::open(from.c_str(), O_RDONLY);
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (ssize_t got; (got = ::read(in, buffer.data(), buffer.size())) > 0;)
        if (::write(out, buffer.data(), static_cast<size_t>(got)) != got)
            break;
    ::fsync(out);
    ::close(out);
    ::close(in);
}

// The raw read of the first page's rows (every entry of category 1 not deleted).
std::size_t RawFirstPage(const std::string& book)
{
    BookDatabase db;
    db.Open(book, BookSchema::BookPassword());
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db.handle(), "SELECT * FROM \"1\" WHERE 状态<200 ORDER BY ID", -1, &stmt, nullptr);
    std::size_t rows = 0, bytes = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++rows;
        for (int c = 0, n = sqlite3_column_count(stmt); c < n; ++c)
            bytes += sqlite3_column_type(stmt, c) == SQLITE_TEXT ? static_cast<std::size_t>(sqlite3_column_bytes(stmt, c))
                                                                 : static_cast<std::size_t>(sqlite3_column_int64(stmt, c));
    }
    sqlite3_finalize(stmt);
    benchmark::DoNotOptimize(bytes);
    return rows;
}

// The floor: the opening copy, and for each mirror the book and three generations.
void Floor(const Setting& setting)
{
    const std::string folder = setting.floorFolder();
    PlainCopy(setting.book(), folder + "opening");
    RawFirstPage(setting.book());
    for (int mirror = 0; mirror < 2; ++mirror)
        for (int copy = 0; copy < 4; ++copy)
            PlainCopy(setting.book(), folder + "mirror" + std::to_string(mirror) + "-" + std::to_string(copy));
}

template <typename Book>
void OpenToFirstPageAndCloseChanged(benchmark::State& state)
{
    Setting& setting = KeptFixture<Book>();
    BookBackups backups(setting.program());
    // Three closes first, so that every measured close rotates three generations.
    for (int warm = 0; warm < 3; ++warm)
        OpenAndCloseChanged(backups, setting.book(), setting.mirrors());
    double programMs = 0, floorMs = 0;
    for (auto _ : state) {
        programMs += MillisecondsOf([&] { OpenAndCloseChanged(backups, setting.book(), setting.mirrors()); });
        state.PauseTiming();
        floorMs += MillisecondsOf([&] { Floor(setting); });
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["entries"] = EntryCount();
    state.counters["program_ms"] = programMs / n;
    state.counters["floor_ms"] = floorMs / n;
    state.counters["ratio"] = programMs / floorMs;
}

void BM_OpenToFirstPageAndCloseChanged(benchmark::State& state) { OpenToFirstPageAndCloseChanged<Setting>(state); }
void BM_OpenToFirstPageAndCloseChangedAfterTwentyThousandStates(benchmark::State& state)
{
    OpenToFirstPageAndCloseChanged<AgedSetting>(state);
}

BENCHMARK(BM_OpenToFirstPageAndCloseChanged)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_OpenToFirstPageAndCloseChangedAfterTwentyThousandStates)->Unit(benchmark::kMillisecond)->MinTime(3);

} // namespace

int main(int argc, char** argv) { return RunLargePageBenchmarks(argc, argv); }
