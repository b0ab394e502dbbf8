/*
 * Brings the column totals and running balances into line with entries whose stored cells already
 * stand in PageEntries. A single entry leaves the totals as it was counted and enters them as it
 * is now. A batch first settles its balances, then moves the totals by differences or sums the
 * whole page again. Added rows are simply counted in. The callers hand over the formerly counted
 * contents, because the page no longer holds them.
 */
#include "pages/StoredNumbers.h"

#include "core/ValText.h"
#include "pages/Balances.h"
#include "pages/PageState.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <vector>

void FollowStoredEntry(int row, const EntryRecord* counted)
{
    if (row < 1 || row > EntryCount())
        return;
    EntryRecord& entry = PageEntries[static_cast<std::size_t>(row)];
    if (counted)
        CountInTotals(*counted, ColumnAttributes, false);
    CountInTotals(entry, ColumnAttributes, true);
    // Kept before SettleBalance overwrites it: CarryBalanceChange needs the old balance to tell
    // what the later entries must follow.
    const Currency shownBalance = entry.Balance;
    SettleBalance(PageEntries, ColumnAttributes, row);
    if (entry.Balance != shownBalance)
        entry.RowText.clear();
    try {
        CarryBalanceChange(PageEntries, row, shownBalance);
    } catch (const std::exception&) {
        // Later balances that cannot be carried keep their values.
    }
}

namespace {

// The totals moved by the write's differences; false, nothing changed, where
// a difference or a total would leave the range of money.
bool MoveTotals(const StoredRows& write)
{
    // Indexed by column number, so the slots below 2 stay unused.
    std::vector<Currency> differences(ColumnAttributes.size());
    bool inRange = true;
    // Voided entries add nothing, so voiding an entry with 5 in a column gives only the -5 of its
    // former state. Once a step overflows, inRange stays false and the result is discarded.
    const auto count = [&](const EntryRecord& entry, int column, bool in) {
        if (entry.状态 == EntryStatus::Voided)
            return;
        Currency& difference = differences[static_cast<std::size_t>(column)];
        const Currency number = CellNumber(entry.Cells.View(column));
        const std::optional<Currency> moved = in ? difference.checkedAdd(number) : difference.checkedSub(number);
        inRange = inRange && moved;
        difference = moved.value_or(difference);
    };
    for (int i = 2; i <= ColumnCount(); ++i) {
        if (ColumnAttributes[static_cast<std::size_t>(i)].类型 != ColumnType::数字)
            continue;
        for (const StoredRows::Stored& stored : write.stored) {
            const EntryRecord& now = PageEntries[static_cast<std::size_t>(stored.row)];
            const EntryRecord* was = stored.counted;
            // A cell counted as it was costs no reading.
            if (was && was->状态 == now.状态 && was->Cells.View(i) == now.Cells.View(i))
                continue;
            // A cell going from 10 to 12 gives +12 and then -10, so a total of 100 becomes 102.
            count(now, i, true);
            if (was)
                count(*was, i, false);
        }
        for (const EntryRecord* gone : write.gone)
            count(*gone, i, false);
    }
    // New totals are gathered apart and assigned only when all fit; otherwise a late overflow
    // would leave earlier columns already moved.
    std::vector<Currency> totals(ColumnAttributes.size());
    for (int i = 2; i <= ColumnCount() && inRange; ++i) {
        const ColumnRecord& column = ColumnAttributes[static_cast<std::size_t>(i)];
        if (column.类型 != ColumnType::数字)
            continue;
        const std::optional<Currency> total = column.Total.checkedAdd(differences[static_cast<std::size_t>(i)]);
        inRange = total.has_value();
        totals[static_cast<std::size_t>(i)] = total.value_or(column.Total);
    }
    if (!inRange)
        return false;
    for (int i = 2; i <= ColumnCount(); ++i)
        if (ColumnAttributes[static_cast<std::size_t>(i)].类型 == ColumnType::数字)
            ColumnAttributes[static_cast<std::size_t>(i)].Total = totals[static_cast<std::size_t>(i)];
    return true;
}

} // namespace

void FollowStoredRows(const StoredRows& write)
{
    const int first = std::max(write.first, 1);
    if (write.moved)
        for (int row = first; row <= EntryCount(); ++row)
            PageEntries[static_cast<std::size_t>(row)].RowText.clear();
    for (const StoredRows::Stored& stored : write.stored)
        PageEntries[static_cast<std::size_t>(stored.row)].RowText.clear();
    SettleBalancesFrom(PageEntries, ColumnAttributes, first);
    // Where most of the page changed, summing it again reads fewer cells.
    const std::size_t changed = write.stored.size() + write.gone.size();
    // With 10 entries, 5 changes still go by differences and 6 lead to a full sum. A false from
    // MoveTotals also falls through to that sum.
    if (changed * 2 <= static_cast<std::size_t>(EntryCount()) && MoveTotals(write))
        return;
    try {
        RecomputeTotals(PageEntries, ColumnAttributes);
    } catch (const std::exception&) {
        // Totals that cannot be summed keep their values.
    }
}

void FollowAddedRows(int first)
{
    SettleBalancesFrom(PageEntries, ColumnAttributes, first);
    // The rows must not be in the totals yet; a second call for the same rows would count them
    // twice.
    for (int row = std::max(first, 1); row <= EntryCount(); ++row)
        CountInTotals(PageEntries[static_cast<std::size_t>(row)], ColumnAttributes, true);
}
