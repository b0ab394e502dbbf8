#include "categories/ColumnNumbering.h"

#include <utility>

namespace {

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::string Reference(int position) { return "[" + std::to_string(position) + "]"; }
std::string Marked(int position) { return "{" + std::to_string(position) + "}"; }

// The renumbering marks its results with braces so that a reference already
// renumbered is never renumbered again; the marks become brackets at the end.
std::string Unmark(std::string text)
{
    for (char& c : text) {
        if (c == '{')
            c = '[';
        else if (c == '}')
            c = ']';
    }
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
    std::string text = formula;
    for (int k = 1; k < static_cast<int>(map.size()); ++k)
        ReplaceAll(text, Reference(k), Marked(map[static_cast<std::size_t>(k)]));
    return Unmark(std::move(text));
}

std::string RenumberAfterDelete(const std::string& formula, int deleted, int count)
{
    std::string text = formula;
    for (int j = deleted; j <= count; ++j)
        ReplaceAll(text, Reference(j), Marked(j - 1));
    return Unmark(std::move(text));
}
