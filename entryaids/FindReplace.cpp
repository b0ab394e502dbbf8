#include "entryaids/FindReplace.h"

#include "core/ErrorReport.h"
#include "entryaids/FindReplaceCells.h"
#include "mainwindow/EntryCommandSupport.h"
#include "pages/Balances.h"
#include "pages/EntryLock.h"
#include "pages/PageState.h"
#include "pages/RowWrite.h"
#include "pages/StoredNumbers.h"
#include "pages/UndoHistory.h"

#include <optional>
#include <utility>
#include <vector>

namespace {

// The searched columns of the page, in position order.
std::vector<int> SearchedColumns()
{
    std::vector<int> columns;
    for (int c = 2; c <= ColumnCount(); ++c)
        if (ColumnAttributes[static_cast<std::size_t>(c)].显示字数 > 0)
            columns.push_back(c);
    return columns;
}

QString ShownText(int row, int column, NameLookup& names)
{
    return QString::fromStdString(取内容(row, column, names));
}

int NextRow(int row) { return row >= EntryCount() ? 1 : row + 1; }

// The new text of one cell, and how many occurrences it replaces.
CellReplacement ReplacementOf(const QString& shown, const FindText& find, bool partMode, const QString& replacement)
{
    if (!partMode)
        return find.In(shown) ? CellReplacement{replacement, 1} : CellReplacement{shown, 0};
    return find.ReplaceEvery(shown, replacement);
}

} // namespace

std::optional<FindHit> FindNextHit(const FindStart& start, const QString& find, const FindOptions& options)
{
    const int entries = EntryCount();
    if (entries < 1)
        return std::nullopt;
    int startRow = 1, column = 2, from = 0;
    if (start.editorOpen && start.row >= 1 && start.row <= entries) {
        startRow = start.row;
        column = start.column;
        from = start.selectionStart + 1;
    }
    int row = startRow;
    if (start.editorOpen && (find.isEmpty() || options.wholeCell) && ++column > ColumnCount()) {
        column = 2;
        row = NextRow(startRow);
    }
    const std::vector<int> columns = SearchedColumns();
    CommandNameLookup names;
    const FindText matcher(find, options);
    for (bool first = true;; first = false) {
        for (const int c : columns) {
            if (first && c < column)
                continue;
            const int cellFrom = first && c == column ? from : 0;
            if (const auto at = matcher.In(ShownText(row, c, names), cellFrom))
                return FindHit{row, c, *at};
        }
        row = NextRow(row);
        if (row == startRow)
            return std::nullopt;
    }
}

std::optional<ReplaceAllCounts> ReplaceAll(const QString& find, const QString& replacement, const FindOptions& options)
{
    ReplaceAllCounts counts;
    const ErrorContext failure{"480", "Form19.Command3_Click", "替换全部"};
    // Should the replacement fail, the rows it changed take back what they
    // held and the balances follow them: the page is not copied aside whole.
    std::vector<std::pair<int, int>> stored;             // rows stored, with their undo copies
    std::optional<std::pair<int, EntryRecord>> changing; // the row in hand, as it was before
    const auto putBack = [&] {
        if (changing)
            PageEntries[static_cast<std::size_t>(changing->first)] = std::move(changing->second);
        for (const auto& [row, copy] : stored)
            PageEntries[static_cast<std::size_t>(row)] = std::move(UndoStore[static_cast<std::size_t>(copy)]);
        SettleBalancesFrom(PageEntries, ColumnAttributes, 1);
    };
    const bool done = RunAsOneEntryChange(failure, EntryCount() + 1, [&] {
        RowWriter writer;
        CommandNameLookup names;
        const std::vector<int> columns = SearchedColumns();
        const bool partMode = !find.isEmpty() && !options.wholeCell;
        const FindText matcher(find, options);
        std::string payload;
        int firstChanged = 0;
        std::vector<std::pair<int, int>> replacedCells; // of the row in hand: column, occurrences
        ColumnSet written;                               // the columns replaced in the row in hand
        for (int row = 1; row <= EntryCount(); ++row) {
            EntryRecord& entry = PageEntries[static_cast<std::size_t>(row)];
            if (entry.状态 >= EntryStatus::ProtectedStaff) {
                // Found and left: a protected entry takes no replacement.
                for (const int c : columns) {
                    const int hits = ReplacementOf(ShownText(row, c, names), matcher, partMode, replacement).occurrences;
                    counts.found += hits;
                    counts.inProtected += hits;
                }
                continue;
            }
            changing.reset(); // a row found but left as it was holds nothing to put back
            replacedCells.clear();
            written.reset();
            for (const int c : columns) {
                const QString shown = ShownText(row, c, names);
                const CellReplacement cell = ReplacementOf(shown, matcher, partMode, replacement);
                counts.found += cell.occurrences;
                // Replaced by an equal text (in another case or width): nothing to store.
                if (cell.occurrences == 0 || (partMode && cell.text == shown))
                    continue;
                if (!changing) // taken before the entry's first change
                    changing.emplace(row, entry);
                // Only a cell that changes counts as replaced; one left as it
                // was, or refused, is found but not replaced. A value the
                // column refuses is named, to be told why it was left.
                const std::string text = cell.text.toStdString();
                const CellReplacementOutcome outcome = 替换操作(row, c, text);
                if (outcome.why != CellRefusal::None) {
                    counts.left += cell.occurrences;
                    counts.refused.push_back({static_cast<std::size_t>(row), c, text, outcome.why});
                }
                if (outcome.result != CellReplacementResult::Changed)
                    continue;
                if (outcome.cut)
                    counts.cut.push_back({static_cast<std::size_t>(row), c, text});
                replacedCells.emplace_back(c, cell.occurrences);
                written.set(static_cast<std::size_t>(c));
            }
            if (replacedCells.empty())
                continue;
            writer.WriteWhole(entry, changing->second, written);
            // Counted as replaced is what the row now stores: a cell the
            // write left as the row held it replaced nothing.
            for (const auto& [c, occurrences] : replacedCells)
                if (entry.Cells.View(c) != changing->second.Cells.View(c))
                    counts.replaced += occurrences;
            stored.emplace_back(row, AppendUndoCopy(std::move(changing->second)));
            changing.reset();
            payload += std::to_string(row) + "," + std::to_string(stored.back().second) + "|";
            if (firstChanged == 0)
                firstChanged = row;
        }
        // The balances and totals follow the cells as stored: the row writer
        // computed the formula cells of every row it stored.
        if (firstChanged != 0) {
            StoredRows write{firstChanged, {}, {}, false};
            for (const auto& [row, copy] : stored)
                write.stored.push_back({row, &UndoStore[static_cast<std::size_t>(copy)]});
            FollowStoredRows(write);
        }
        if (!payload.empty())
            PushUndoStep("修改：自动替换，替换了" + std::to_string(counts.replaced) + "个," + payload);
    }, putBack);
    if (!done)
        return std::nullopt;
    return counts;
}

std::string ReplaceAllReport(const ReplaceAllCounts& counts)
{
    std::string report = "全部替换完成。找到" + std::to_string(counts.found) + "个，替换了"
        + std::to_string(counts.replaced) + "个";
    if (counts.left > 0)
        report += "，其中" + std::to_string(counts.left) + "个没有替换："
            + RefusedCellLines(counts.refused, ColumnAttributes);
    if (!counts.cut.empty())
        report += "\r\n其中" + std::to_string(counts.cut.size()) + "个单元格的内容超出了栏目的长度，只保存了前面的部分："
            + CutCellLines(counts.cut, ColumnAttributes);
    if (counts.inProtected > 0)
        report += "\r\n" + SomeEntriesProtectedMessage("没有被替换");
    return report;
}
