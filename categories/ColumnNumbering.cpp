#include "categories/ColumnNumbering.h"

#include "pages/FormulaArithmetic.h"

#include <utility>

namespace {

// Each reference whose column `renumbered` moves is written "[new number]";
// every other character stays as typed: what the formula columns do not read
// as a reference must not become one. A formula not read whole computes
// nothing and is left as it was stored, for the user to mend.
template <typename Renumbered>
std::string RenumberReferences(const std::string& formula, Renumbered renumbered)
{
    if (!ReadFormula(formula).Whole())
        return formula;
    std::string text;
    std::size_t copied = 0;
    ForEachFormulaReference(formula, [&](const FormulaPiece& reference) {
        const int moved = reference.column < 0 ? reference.column : renumbered(reference.column);
        if (moved == reference.column)
            return;
        text.append(formula, copied, reference.begin - copied);
        text += "[" + std::to_string(moved) + "]";
        copied = reference.end;
    });
    text.append(formula, copied);
    return text;
}

} // namespace

std::vector<int> PositionMap(int count, int from, int to)
{
    if (count > PositionMapSize)
        throw TooManyColumns();
    std::vector<int> map(static_cast<std::size_t>(count) + 1);
    for (int k = 0; k <= count; ++k)
        map[static_cast<std::size_t>(k)] = k;
    auto at = [&map](int k) -> int& { return map.at(static_cast<std::size_t>(k)); };
    if (to < from) {
        for (int t = to; t <= from - 1; ++t)
            std::swap(at(t), at(t + 1));
    } else {
        for (int t = to; t >= from + 1; --t)
            std::swap(at(t), at(t - 1));
    }
    return map;
}

std::string RenumberFormula(const std::string& formula, const std::vector<int>& map)
{
    const int count = static_cast<int>(map.size()) - 1;
    return RenumberReferences(formula, [&map, count](int column) {
        return column >= 1 && column <= count ? map[static_cast<std::size_t>(column)] : column;
    });
}

std::string RenumberAfterDelete(const std::string& formula, int deleted, int count)
{
    return RenumberReferences(formula, [deleted, count](int column) {
        return column >= deleted && column <= count ? column - 1 : column;
    });
}
