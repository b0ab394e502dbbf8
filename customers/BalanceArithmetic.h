#pragma once
// A balance formula worked out per entry as a sum query works it out: the
// formula's one arithmetic (pages/FormulaArithmetic.h, the reading the page
// computes with), with each column's number in double precision, so that a
// sum over many entries is rounded once, at the end, and not once per entry
// ("[3]/3" over 300 entries of 1 sums to 100). [0] counts 0.
#include "pages/FormulaArithmetic.h"

#include <optional>
#include <string_view>
#include <vector>

class BalanceArithmetic {
public:
    // nullopt when the formula is not read whole, or names a column above
    // `lastColumn`.
    static std::optional<BalanceArithmetic> Read(std::string_view formula, int lastColumn);

    // The value for one entry, values[k] being column k's number; nullopt on
    // a division by zero or a result beyond the range of a double.
    std::optional<double> Evaluate(const std::vector<double>& values) const;

    // The columns the formula names (0 aside), each once, in the order named.
    const std::vector<int>& Columns() const { return columns_; }

private:
    explicit BalanceArithmetic(Arithmetic arithmetic);

    Arithmetic arithmetic_;
    std::vector<int> columns_;
};
