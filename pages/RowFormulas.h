#pragma once
// The formula cells of an entry row, computed from the row itself: the one
// place where a formula cell takes its value before the row is stored (the
// row writer, RowWrite.h, settles every row it writes here), so that every
// stored row holds in each formula cell what its formula says of the row's
// stored values, whatever path the row came by.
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
#include <vector>

// Columns of an entry, by column number: those a write changes.
using ColumnSet = std::bitset<CellTexts::Count>;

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
    // place: a new entry, all of whose columns are written. A result a 数字
    // cell cannot take (past ±999,999,999,999, a step of the computation
    // beyond money included) throws EntryCellRefused (EntryCellDoor.h) naming
    // the formula's column, with the cells computed before it already changed.
    void Settle(EntryRecord& entry) const;
    // An existing entry whose cells were written where they differ from
    // `shown` (what its row holds), `written` those columns (the computed
    // cells not among them): only the computed cells whose formulas
    // name a written column, directly or through the formula columns they
    // name, are made what their formula gives, as Settle makes them; every
    // other computed cell keeps `shown`'s text. A formula changed since the
    // row was stored, or a column retyped, so leaves the row's results as
    // they stand until a column the formula names is written; a computed
    // cell typed over is no write of what its formula names.
    void SettleWritten(EntryRecord& entry, const EntryRecord& shown, const ColumnSet& written) const;

private:
    struct Computed {
        int column = 0;
        bool number = false; // a 数字 cell, whose value later formulas read
        Arithmetic arithmetic;
        ColumnSet following; // the columns whose writing recomputes it
    };
    void ReadValues(const EntryRecord& entry) const;
    void Compute(EntryRecord& entry, const Computed& computed) const;

    const std::vector<ColumnRecord>& columns_;
    std::vector<Computed> order_; // each after the formula columns it names
    std::vector<int> read_;       // the 数字 columns the formulas name, read from the cells
    std::vector<bool> computes_;  // by column number
    mutable std::vector<Currency> values_;
};
