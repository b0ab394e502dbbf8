#pragma once
// The derived numbers of the page in memory: running balances, formula columns
// and column totals. Nothing here reads or writes the book.
//
// A formula names column k as "[k]" (blanks and leading zeros inside the
// brackets do not matter, FormulaReading.h). The "余额" column's formula gives each
// entry's own amount; the balance after an entry is the balance before it plus
// that amount, and a voided entry (status 1) carries the balance before it.
#include "pages/FormulaArithmetic.h"
#include "pages/PageModel.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// An error of the formula computations that the caller's error handling gets:
// a reference to a column outside 0..N, a row not on the page, an overflow.
class PageComputationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The formula of the category's "余额" column (the last one when there are
// several); "" when there is none.
std::string BalanceFormula(const std::vector<ColumnRecord>& columns);

// The value of a formula for one entry, from a table of cell values
// (values[k] is column k's number), computed on its one arithmetic
// (FormulaArithmetic.h); nullopt when it names a column outside the table.
// A formula not read whole, or none, gives 0 (and a formula cell never
// follows one: it keeps what was typed).
std::optional<Currency> EvaluateFormula(const std::string& formula, const std::vector<Currency>& values);

// A formula read once for many entries (the loader's balance formula).
class PreparedFormula {
public:
    explicit PreparedFormula(std::string formula);
    std::optional<Currency> Evaluate(const std::vector<Currency>& values) const;
    // Whether it is read whole and names the column (FormulaNamesColumn).
    bool Names(int column) const;

private:
    FormulaRead read_;
};

// The column numbers a formula's references name, from the left (a
// reference's brackets read as FormulaReading reads them, whether or not the
// formula is read whole); -1 for a reference beyond the columns an entry can
// hold.
std::vector<int> FormulaReferences(std::string_view formula);

// Value tables of one entry: every column 2..N except "文本" ones (balance),
// or only the "数字" columns (formula columns).
// The columns the balance table takes from the cells: those the balance
// formula names, "文本" ones excepted (they count 0).
std::vector<int> BalanceTableColumns(std::string_view balanceFormula, const std::vector<ColumnRecord>& columns);
std::vector<Currency> BalanceValueTable(const EntryRecord& entry, const std::vector<ColumnRecord>& columns);
std::vector<Currency> FormulaValueTable(const EntryRecord& entry, const std::vector<ColumnRecord>& columns);

// The balance computation over any page (entries and columns with element 0
// unused). SettleBalance never fails: when the balance cannot be computed the
// entry keeps its old one.
void SettleBalance(std::vector<EntryRecord>& entries, const std::vector<ColumnRecord>& columns, int row);
// SettleBalance for every entry from `first` to the last, in page order, with
// the balance formula read once; an entry whose balance changed is drawn again.
void SettleBalancesFrom(std::vector<EntryRecord>& entries, const std::vector<ColumnRecord>& columns, int first);
// The same with the balance formula and the entry's balance table given (the
// loader builds the table from the values it reads).
void SettleBalanceWith(std::vector<EntryRecord>& entries, int row, const PreparedFormula& formula,
                       const std::vector<Currency>& balanceValues);
void CarryBalanceChange(std::vector<EntryRecord>& entries, int row, Currency oldBalance);
// Every column's formula, read once, by column number: a step that settles
// many entries reads them once (SettleDependentColumns below), never per entry.
std::vector<PreparedFormula> PreparedFormulas(const std::vector<ColumnRecord>& columns);

void SettleDependentColumns(std::vector<EntryRecord>& entries, const std::vector<ColumnRecord>& columns, int row,
                            int changedColumn);
// The same with the columns' formulas read already (PreparedFormulas of the
// same columns).
void SettleDependentColumns(std::vector<EntryRecord>& entries, const std::vector<ColumnRecord>& columns,
                            const std::vector<PreparedFormula>& formulas, int row, int changedColumn);
// The same where other columns of the entry are written with it (the entry
// editor's fields saved together): none of those is worked out again, as
// the changed column is not; the cells following them are.
void SettleDependentColumns(std::vector<EntryRecord>& entries, const std::vector<ColumnRecord>& columns, int row,
                            int changedColumn, const std::vector<int>& writtenWithIt);
// SettleDependentColumns for a change of one column in many entries: the
// formulas are read once, and the running balances are left to the caller,
// who settles them once over the page. A column no formula cell follows
// (none, or only the balance) costs nothing per entry. The columns must
// outlive it unchanged.
class DependentCells {
public:
    DependentCells(const std::vector<ColumnRecord>& columns, int changedColumn);
    // The formula cells of one entry that follow the column, recomputed.
    // Throws PageComputationError as SettleDependentColumns does.
    void Settle(std::vector<EntryRecord>& entries, int row) const;
    // Whether some formula cell follows the column (the balance aside).
    bool AnyFollows() const { return any_; }

private:
    const std::vector<ColumnRecord>& columns_;
    int changedColumn_ = 0;
    std::vector<PreparedFormula> formulas_; // by column number
    bool any_ = false;                      // some formula cell follows the column
};
void RecomputeTotals(const std::vector<EntryRecord>& entries, std::vector<ColumnRecord>& columns);
// One entry's numbers enter (count) or leave (!count) the totals of the
// "数字" columns; a voided entry is in no total, so it changes none.
void CountInTotals(const EntryRecord& entry, std::vector<ColumnRecord>& columns, bool count);
// The column totals as they were before a change that moves them, to be put
// back when the change fails. Putting back reaches only the columns that
// exist both then and now.
class SavedTotals {
public:
    SavedTotals() = default;
    explicit SavedTotals(const std::vector<ColumnRecord>& columns);
    void RestoreTo(std::vector<ColumnRecord>& columns) const;

private:
    std::vector<Currency> totals_;
};
// Adds an amount to (or takes it from) one column's total; a total that would
// leave the money range keeps its value, as loading does.
void AdjustTotal(ColumnRecord& column, Currency amount, bool add);

// The same on the page on screen (PageEntries, ColumnAttributes).
void 结算余额(int row);
void 余额改变(int row, Currency oldBalance);
void 栏目结算(int row, int column);
void 重新计算总计();
