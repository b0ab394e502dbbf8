/*
 * Finds bracketed column references by searching the text for "[" and "]", and tells whether a
 * formula names a given column.
 */
#include "pages/FormulaReference.h"

#include "core/ValText.h"

#include <cmath>

namespace {

// Far beyond the columns a category can have, and within an int.
constexpr double kLargestColumn = 1e9;

} // namespace

std::optional<FormulaReference> NextFormulaReference(std::string_view formula, std::size_t from)
{
    const std::size_t open = formula.find('[', from);
    const std::size_t close = formula.find(']', from);
    // Both searches start at `from`, so a "]" ahead of the next "[" ends the references: "5][6]"
    // read from 0 gives none, though "[6]" follows.
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return std::nullopt;
    const double number = std::nearbyint(Val(formula.substr(open + 1, close - open - 1)));
    const bool inRange = number >= 0 && number <= kLargestColumn;
    return FormulaReference{open, close + 1, inRange ? static_cast<int>(number) : -1};
}

bool FormulaNamesColumn(std::string_view formula, int column)
{
    bool names = false;
    ForEachFormulaReference(formula, [&](const FormulaReference& reference) { names = names || reference.column == column; });
    return names;
}
