#include "categories/ColumnNumbering.h"

#include "pages/FormulaReading.h"

#include <utility>

namespace {

// Each "[j]" written in the formula whose column `renumbered` moves is
// written "[new number]", whether the formula is read whole or not: a
// formula that computes nothing now ("[5]×[6]") still names its columns, and
// once the user mends it, it must compute from the columns it named. Every
// other character stays as typed ("{5}" too).
template <typename Renumbered>
std::string RenumberReferences(const std::string& formula, Renumbered renumbered)
{
    std::string text;
    std::size_t copied = 0;
    for (const FormulaPiece& reference : WrittenReferences(formula)) {
        const int moved = reference.column < 0 ? reference.column : renumbered(reference.column);
        if (moved == reference.column)
            continue;
        text.append(formula, copied, reference.begin - copied);
        text += "[" + std::to_string(moved) + "]";
        copied = reference.end;
    }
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
