#include "pages/StoredNumbers.h"

#include "pages/Balances.h"
#include "pages/PageState.h"

#include <algorithm>
#include <exception>

void FollowStoredEntry(int row, const EntryRecord* counted)
{
    if (row < 1 || row > EntryCount())
        return;
    EntryRecord& entry = PageEntries[static_cast<std::size_t>(row)];
    if (counted)
        CountInTotals(*counted, ColumnAttributes, false);
    CountInTotals(entry, ColumnAttributes, true);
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

void FollowStoredRows(int first)
{
    for (int row = std::max(first, 1); row <= EntryCount(); ++row)
        PageEntries[static_cast<std::size_t>(row)].RowText.clear();
    SettleBalancesFrom(PageEntries, ColumnAttributes, first);
    try {
        RecomputeTotals(PageEntries, ColumnAttributes);
    } catch (const std::exception&) {
        // Totals that cannot be summed keep their values.
    }
}

void FollowAddedRows(int first)
{
    SettleBalancesFrom(PageEntries, ColumnAttributes, first);
    for (int row = std::max(first, 1); row <= EntryCount(); ++row)
        CountInTotals(PageEntries[static_cast<std::size_t>(row)], ColumnAttributes, true);
}
