#pragma once
// The formula cells of an entry row, settled from the row itself: the one
// place that decides which formula cells a write computes and which it
// stores as written (the row writer, RowWrite.h, settles every row it
// writes here, whatever path the row came by). A formula cell holds what
// its formula says of the row's stored values, from the write of a column
// it names on, or what was written into it.
//
// A column's formula computes its cell when the column can hold the number
// (数字, or 文本 as its text), the formula is read whole
// (FormulaArithmetic.h) and names only columns of the category, and it does
// not name its own column nor come back to it through the formula columns
// it names. Any
// other formula computes nothing: a date, a customer or a stamp is never
// changed by a formula, a formula that cannot be read leaves what was typed,
// and formulas that name each other in a ring (stored by an earlier program)
// leave their cells as they are. The values are the 数字 cells' numbers (an
// empty cell counts 0; other columns count 0), the formula columns first
// computed themselves, each before the formulas that name it. A formula cell
// that is empty while its formula gives 0 stays empty.
#include "core/Currency.h"
#include "core/FormulaEvaluator.h"
#include "pages/PageModel.h"

#include <bitset>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

// Columns of an entry, by column number: those a write changes.
using ColumnSet = std::bitset<CellTexts::Count>;
inline ColumnSet ColumnsOf(std::initializer_list<int> columns)
{
    ColumnSet set;
    for (const int column : columns)
        set.set(static_cast<std::size_t>(column));
    return set;
}

class RowFormulas {
public:
    // The columns (element 0 unused) must outlive it unchanged.
    explicit RowFormulas(const std::vector<ColumnRecord>& columns);

    // Whether some formula computes a cell.
    bool Any() const { return !order_.empty(); }
    // Whether the formula of column k computes its cell (whatever the cell
    // held is then replaced, and checked, by Settle).
    bool Computes(int column) const
    {
        return column >= 0 && static_cast<std::size_t>(column) < computes_.size() &&
               computes_[static_cast<std::size_t>(column)];
    }

    // Every computed cell of the entry made what its formula gives, in
    // place, whatever it held (a new entry made up by the program). A result
    // past the range throws as Settle's below.
    void ComputeAll(EntryRecord& entry) const;
    // What a write of an entry does with its formula cells.
    struct Settled {
        ColumnSet kept;     // formula cells stored as the write gave them
        ColumnSet computed; // formula cells made what their formula gives
        ColumnSet read;     // the 数字 columns those formulas read
    };
    // The formula cells of an entry about to be stored, in place. `shown`
    // is what the book's row holds (nullptr: new contents, every column
    // written), `written` the columns the user wrote, formula columns among
    // them; every other cell of the entry holds what `shown` holds. A
    // formula cell written is stored as written (it passes the door of an
    // entry's cells, EntryCellDoor.h), whatever the columns it names hold;
    // a formula cell not written is made what its formula gives, on the
    // entry's cells, when it names a column written (kept formula cells
    // included), directly or through the formula columns it names; the
    // others keep what they hold (a formula changed since the row was
    // stored leaves its results as they stand until a column it names is
    // written). Of new contents every formula cell is computed. A result a
    // 数字 cell cannot take (past ±999,999,999,999, a step of the
    // computation beyond money included) throws EntryCellRefused naming the
    // formula's column, with the cells settled before it already changed;
    // so does a refused written cell.
    Settled Settle(EntryRecord& entry, const EntryRecord* shown, const ColumnSet& written) const;
    // The 数字 columns read by the formulas of the given columns and of
    // those following them: what a row's results stored as they were
    // (an undo's kept row) were computed from.
    ColumnSet ReadFor(const ColumnSet& columns) const;

private:
    struct Computed {
        int column = 0;
        bool number = false; // a 数字 cell, whose value later formulas read
        Arithmetic arithmetic;
        ColumnSet following; // the columns whose writing recomputes it
        ColumnSet reads;     // the 数字 columns it names
    };
    void ReadValues(const EntryRecord& entry) const;
    // The formula's value on values_; nullopt when a step goes past money.
    std::optional<Currency> Evaluate(const Computed& computed) const;
    [[noreturn]] void RefuseBeyondMoney(const Computed& computed) const;
    void Store(EntryRecord& entry, const Computed& computed, Currency value) const;
    const std::vector<ColumnRecord>& columns_;
    std::vector<Computed> order_; // each after the formula columns it names
    std::vector<int> read_;       // the 数字 columns the formulas name, read from the cells
    std::vector<bool> computes_;  // by column number
    ColumnSet formulaColumns_;    // the same as a set
    mutable std::vector<Currency> values_;
};
