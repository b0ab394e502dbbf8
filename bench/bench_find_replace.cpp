// links: entryaids test_support
// Find and replace and batch fill on a page of 100,000 entries with a
// customer and a balance column, each against its floor in the same run:
// find next from the first cell to the one hit in the last entry, against one
// loop that folds the display texts (prepared in memory) and searches them
// with QString::indexOf; replace all in every entry's text column and batch
// fill of the number column the balance and the formula column 差额 use, each
// against one raw SQLite transaction of prepared UPDATEs of the same rows plus
// one pass over the page in memory (formula cells set, balances carried once).
#include "bench/RawEntryRows.h"
#include "core/AppGlobals.h"
#include "core/DateText.h"
#include "core/ValText.h"
#include "core/storage/BookDatabase.h"
#include "entryaids/BatchFill.h"
#include "entryaids/FindMatch.h"
#include "entryaids/FindReplace.h"
#include "entryaids/FindReplaceCells.h"
#include "pages/Balances.h"
#include "pages/PageState.h"
#include "pages/UndoHistory.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>
#include <vector>

namespace {

constexpr int kEntries = 100000;
constexpr int kText = 3, kIncome = 6, kSpending = 7, kDifference = 8;

void Page() { ModifiableDailyPage(kEntries); }

// The floor's writes: one prepared UPDATE of the whole row per entry, in one
// raw transaction.
void RawUpdateRows(const std::vector<EntryRecord>& entries, const std::vector<int>& rows,
                   const std::string& table = "1")
{
    RawRowStatement update(RawUpdateSql(table));
    RawBegin();
    for (const int row : rows)
        update.Run(entries[static_cast<std::size_t>(row)], entries[static_cast<std::size_t>(row)].ID);
    RawCommit();
}

// The display texts of every searched cell, prepared in memory as the floors
// search them: row by row, the shown columns from 2 on.
struct ShownTexts {
    std::vector<int> columns;
    std::vector<QString> texts; // row-major, columns.size() per entry
};
ShownTexts PrepareShownTexts()
{
    ShownTexts shown;
    for (int c = 2; c <= ColumnCount(); ++c)
        if (ColumnAttributes[static_cast<std::size_t>(c)].显示字数 > 0)
            shown.columns.push_back(c);
    CommandNameLookup names;
    for (int row = 1; row <= EntryCount(); ++row)
        for (const int c : shown.columns)
            shown.texts.push_back(QString::fromStdString(取内容(row, c, names)));
    return shown;
}

// A copy of the entry table, made as the table itself is: replace all checks
// that each row it changes still holds what the page showed, so the floor
// writes its rows here instead of under the command's feet.
const char* const kFloorTable = "floor1";
void CopyEntryTableForFloor()
{
    sqlite3* db = TheBookDatabase().handle();
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE name='1'", -1, &stmt, nullptr);
    sqlite3_step(stmt);
    std::string sql = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    sql.replace(sql.find("\"1\""), 3, std::string("\"") + kFloorTable + "\"");
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, (std::string("INSERT INTO \"") + kFloorTable + "\" SELECT * FROM \"1\"").c_str(), nullptr, nullptr,
                 nullptr);
}

std::vector<int> AllRows()
{
    std::vector<int> rows;
    for (int row = 1; row <= EntryCount(); ++row)
        rows.push_back(row);
    return rows;
}

void BM_FindNextToTheLastEntry(benchmark::State& state)
{
    Page();
    const QString find = QStringLiteral("最后一条");
    // The page is shared with the benchmarks that follow: the last entry gets
    // its text back afterwards, so replace all finds every entry.
    const std::string lastText = PageEntries.back().Cells[kText];
    PageEntries.back().Cells[kText] = find.toStdString();
    const ShownTexts shown = PrepareShownTexts();
    ComparedMilliseconds ms;
    std::int64_t round = 0;
    int floorHits = 0;
    for (auto _ : state)
        TimeBesideFloor(
            state, ++round, ms,
            [&] { benchmark::DoNotOptimize(FindNextHit(FindStart{}, find, FindOptions{})); },
            [&] {
                const QString folded = FoldForFind(find, false);
                for (const QString& text : shown.texts)
                    if (FoldForFind(text, false).indexOf(folded) >= 0) {
                        ++floorHits;
                        break;
                    }
            });
    benchmark::DoNotOptimize(floorHits);
    PageEntries.back().Cells[kText] = lastText;
    state.counters["entries"] = EntryCount();
    CountComparison(state, "find_ms", ms);
}

// Replace all turns every 摘要 "日常开支摘要N" into "日常摘要N" and back, in turn.
void BM_ReplaceAllInTheTextColumn(benchmark::State& state)
{
    Page();
    const std::vector<int> rows = AllRows();
    ShownTexts shown = PrepareShownTexts();
    // The floor works on a page of its own, so neither side finds the other's replacements.
    std::vector<EntryRecord> floorPage = PageEntries;
    CopyEntryTableForFloor();
    int replaced = 0;
    ComparedMilliseconds ms;
    std::int64_t round = 0;
    bool forth = true;
    const QString longText = QStringLiteral("日常开支摘要"), shortText = QStringLiteral("日常摘要");
    for (auto _ : state) {
        TimeBesideFloor(
            state, ++round, ms,
            [&] {
                const auto counts = ReplaceAll(forth ? longText : shortText, forth ? shortText : longText, {});
                replaced = counts ? counts->replaced : -1;
            },
            [&] {
                // One pass over the page: every display text folded and searched, the text
                // cells replaced and stamped; the balances once; the rows written.
                const QString from = forth ? longText : shortText, to = forth ? shortText : longText;
                const QString folded = FoldForFind(from, false);
                const std::string stamp = LocalDateTimeText();
                const std::size_t width = shown.columns.size();
                for (std::size_t i = 0; i < shown.texts.size(); ++i) {
                    const qsizetype at = FoldForFind(shown.texts[i], false).indexOf(folded);
                    if (at < 0 || shown.columns[i % width] != kText)
                        continue;
                    shown.texts[i].replace(at, from.size(), to);
                    EntryRecord& entry = floorPage[i / width + 1];
                    entry.Cells[kText] = shown.texts[i].toStdString();
                    entry.修改时间 = stamp;
                }
                SettleBalancesFrom(floorPage, ColumnAttributes, 1);
                RawUpdateRows(floorPage, rows, kFloorTable);
            },
            [&] {
                forth = !forth;
                ClearUndoHistory();
            });
    }
    state.counters["entries"] = EntryCount();
    state.counters["replaced"] = replaced; // per command: every entry
    CountComparison(state, "replace_ms", ms);
}

void BM_BatchFillTheBalancesNumberColumn(benchmark::State& state)
{
    Page();
    for (int row = 1; row <= EntryCount(); ++row)
        PageEntries[static_cast<std::size_t>(row)].Selected = FlagTrue;
    ComparedMilliseconds ms;
    std::int64_t round = 0;
    std::vector<int> filled;
    bool done = false;
    for (int row = 1; row <= EntryCount(); ++row)
        if (PageEntries[static_cast<std::size_t>(row)].状态 != EntryStatus::Voided)
            filled.push_back(row);
    for (auto _ : state) {
        const std::string start = std::to_string(round % 2 ? 1 : 5);
        TimeBesideFloor(
            state, ++round, ms,
            [&] {
                BatchFillInput input{std::to_string(kIncome), "", start, "1", "", "", true};
                auto plan = PlanBatchFill(input);
                done = RunBatchFill(std::get<BatchFillPlan>(plan));
            },
            [&] {
                const std::string stamp = LocalDateTimeText();
                int k = 0;
                for (const int row : filled) {
                    EntryRecord& entry = PageEntries[static_cast<std::size_t>(row)];
                    entry.Cells[kIncome] = std::to_string(7 + k++);
                    // 差额 "[6]-[7]" follows 收入, as the fill recomputes it.
                    entry.Cells[kDifference]
                        = (CellNumber(entry.Cells[kIncome]) - CellNumber(entry.Cells[kSpending])).toText();
                    entry.修改时间 = stamp;
                }
                SettleBalancesFrom(PageEntries, ColumnAttributes, 1);
                RawUpdateRows(PageEntries, filled);
            },
            ClearUndoHistory);
    }
    state.counters["entries"] = static_cast<double>(filled.size());
    state.counters["filled"] = done; // 1: the last fill was stored
    CountComparison(state, "fill_ms", ms);
}

BENCHMARK(BM_FindNextToTheLastEntry)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_ReplaceAllInTheTextColumn)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_BatchFillTheBalancesNumberColumn)->Unit(benchmark::kMillisecond)->MinTime(3);

} // namespace

int main(int argc, char** argv) { return RunLargePageBenchmarks(argc, argv); }
