/*
 * Works out the running balances, formula columns and column totals of a page, counting entries
 * and columns from 1. A balance is the one before it plus the amount of the balance column's
 * formula, so a changed balance is carried as a difference into the later entries. Settling starts
 * at a changed column and follows the formulas that name it, writing cells and balances but
 * leaving the totals alone; those are summed afresh by RecomputeTotals or adjusted entry by entry.
 * The functions at the end work on the shared PageEntries and ColumnAttributes.
 */
#include "pages/Balances.h"

#include "core/ValText.h"
#include "pages/FormulaArithmetic.h"
#include "pages/FormulaReading.h"
#include "pages/PageState.h"

#include <algorithm>

namespace {

int LastColumn(const std::vector<ColumnRecord>& columns) { return static_cast<int>(columns.size()) - 1; }
// The last column whose cell an entry can hold (column numbers stop at 100).
int LastCellColumn(const std::vector<ColumnRecord>& columns)
{
    return std::min(LastColumn(columns), CellTexts::Count - 1);
}
int LastRow(const std::vector<EntryRecord>& entries) { return static_cast<int>(entries.size()) - 1; }

EntryRecord& EntryAt(std::vector<EntryRecord>& entries, int row)
{
    if (row < 1 || row > LastRow(entries))
        throw PageComputationError("no entry " + std::to_string(row) + " on the page");
    return entries[static_cast<std::size_t>(row)];
}

Currency Add(Currency a, Currency b)
{
    const std::optional<Currency> sum = a.checkedAdd(b);
    if (!sum)
        throw PageComputationError("balance overflow");
    return *sum;
}

// The balance an entry gets from its own amount and the entry before it.
std::optional<Currency> BalanceAfter(const std::vector<EntryRecord>& entries, int row, Currency amount)
{
    // After a balance of 100, an amount of 25 gives 125, and a voided entry repeats the 100. Row 1
    // has nothing before it: it gets its own amount, or 0 when voided. An overflow gives nullopt.
    // The row is not tested here, so callers check it first.
    const EntryRecord& entry = entries[static_cast<std::size_t>(row)];
    const Currency previous = row > 1 ? entries[static_cast<std::size_t>(row) - 1].Balance : Currency();
    if (entry.状态 == EntryStatus::Voided)
        return previous;
    return row > 1 ? previous.checkedAdd(amount) : amount;
}

// The columns whose formulas compute: those that hold the number (a date, a
// customer or a stamp is never changed by a formula, RowFormulas.h).
bool TakesPartInColumnSettle(std::string_view type)
{
    return type == ColumnType::余额 || type == ColumnType::文本 || type == ColumnType::数字;
}

// Whether a column's formula is recomputed when the changed column does:
// the formula names it, and the column is another one that takes part.
bool FollowsColumn(const ColumnRecord& column, const PreparedFormula& formula, int i, int changedColumn)
{
    return i != changedColumn && formula.Names(changedColumn) && TakesPartInColumnSettle(column.类型);
}

// How a 栏目结算 run treats a "余额" column whose formula names a changed
// column: Carried recomputes the entry's balance and carries the change into
// every later entry; Left leaves the balances to the caller.
enum class BalanceSettle { Carried, Left };


// One level of a 栏目结算 run. Each recomputed column is marked visited before
// its own dependants are settled, so every column is recomputed at most once
// per run and formulas that name each other (or themselves) come to an end.
// The entry's values are read when the first formula needs them: a level
// that recomputes nothing (the end of every chain) reads no cell.
void SettleLevel(std::vector<EntryRecord>& entries, const std::vector<ColumnRecord>& columns, int row,
                 int changedColumn, std::vector<bool>& visited, const std::vector<PreparedFormula>& formulas,
                 BalanceSettle balances)
{
    EntryRecord& entry = EntryAt(entries, row);
    std::vector<Currency> values;
    for (int i = 2; i <= LastCellColumn(columns); ++i) {
        const ColumnRecord& column = columns[static_cast<std::size_t>(i)];
        const PreparedFormula& formula = formulas[static_cast<std::size_t>(i)];
        if (visited[static_cast<std::size_t>(i)] || !FollowsColumn(column, formula, i, changedColumn))
            continue;
        // The table has at least one slot, so empty means not read yet.
        if (values.empty())
            values = FormulaValueTable(entry, columns);
        const std::optional<Currency> evaluated = formula.Evaluate(values);
        if (!evaluated)
            throw PageComputationError("formula of column " + std::to_string(i) + " names a column that does not exist");
        const Currency value = *evaluated;
        values[static_cast<std::size_t>(i)] = value;
        // A balance column writes entry.Balance instead of a cell. It is not marked visited and
        // its dependants are not followed, so a second changed column in the same run can settle
        // the balance again.
        if (column.类型 == ColumnType::余额) {
            if (balances == BalanceSettle::Left)
                continue;
            // Taken anew at each settling: going from 100 to 110 and then to 115 carries 10 and
            // then 5.
            const Currency oldBalance = entry.Balance;
            const std::optional<Currency> balance = BalanceAfter(entries, row, value);
            if (!balance)
                throw PageComputationError("balance overflow");
            // The new balance is stored first, because CarryBalanceChange reads it from the entry
            // to get the difference.
            entry.Balance = *balance;
            CarryBalanceChange(entries, row, oldBalance);
            continue;
        }
        // The cell is written before the next level starts, since that level reads its values from
        // the cells. Marking the column before going deeper ends circles: if column 4 names 3, 5
        // names 4 and 3 names 5, a change of 3 settles 4, then 5, and stops, as 3 was visited from
        // the start.
        entry.Cells[i] = value.toText();
        visited[static_cast<std::size_t>(i)] = true;
        SettleLevel(entries, columns, row, i, visited, formulas, balances);
    }
}

// The columns visited by a run from a written column: the written one
// first, so formulas naming each other never work out again the value just
// written into it.
std::vector<bool> WrittenColumnVisited(const std::vector<ColumnRecord>& columns, int changedColumn)
{
    std::vector<bool> visited(columns.size() + 1, false);
    if (changedColumn >= 0 && static_cast<std::size_t>(changedColumn) < visited.size())
        visited[static_cast<std::size_t>(changedColumn)] = true;
    return visited;
}

} // namespace

// The result runs parallel to `columns`, index 0 included, so formulas[i] belongs to columns[i]. A
// formula is read once here and can then be used for many rows.
std::vector<PreparedFormula> PreparedFormulas(const std::vector<ColumnRecord>& columns)
{
    std::vector<PreparedFormula> formulas;
    formulas.reserve(columns.size());
    for (const ColumnRecord& column : columns)
        formulas.emplace_back(column.公式);
    return formulas;
}

std::string BalanceFormula(const std::vector<ColumnRecord>& columns)
{
    // Searching from the right lets the last balance column decide when there are several; with
    // none the formula is empty and the amounts are 0.
    for (int k = LastColumn(columns); k >= 1; --k)
        if (columns[static_cast<std::size_t>(k)].类型 == ColumnType::余额)
            return columns[static_cast<std::size_t>(k)].公式;
    return {};
}

std::vector<int> FormulaReferences(std::string_view formula)
{
    std::vector<int> references;
    ForEachFormulaReference(formula, [&references](const FormulaPiece& reference) {
        // A number beyond the cells stays in the list as -1, so the list has one item per
        // reference; BalanceTableColumns drops it with its range test.
        references.push_back(reference.column <= CellTexts::Count ? reference.column : -1);
    });
    return references;
}

std::optional<Currency> EvaluateFormula(const std::string& formula, const std::vector<Currency>& values)
{
    return PreparedFormula(formula).Evaluate(values);
}

PreparedFormula::PreparedFormula(std::string formula) : read_(ReadFormula(formula)) {}

// A formula not read whole names no column, so settling from a changed column leaves its column
// alone.
bool PreparedFormula::Names(int column) const { return read_.Whole() && read_.arithmetic->Names(column); }

// A nullopt from here makes SettleLevel throw, while SettleBalanceWith leaves the balance as it
// was.
std::optional<Currency> PreparedFormula::Evaluate(const std::vector<Currency>& values) const
{
    // A formula not read whole (or none) computes nothing: the amount of a
    // balance is then 0, as with no formula.
    if (!read_.Whole())
        return Currency();
    return read_.arithmetic->Evaluate(values);
}

// Leaves out text columns but keeps the other types, so it reads more than FormulaValueTable,
// which takes number columns alone. A column named twice is listed twice, which just fills its
// slot again.
std::vector<int> BalanceTableColumns(std::string_view balanceFormula, const std::vector<ColumnRecord>& columns)
{
    std::vector<int> read;
    for (int k : FormulaReferences(balanceFormula))
        if (k >= 2 && k <= LastCellColumn(columns) && columns[static_cast<std::size_t>(k)].类型 != ColumnType::文本)
            read.push_back(k);
    return read;
}

namespace {

std::vector<Currency> EmptyValueTable(const std::vector<ColumnRecord>& columns)
{
    return std::vector<Currency>(static_cast<std::size_t>(LastColumn(columns) < 0 ? 0 : LastColumn(columns)) + 1);
}

void FillBalanceTable(std::vector<Currency>& values, const EntryRecord& entry, const std::vector<int>& read)
{
    // Other slots keep what they hold, so a table can be reused from row to row as long as `read`
    // stays the same.
    for (int k : read)
        values[static_cast<std::size_t>(k)] = CellNumber(entry.Cells.View(k));
}

} // namespace

std::vector<Currency> BalanceValueTable(const EntryRecord& entry, const std::vector<ColumnRecord>& columns)
{
    std::vector<Currency> values = EmptyValueTable(columns);
    // Only the columns the balance formula names are read: the others would
    // not change the result.
    FillBalanceTable(values, entry, BalanceTableColumns(BalanceFormula(columns), columns));
    return values;
}

// Columns of other types start as 0 in this table, whatever their cells show.
std::vector<Currency> FormulaValueTable(const EntryRecord& entry, const std::vector<ColumnRecord>& columns)
{
    std::vector<Currency> values(static_cast<std::size_t>(LastColumn(columns) < 0 ? 0 : LastColumn(columns)) + 1);
    for (int k = 2; k <= LastCellColumn(columns); ++k)
        if (columns[static_cast<std::size_t>(k)].类型 == ColumnType::数字)
            values[static_cast<std::size_t>(k)] = CellNumber(entry.Cells.View(k));
    return values;
}

// Later entries are not changed here; CarryBalanceChange or SettleBalancesFrom brings them into
// line.
void SettleBalance(std::vector<EntryRecord>& entries, const std::vector<ColumnRecord>& columns, int row)
{
    if (row < 1 || row > LastRow(entries))
        return;
    SettleBalanceWith(entries, row, PreparedFormula(BalanceFormula(columns)),
                      BalanceValueTable(entries[static_cast<std::size_t>(row)], columns));
}

void SettleBalancesFrom(std::vector<EntryRecord>& entries, const std::vector<ColumnRecord>& columns, int first)
{
    const std::string formula = BalanceFormula(columns);
    const PreparedFormula prepared(formula);
    const std::vector<int> read = BalanceTableColumns(formula, columns);
    std::vector<Currency> values = EmptyValueTable(columns);
    // Runs upwards because each balance builds on the one before: amounts of 10, 20 and 30 give
    // 10, 30 and 60. With `first` 2, the balance of row 1 is taken as it stands.
    for (int row = std::max(first, 1); row <= LastRow(entries); ++row) {
        EntryRecord& entry = entries[static_cast<std::size_t>(row)];
        const Currency shown = entry.Balance;
        FillBalanceTable(values, entry, read);
        SettleBalanceWith(entries, row, prepared, values);
        if (entry.Balance != shown)
            entry.RowText.clear();
    }
}

// Neither a missing amount nor an overflow throws here; the entry keeps its balance.
void SettleBalanceWith(std::vector<EntryRecord>& entries, int row, const PreparedFormula& formula,
                       const std::vector<Currency>& balanceValues)
{
    if (row < 1 || row > LastRow(entries))
        return;
    const std::optional<Currency> amount = formula.Evaluate(balanceValues);
    if (!amount)
        return;
    if (const std::optional<Currency> balance = BalanceAfter(entries, row, *amount))
        entries[static_cast<std::size_t>(row)].Balance = *balance;
}

// Call this once the new balance is in the entry, passing the one it replaced. Going from 100 to
// 130 adds 30 to every later entry, voided ones too, since they repeat the balance before them.
void CarryBalanceChange(std::vector<EntryRecord>& entries, int row, Currency oldBalance)
{
    const std::optional<Currency> difference = EntryAt(entries, row).Balance.checkedSub(oldBalance);
    if (!difference)
        throw PageComputationError("balance overflow");
    if (difference->raw() == 0 || row >= LastRow(entries))
        return;
    for (int r = row + 1; r <= LastRow(entries); ++r) {
        EntryRecord& later = entries[static_cast<std::size_t>(r)];
        later.Balance = Add(later.Balance, *difference);
        later.RowText.clear();
    }
}

void SettleDependentColumns(std::vector<EntryRecord>& entries, const std::vector<ColumnRecord>& columns, int row,
                            int changedColumn)
{
    SettleDependentColumns(entries, columns, PreparedFormulas(columns), row, changedColumn);
}

void SettleDependentColumns(std::vector<EntryRecord>& entries, const std::vector<ColumnRecord>& columns,
                            const std::vector<PreparedFormula>& formulas, int row, int changedColumn)
{
    std::vector<bool> visited = WrittenColumnVisited(columns, changedColumn);
    SettleLevel(entries, columns, row, changedColumn, visited, formulas, BalanceSettle::Carried);
}

// The columns in `writtenWithIt` keep what was written into them, even where a formula would give
// another value. The run still starts from `changedColumn` alone, so a formula that names just one
// of the others is not recomputed by it.
void SettleDependentColumns(std::vector<EntryRecord>& entries, const std::vector<ColumnRecord>& columns, int row,
                            int changedColumn, const std::vector<int>& writtenWithIt)
{
    std::vector<bool> visited = WrittenColumnVisited(columns, changedColumn);
    for (int column : writtenWithIt)
        if (column >= 0 && static_cast<std::size_t>(column) < visited.size())
            visited[static_cast<std::size_t>(column)] = true;
    SettleLevel(entries, columns, row, changedColumn, visited, PreparedFormulas(columns), BalanceSettle::Carried);
}

DependentCells::DependentCells(const std::vector<ColumnRecord>& columns, int changedColumn)
    : columns_(columns), changedColumn_(changedColumn), formulas_(PreparedFormulas(columns))
{
    // Looking at direct dependants is enough, because a longer chain has to pass through one of
    // them. Balance columns do not count, as Settle leaves balances to its caller.
    for (int i = 2; i <= LastCellColumn(columns); ++i) {
        const ColumnRecord& column = columns[static_cast<std::size_t>(i)];
        if (column.类型 != ColumnType::余额 && FollowsColumn(column, formulas_[static_cast<std::size_t>(i)], i, changedColumn))
            any_ = true;
    }
}

void DependentCells::Settle(std::vector<EntryRecord>& entries, int row) const
{
    if (!any_)
        return;
    std::vector<bool> visited = WrittenColumnVisited(columns_, changedColumn_);
    SettleLevel(entries, columns_, row, changedColumn_, visited, formulas_, BalanceSettle::Left);
}

void RecomputeTotals(const std::vector<EntryRecord>& entries, std::vector<ColumnRecord>& columns)
{
    for (int i = 2; i <= LastCellColumn(columns); ++i) {
        ColumnRecord& column = columns[static_cast<std::size_t>(i)];
        if (column.类型 != ColumnType::数字)
            continue;
        Currency total;
        for (int r = 1; r <= LastRow(entries); ++r) {
            const EntryRecord& entry = entries[static_cast<std::size_t>(r)];
            if (entry.状态 != EntryStatus::Voided)
                total = Add(total, CellNumber(entry.Cells.View(i)));
        }
        // Stored once the sum is complete, so an overflow, which throws in Add, leaves this
        // column's old total.
        column.Total = total;
    }
}

// Taking an entry out and putting it back depends on its cells and status at that moment. With
// `count` false an amount of 50 brings a total of 200 down to 150, but an entry voided beforehand
// is passed over and its 50 stays in, so take it out before voiding it.
void CountInTotals(const EntryRecord& entry, std::vector<ColumnRecord>& columns, bool count)
{
    if (entry.状态 == EntryStatus::Voided)
        return;
    for (int i = 2; i <= LastCellColumn(columns); ++i) {
        ColumnRecord& column = columns[static_cast<std::size_t>(i)];
        if (column.类型 == ColumnType::数字)
            AdjustTotal(column, CellNumber(entry.Cells.View(i)), count);
    }
}

SavedTotals::SavedTotals(const std::vector<ColumnRecord>& columns)
{
    totals_.reserve(columns.size());
    for (const ColumnRecord& column : columns)
        totals_.push_back(column.Total);
}

void SavedTotals::RestoreTo(std::vector<ColumnRecord>& columns) const
{
    // Totals go back by position, so the columns must stand in the order they had when saved;
    // columns added at the end since then keep their totals.
    for (std::size_t i = 0; i < totals_.size() && i < columns.size(); ++i)
        columns[i].Total = totals_[i];
}

void AdjustTotal(ColumnRecord& column, Currency amount, bool add)
{
    const std::optional<Currency> total = add ? column.Total.checkedAdd(amount) : column.Total.checkedSub(amount);
    // On overflow the total stays as it was, where RecomputeTotals would throw.
    column.Total = total.value_or(column.Total);
}

// These four work on the shared page data; 余额改变 expects the new balance to be in the entry
// already.
void 结算余额(int row) { SettleBalance(PageEntries, ColumnAttributes, row); }
void 余额改变(int row, Currency oldBalance) { CarryBalanceChange(PageEntries, row, oldBalance); }
void 栏目结算(int row, int column) { SettleDependentColumns(PageEntries, ColumnAttributes, row, column); }
void 重新计算总计() { RecomputeTotals(PageEntries, ColumnAttributes); }
