#include "categories/ColumnNumbering.h"

#include "pages/FormulaReference.h"

#include <algorithm>
#include <array>
#include <set>
#include <string_view>
#include <utility>

namespace {

constexpr std::array<std::string_view, 6> kBrackets = {"[", "]", "［", "］", "【", "】"};

// The bracket that starts at `at`, or "" when none does.
std::string_view BracketAt(const std::string& formula, std::size_t at)
{
    for (std::string_view bracket : kBrackets)
        if (std::string_view(formula).substr(at).starts_with(bracket))
            return bracket;
    return {};
}

bool StartsCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

// Each reference whose column `renumbered` moves is written "[new number]";
// every other character stays as typed. Any "{" or "}" of the formula comes
// out as "[" or "]", as it always has after a renumbering.
template <typename Renumbered>
std::string RenumberReferences(const std::string& formula, Renumbered renumbered)
{
    std::string text;
    std::size_t copied = 0;
    ForEachFormulaReference(formula, [&](const FormulaReference& reference) {
        const int moved = reference.column < 0 ? reference.column : renumbered(reference.column);
        if (moved == reference.column)
            return;
        text.append(formula, copied, reference.begin - copied);
        text += "[" + std::to_string(moved) + "]";
        copied = reference.end;
    });
    text.append(formula, copied);
    std::replace(text.begin(), text.end(), '{', '[');
    std::replace(text.begin(), text.end(), '}', ']');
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

std::vector<std::string> ReferencesNamingNoColumn(const std::string& formula, int count)
{
    std::vector<std::string> strays;
    ForEachFormulaReference(formula, [&](const FormulaReference& reference) {
        if (reference.column < 1 || reference.column > count)
            strays.push_back(formula.substr(reference.begin, reference.Length()));
    });
    return strays;
}

std::vector<StrayBracket> BracketsOutsideReferences(const std::string& formula)
{
    std::set<std::size_t> delimiters;
    ForEachFormulaReference(formula, [&](const FormulaReference& reference) {
        delimiters.insert(reference.begin);
        delimiters.insert(reference.end - 1);
    });
    std::vector<StrayBracket> strays;
    int character = 0;
    for (std::size_t at = 0; at < formula.size(); ++at) {
        if (!StartsCharacter(formula[at]))
            continue;
        ++character;
        const std::string_view bracket = BracketAt(formula, at);
        if (!bracket.empty() && !delimiters.contains(at))
            strays.push_back({character, std::string(bracket)});
    }
    return strays;
}
