#include "pages/RowFormulas.h"

#include "core/ValText.h"
#include "pages/ArrivingCellValues.h"
#include "pages/EntryCellDoor.h"
#include "pages/FormulaArithmetic.h"

#include <algorithm>
#include <optional>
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
    for (int k : sorted) {
        for (int named : formulas[static_cast<std::size_t>(k)]->Columns())
            if (columns[static_cast<std::size_t>(named)].类型 == ColumnType::数字)
                read[static_cast<std::size_t>(named)] = true;
        const bool number = columns[static_cast<std::size_t>(k)].类型 == ColumnType::数字;
        order_.push_back({k, number, std::move(*formulas[static_cast<std::size_t>(k)])});
    }
    for (int k = 2; k <= last; ++k)
        if (read[static_cast<std::size_t>(k)])
            read_.push_back(k);
    values_.assign(static_cast<std::size_t>(last) + 1, Currency());
    computes_.assign(static_cast<std::size_t>(last) + 1, false);
    for (const Computed& computed : order_)
        computes_[static_cast<std::size_t>(computed.column)] = true;
}

void RowFormulas::ReadValues(const EntryRecord& entry) const
{
    const CellTexts& cells = entry.Cells;
    for (int k : read_)
        values_[static_cast<std::size_t>(k)] = CellNumber(cells.View(k));
}

void RowFormulas::Settle(EntryRecord& entry) const
{
    if (order_.empty())
        return;
    ReadValues(entry);
    for (const Computed& computed : order_) {
        const Currency value = computed.arithmetic.Evaluate(values_).value_or(Currency());
        const ColumnRecord& column = columns_[static_cast<std::size_t>(computed.column)];
        if (computed.number) {
            if (value > LargestCellNumber || value < -LargestCellNumber)
                throw EntryCellRefused(column, value.toText(), CellRefusal::FormulaBeyondRange);
            values_[static_cast<std::size_t>(computed.column)] = value;
        }
        const std::string_view cell = std::as_const(entry).Cells.View(computed.column);
        // An empty cell holds no number, which counts 0: it stays so. A
        // number cell written as the book writes it that holds the value
        // already is left without writing the value out again.
        if (cell.empty() ? value.raw() == 0
                         : computed.number && CellNumber(cell) == value && CellAsStored(column, cell))
            continue;
        std::string text = value.toText();
        if (cell != text)
            entry.Cells[computed.column] = std::move(text);
    }
}
