/*
 * Wraps a parsed formula together with the list of distinct columns it needs, so that a caller can
 * fetch just those numbers before evaluating.
 */
#include "customers/BalanceArithmetic.h"

#include <algorithm>

BalanceArithmetic::BalanceArithmetic(Arithmetic arithmetic) : arithmetic_(std::move(arithmetic))
{
    for (int column : arithmetic_.Columns())
        if (column != 0 && std::find(columns_.begin(), columns_.end(), column) == columns_.end())
            columns_.push_back(column);
}

std::optional<BalanceArithmetic> BalanceArithmetic::Read(std::string_view formula, int lastColumn)
{
    FormulaRead read = ReadFormula(formula);
    if (!read.Whole())
        return std::nullopt;
    // Refused here, so that a caller's vector of lastColumn + 1 numbers has a place for each
    // column named.
    for (int column : read.arithmetic->Columns())
        if (column > lastColumn)
            return std::nullopt;
    return BalanceArithmetic(std::move(*read.arithmetic));
}

std::optional<double> BalanceArithmetic::Evaluate(const std::vector<double>& values) const
{
    return arithmetic_.EvaluateExactly(values);
}
