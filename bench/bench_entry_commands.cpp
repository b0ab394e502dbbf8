// links: mainwindow test_support
// The entry commands on a page of 100,000 entries with a running balance:
// inserting a blank entry at row 1 (every later entry's contents move down one
// row and are rewritten), against its floor: one raw transaction of prepared
// UPDATEs of the same rows plus one pass over the page in memory; and pasting
// 10,000 entries from their clipboard text, against prepared INSERTs of the
// same entries in one transaction.
#include "bench/RawEntryRows.h"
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

void Page() { ModifiableDailyPage(kEntries); }

// The editor open on row 1, as the insert reads it.
EntryEditorAccess EditorOnRowOne()
{
    EntryEditorAccess editor;
    editor.visible = [] { return true; };
    editor.tag = [] { return FormatCellAddress({kSummaryColumn, 1}); };
    return editor;
}

// The insert's floor: the contents move down one row through the fixed row
// IDs in memory with the balances settled in the same pass, and every one of
// those rows is rewritten with a prepared UPDATE in one transaction.
void RawInsertAtRowOne()
{
    RawRowStatement update(RawUpdateSql());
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
    RawBegin();
    for (int k = 1; k <= n; ++k)
        update.Run(PageEntries[static_cast<std::size_t>(k)], PageEntries[static_cast<std::size_t>(k)].ID);
    RawCommit();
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

// The clipboard of the page's first 10,000 entries, and those entries.
struct PastedEntries {
    EntryClipboardContents clipboard;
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
    // As the copy puts them on the clipboard: the text and its source.
    pasted.clipboard = {WriteEntryClipboardText(page, ColumnAttributes),
                        WriteEntryClipboardSource(DescribeCopiedEntries(page, ColumnAttributes, CurrentCategoryId))};
    return pasted;
}

void RawInsertEntries(const std::vector<EntryRecord>& entries)
{
    RawRowStatement insert("INSERT INTO \"1\" (\"状态\",\"日期\",\"摘要\",\"客户\",\"物品\",\"收入\",\"支出\",\"差额\","
                           "\"操作员\",\"修改时间\") VALUES (?,?,?,?,?,?,?,?,?,?)");
    RawBegin();
    for (const EntryRecord& entry : entries)
        insert.Run(entry, 0);
    RawCommit();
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
            state, ++round, ms, [&] { PasteEntries(true, pasted.clipboard, {}); },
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
