#include "pages/RowFormulas.h"

#include "core/ValText.h"
#include "pages/ArrivingCellValues.h"
#include "pages/EntryCellDoor.h"
#include "pages/FormulaArithmetic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

namespace {

// The last column whose cell an entry can hold.
int LastCellColumn(const std::vector<ColumnRecord>& columns)
{
    return std::min(static_cast<int>(columns.size()) - 1, CellTexts::Count - 1);
}

bool HoldsComputedNumber(std::string_view type) { return type == ColumnType::数字 || type == ColumnType::文本; }

// The arithmetic of column k's formula when it may compute the cell: read
// whole, every column it names one of the category's and none of them its
// own (a column growing from itself, whatever its type now).
std::optional<Arithmetic> CellArithmetic(const std::vector<ColumnRecord>& columns, int k)
{
    const ColumnRecord& column = columns[static_cast<std::size_t>(k)];
    if (!HoldsComputedNumber(column.类型))
        return std::nullopt;
    FormulaRead read = ReadFormula(column.公式);
    if (!read.Whole())
        return std::nullopt;
    for (int named : read.arithmetic->Columns())
        if (named < 1 || named > LastCellColumn(columns) || named == k)
            return std::nullopt;
    return std::move(read.arithmetic);
}

// The 数字 formula columns, each with the formula columns it names: the
// order of computing them, and the rings of formulas naming each other
// (stored by an earlier program), which compute nothing.
class FormulaGraph {
public:
    explicit FormulaGraph(const std::vector<std::optional<Arithmetic>>& feeding) : feeding_(feeding) {}

    // Whether column k comes back to itself through the formulas it names.
    bool InRing(int k) const
    {
        std::vector<bool> seen(feeding_.size(), false);
        std::vector<int> open{k};
        while (!open.empty()) {
            const int at = open.back();
            open.pop_back();
            for (int named : feeding_[static_cast<std::size_t>(at)]->Columns()) {
                if (named == k)
                    return true;
                if (feeding_[static_cast<std::size_t>(named)] && !seen[static_cast<std::size_t>(named)]) {
                    seen[static_cast<std::size_t>(named)] = true;
                    open.push_back(named);
                }
            }
        }
        return false;
    }

    // Columns outside rings, each after those it names (a ring's cells are
    // read as they stand).
    std::vector<int> Order(const std::vector<bool>& ringed) const
    {
        std::vector<int> sorted;
        std::vector<bool> taken(feeding_.size(), false);
        for (std::size_t k = 0; k < feeding_.size(); ++k)
            Take(static_cast<int>(k), ringed, taken, sorted);
        return sorted;
    }

private:
    void Take(int k, const std::vector<bool>& ringed, std::vector<bool>& taken, std::vector<int>& sorted) const
    {
        const auto at = static_cast<std::size_t>(k);
        if (!feeding_[at] || ringed[at] || taken[at])
            return;
        taken[at] = true; // no ring among the others: nothing comes back here
        for (int named : feeding_[at]->Columns())
            Take(named, ringed, taken, sorted);
        sorted.push_back(k);
    }

    const std::vector<std::optional<Arithmetic>>& feeding_;
};

} // namespace

RowFormulas::RowFormulas(const std::vector<ColumnRecord>& columns) : columns_(columns)
{
    const int last = LastCellColumn(columns);
    if (last < 2)
        return;
    std::vector<std::optional<Arithmetic>> formulas(static_cast<std::size_t>(last) + 1);
    bool any = false;
    for (int k = 2; k <= last; ++k) {
        formulas[static_cast<std::size_t>(k)] = CellArithmetic(columns, k);
        any = any || formulas[static_cast<std::size_t>(k)].has_value();
    }
    if (!any)
        return;
    // Only 数字 cells feed other formulas: a 文本 formula column is named
    // by none (it counts 0), so it waits on nothing that waits on it.
    std::vector<std::optional<Arithmetic>> feeding(formulas.size());
    for (int k = 2; k <= last; ++k)
        if (formulas[static_cast<std::size_t>(k)] && columns[static_cast<std::size_t>(k)].类型 == ColumnType::数字)
            feeding[static_cast<std::size_t>(k)] = formulas[static_cast<std::size_t>(k)];
    const FormulaGraph graph(feeding);
    std::vector<bool> ringed(feeding.size(), false);
    for (int k = 2; k <= last; ++k)
        ringed[static_cast<std::size_t>(k)] = feeding[static_cast<std::size_t>(k)] && graph.InRing(k);
    std::vector<int> sorted = graph.Order(ringed);
    for (int k = 2; k <= last; ++k)
        if (formulas[static_cast<std::size_t>(k)] && !feeding[static_cast<std::size_t>(k)])
            sorted.push_back(k);
    std::vector<bool> read(static_cast<std::size_t>(last) + 1, false);
    // The columns whose writing recomputes each formula column: those it
    // names, and those that recompute a formula column it names (computed
    // before it, so already known).
    std::vector<std::vector<bool>> following(static_cast<std::size_t>(last) + 1);
    for (int k : sorted) {
        std::vector<bool>& follows = following[static_cast<std::size_t>(k)];
        follows.assign(static_cast<std::size_t>(last) + 1, false);
        for (int named : formulas[static_cast<std::size_t>(k)]->Columns()) {
            if (columns[static_cast<std::size_t>(named)].类型 == ColumnType::数字)
                read[static_cast<std::size_t>(named)] = true;
            follows[static_cast<std::size_t>(named)] = true;
            const std::vector<bool>& through = following[static_cast<std::size_t>(named)];
            for (std::size_t c = 0; c < through.size(); ++c)
                if (through[c])
                    follows[c] = true;
        }
        ColumnSet followed, reads;
        for (std::size_t c = 0; c < follows.size(); ++c)
            followed[c] = follows[c];
        for (int named : formulas[static_cast<std::size_t>(k)]->Columns())
            if (columns[static_cast<std::size_t>(named)].类型 == ColumnType::数字)
                reads.set(static_cast<std::size_t>(named));
        const bool number = columns[static_cast<std::size_t>(k)].类型 == ColumnType::数字;
        order_.push_back({k, number, std::move(*formulas[static_cast<std::size_t>(k)]), followed, reads});
    }
    for (int k = 2; k <= last; ++k)
        if (read[static_cast<std::size_t>(k)])
            read_.push_back(k);
    values_.assign(static_cast<std::size_t>(last) + 1, Currency());
    computes_.assign(static_cast<std::size_t>(last) + 1, false);
    for (const Computed& computed : order_) {
        computes_[static_cast<std::size_t>(computed.column)] = true;
        formulaColumns_.set(static_cast<std::size_t>(computed.column));
    }
}

void RowFormulas::ReadValues(const EntryRecord& entry) const
{
    const CellTexts& cells = entry.Cells;
    for (int k : read_)
        values_[static_cast<std::size_t>(k)] = CellNumber(cells.View(k));
}

namespace {

// A number past the range of money, as exactly as a double shows it: whole
// digits while they are exact enough to read, else in powers of ten.
std::string BeyondMoneyText(double value)
{
    char text[64];
    if (std::fabs(value) < 1e21)
        std::snprintf(text, sizeof text, "%.0f", value);
    else
        std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

} // namespace

std::optional<Currency> RowFormulas::Evaluate(const Computed& computed) const
{
    bool beyondMoney = false;
    const Currency value = computed.arithmetic.Evaluate(values_, &beyondMoney).value_or(Currency());
    if (beyondMoney || (computed.number && (value > LargestCellNumber || value < -LargestCellNumber)))
        return std::nullopt;
    return value;
}

void RowFormulas::RefuseBeyondMoney(const Computed& computed) const
{
    const ColumnRecord& column = columns_[static_cast<std::size_t>(computed.column)];
    bool beyondMoney = false;
    const Currency value = computed.arithmetic.Evaluate(values_, &beyondMoney).value_or(Currency());
    if (!beyondMoney)
        throw EntryCellRefused(column, value.toText(), CellRefusal::FormulaBeyondRange);
    // A step past money would count as 0, in a number or a text column
    // alike: the result is named as the numbers give it, and refused as
    // any result past the range.
    std::vector<double> exact(values_.size());
    for (std::size_t k = 0; k < values_.size(); ++k)
        exact[k] = values_[k].toDouble();
    const std::optional<double> result = computed.arithmetic.EvaluateExactly(exact);
    throw EntryCellRefused(column, result ? BeyondMoneyText(*result) : std::string("∞"),
                           CellRefusal::FormulaBeyondRange);
}

void RowFormulas::Store(EntryRecord& entry, const Computed& computed, Currency value) const
{
    const ColumnRecord& column = columns_[static_cast<std::size_t>(computed.column)];
    const std::string_view cell = std::as_const(entry).Cells.View(computed.column);
    // An empty cell holds no number, which counts 0: it stays so. A
    // number cell written as the book writes it that holds the value
    // already is left without writing the value out again.
    if (cell.empty() ? value.raw() == 0
                     : computed.number && CellNumber(cell) == value && CellAsStored(column, cell))
        return;
    std::string text = value.toText();
    if (cell != text)
        entry.Cells[computed.column] = std::move(text);
}

void RowFormulas::ComputeAll(EntryRecord& entry) const
{
    if (order_.empty())
        return;
    ReadValues(entry);
    for (const Computed& computed : order_) {
        const std::optional<Currency> value = Evaluate(computed);
        if (!value)
            RefuseBeyondMoney(computed);
        if (computed.number)
            values_[static_cast<std::size_t>(computed.column)] = *value;
        Store(entry, computed, *value);
    }
}

ColumnSet RowFormulas::ReadFor(const ColumnSet& columns) const
{
    ColumnSet read;
    for (const Computed& computed : order_)
        if (columns.test(static_cast<std::size_t>(computed.column)) || (computed.following & columns).any())
            read |= computed.reads;
    return read;
}

RowFormulas::Settled RowFormulas::Settle(EntryRecord& entry, const EntryRecord* shown, const ColumnSet& written) const
{
    Settled settled;
    if (order_.empty())
        return settled;
    const CellTexts& cells = std::as_const(entry).Cells;
    // The columns whose values the write brings: the other columns written,
    // and the formula cells kept as written.
    ColumnSet sources = written & ~formulaColumns_;
    bool valuesRead = false;
    for (const Computed& computed : order_) {
        const auto k = static_cast<std::size_t>(computed.column);
        const bool typed = shown && written.test(k);
        // New contents (pasted, imported, a blank) take every formula's
        // result: each of their columns is written.
        if (!typed && shown && (computed.following & sources).none())
            continue;
        if (!valuesRead) {
            ReadValues(entry);
            valuesRead = true;
        }
        if (typed) {
            // Written into the cell: stored as the door takes it, whatever
            // the columns it names hold.
            const ColumnRecord& column = columns_[k];
            const std::string_view cell = cells.View(computed.column);
            if (!CellAsStored(column, cell)) {
                std::string taken(cell);
                TakeEntryCell(column, taken);
                entry.Cells[computed.column] = std::move(taken);
            }
            const std::string_view stored = cells.View(computed.column);
            if (computed.number)
                values_[k] = CellNumber(stored);
            if (stored != shown->Cells.View(computed.column)) {
                settled.kept.set(k);
                sources.set(k);
                continue;
            }
            // Taken as stored, it is what the row holds: no write of it, so
            // it follows the columns written as the row's other cells do.
            if ((computed.following & sources).none())
                continue;
        }
        const std::optional<Currency> value = Evaluate(computed);
        // A result past the range refuses the write, whatever the cell holds.
        if (!value)
            RefuseBeyondMoney(computed);
        if (computed.number)
            values_[k] = *value;
        Store(entry, computed, *value);
        settled.computed.set(k);
        settled.read |= computed.reads;
        // What follows a cell computed follows it in turn (the others it
        // follows already through the columns it follows).
        sources.set(k);
    }
    return settled;
}
