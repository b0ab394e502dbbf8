// links: mainwindow test_support
// The entry commands on a page of 100,000 entries with a running balance:
// inserting a blank entry at row 1 (every later entry's contents move down one
// row and are rewritten), against its floor: one raw transaction of prepared
// UPDATEs of the same rows plus one pass over the page in memory; and pasting
// 10,000 entries from their clipboard text, against prepared INSERTs of the
// same entries in one transaction.
#include "bench/LargeDailyBook.h"
#include "core/AppGlobals.h"
#include "core/storage/BookDatabase.h"
#include "mainwindow/EntryClipboardCommands.h"
#include "mainwindow/EntryClipboardText.h"
#include "mainwindow/EntryInsertDeleteMove.h"
#include "pages/Balances.h"
#include "pages/ColumnReader.h"
#include "pages/EditingPort.h"
#include "pages/EntryLoader.h"
#include "pages/PageState.h"
#include "pages/UndoHistory.h"
#include "support/FixtureBook.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <string>

namespace {

constexpr int kEntries = 100000;
constexpr int kPasted = 10000;
constexpr int kSummaryColumn = 3;

class BenchPort : public EditingPort {
public:
    bool AllowModificationChecked() override { return true; }
};

// The fixture book with 100,000 more entries in category 1, loaded as one page.
class BigPage {
private:
    BenchPort port_;
    LargeDailyPage page_{kEntries, port_};
};

BigPage& Page()
{
    static BigPage page;
    return page;
}

// The editor open on row 1, as the insert reads it.
EntryEditorAccess EditorOnRowOne()
{
    EntryEditorAccess editor;
    editor.visible = [] { return true; };
    editor.tag = [] { return FormatCellAddress({kSummaryColumn, 1}); };
    return editor;
}

std::int64_t MoneyRaw(const std::string& cell)
{
    const auto value = Currency::parse(cell);
    return value ? value->raw() : 0;
}

// One prepared statement of the raw C API, bound from an entry's cells as the
// book stores them.
class RawRowStatement {
public:
    explicit RawRowStatement(const char* sql) { sqlite3_prepare_v2(TheBookDatabase().handle(), sql, -1, &stmt_, nullptr); }
    ~RawRowStatement() { sqlite3_finalize(stmt_); }
    RawRowStatement(const RawRowStatement&) = delete;
    RawRowStatement& operator=(const RawRowStatement&) = delete;

    void Run(const EntryRecord& entry, std::int64_t id)
    {
        const std::string date = entry.Cells[2] + " 00:00:00";
        sqlite3_bind_int(stmt_, 1, entry.状态);
        sqlite3_bind_text(stmt_, 2, date.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt_, 3, entry.Cells[3].c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(stmt_, 4, std::atoi(entry.Cells[4].c_str()));
        sqlite3_bind_int(stmt_, 5, std::atoi(entry.Cells[5].c_str()));
        for (int k = 6; k <= 8; ++k)
            sqlite3_bind_int64(stmt_, k, MoneyRaw(entry.Cells[k]));
        sqlite3_bind_int(stmt_, 9, entry.操作员);
        sqlite3_bind_text(stmt_, 10, entry.修改时间.c_str(), -1, SQLITE_TRANSIENT);
        if (id != 0)
            sqlite3_bind_int64(stmt_, 11, id);
        sqlite3_step(stmt_);
        sqlite3_reset(stmt_);
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

void Begin() { sqlite3_exec(TheBookDatabase().handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); }
void Commit() { sqlite3_exec(TheBookDatabase().handle(), "COMMIT", nullptr, nullptr, nullptr); }

// The insert's floor: the contents move down one row through the fixed row
// IDs in memory with the balances settled in the same pass, and every one of
// those rows is rewritten with a prepared UPDATE in one transaction.
void RawInsertAtRowOne()
{
    RawRowStatement update("UPDATE \"1\" SET \"状态\"=?,\"日期\"=?,\"摘要\"=?,\"客户\"=?,\"物品\"=?,\"收入\"=?,\"支出\"=?,"
                           "\"差额\"=?,\"操作员\"=?,\"修改时间\"=? WHERE \"ID\"=?");
    const int n = EntryCount();
    // The last entry's contents go round to row 1, so the page keeps its size.
    EntryRecord carried = std::move(PageEntries[static_cast<std::size_t>(n)]);
    for (int k = n; k > 1; --k) {
        const int id = PageEntries[static_cast<std::size_t>(k)].ID;
        PageEntries[static_cast<std::size_t>(k)] = std::move(PageEntries[static_cast<std::size_t>(k - 1)]);
        PageEntries[static_cast<std::size_t>(k)].ID = id;
    }
    carried.ID = PageEntries[1].ID;
    PageEntries[1] = std::move(carried);
    SettleBalancesFrom(PageEntries, ColumnAttributes, 1);
    Begin();
    for (int k = 1; k <= n; ++k)
        update.Run(PageEntries[static_cast<std::size_t>(k)], PageEntries[static_cast<std::size_t>(k)].ID);
    Commit();
}

// Each iteration times one insert and its floor, alternating which goes first,
// so both see the same machine load; the benchmark's own time is the insert's.
void BM_InsertAtRowOne(benchmark::State& state)
{
    Page();
    const EntryEditorAccess editor = EditorOnRowOne();
    ComparedMilliseconds ms;
    std::int64_t round = 0;
    for (auto _ : state)
        TimeBesideFloor(state, ++round, ms, [&] { InsertEntryAtEditor(editor, true); }, RawInsertAtRowOne,
                        ClearUndoHistory);
    state.counters["entries"] = EntryCount();
    CountComparison(state, "insert_ms", ms);
}

// The clipboard text of the page's first 10,000 entries, and those entries.
struct PastedEntries {
    std::string text;
    std::vector<EntryRecord> entries;
};
PastedEntries CopyFirstEntries()
{
    PastedEntries pasted;
    std::vector<EntryRecord> page(1);
    for (int row = 1; row <= kPasted; ++row) {
        page.push_back(PageEntries[static_cast<std::size_t>(row)]);
        page.back().Selected = FlagTrue;
        pasted.entries.push_back(page.back());
    }
    pasted.text = WriteEntryClipboardText(page, ColumnAttributes);
    return pasted;
}

void RawInsertEntries(const std::vector<EntryRecord>& entries)
{
    RawRowStatement insert("INSERT INTO \"1\" (\"状态\",\"日期\",\"摘要\",\"客户\",\"物品\",\"收入\",\"支出\",\"差额\","
                           "\"操作员\",\"修改时间\") VALUES (?,?,?,?,?,?,?,?,?,?)");
    Begin();
    for (const EntryRecord& entry : entries)
        insert.Run(entry, 0);
    Commit();
}

void BM_PasteTenThousandEntries(benchmark::State& state)
{
    Page();
    const PastedEntries pasted = CopyFirstEntries();
    const int n = EntryCount();
    ComparedMilliseconds ms;
    std::int64_t round = 0;
    for (auto _ : state)
        TimeBesideFloor(
            state, ++round, ms, [&] { PasteEntries(true, pasted.text, {}); },
            [&] { RawInsertEntries(pasted.entries); },
            [&] {
                // The page keeps its size (the book keeps the pasted rows).
                PageEntries.resize(static_cast<std::size_t>(n) + 1);
                ClearUndoHistory();
            });
    state.counters["pasted"] = kPasted;
    CountComparison(state, "paste_ms", ms);
}

BENCHMARK(BM_InsertAtRowOne)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_PasteTenThousandEntries)->Unit(benchmark::kMillisecond)->MinTime(3);

} // namespace

int main(int argc, char** argv) { return RunLargePageBenchmarks(argc, argv); }
