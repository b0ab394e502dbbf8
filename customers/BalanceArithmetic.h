#pragma once
// A balance formula worked out per entry as a sum query works it out: the
// references "[k]" stand for column k's number, and numbers, "+", "-", "*",
// "/", signs and parentheses follow the usual precedence, all in double
// precision, so that a sum over many entries is rounded once, at the end,
// and not once per entry ("[3]/3" over 300 entries of 1 sums to 100).
//
// The formula is read once and worked out for many entries. A reference's
// number is the leading number of the text between its brackets, rounded to
// a whole number; [0] counts 0.
#include <optional>
#include <string_view>
#include <vector>

class BalanceArithmetic {
public:
    // nullopt when the formula is no such expression, or names a column
    // below 0 or above `lastColumn`.
    static std::optional<BalanceArithmetic> Read(std::string_view formula, int lastColumn);

    // The value for one entry, values[k] being column k's number; nullopt on
    // a division by zero or a result beyond the range of a double.
    std::optional<double> Evaluate(const std::vector<double>& values) const;

    // The columns the formula names, each once, in the order named.
    const std::vector<int>& Columns() const { return columns_; }

private:
    // Postfix steps: a number, a column's value, a negation or an operator.
    struct Step {
        enum Kind { Number, Column, Negate, Add, Subtract, Multiply, Divide } kind;
        double number = 0;
        int column = 0;
    };
    std::vector<Step> steps_;
    std::vector<int> columns_;

    friend class BalanceFormulaReader;
};
