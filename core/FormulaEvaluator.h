#pragma once
// The arithmetic of a formula, read once (pages/FormulaArithmetic.h) into
// steps and computed on numbers: the columns' values never pass through the
// formula's text, so a negative value keeps its sign wherever it stands.
//
// Computed on money (Evaluate), as formula and balance columns compute it:
// groups first, then "*" and "/" left to right, then "+" and "-" left to
// right; a sign belongs to the operand it stands in front of. Each step's
// result is money (4 decimals): a product is rounded to it, a quotient is
// first taken to 15 significant digits. Every failure (a division by zero,
// an overflow, a number beyond money) gives 0; a failing group alone
// becomes 0 and the rest goes on. A caller that must not take a result past
// money for 0 asks whether a step went beyond it.
//
// Computed at full precision (EvaluateExactly), as a sum over many entries
// wants it, rounded once at the end by the caller; any failure fails it.
// Neither recurses, whatever the nesting, and neither allocates for a formula
// of usual length.
#include "core/Currency.h"

#include <optional>
#include <vector>

struct ArithmeticStep {
    enum Kind { Number, Column, Negate, Add, Subtract, Multiply, Divide, GroupEnd };
    Kind kind = Number;
    std::optional<Currency> money; // a Number as money; nullopt beyond its range
    double number = 0;             // a Number at full precision
    int column = 0;                // a Column's number
};

// The steps in postfix order: operands push a value, Negate and the
// operators take theirs from the top, GroupEnd closes a "( )".
class Arithmetic {
public:
    explicit Arithmetic(std::vector<ArithmeticStep> steps);

    // values[k] is column k's value; nullopt when a step names a column
    // outside the table. `beyondMoney`, when given, tells whether a step's
    // result (or a number of the formula) lay beyond money: the value then
    // counted it as a failure, as above.
    std::optional<Currency> Evaluate(const std::vector<Currency>& values, bool* beyondMoney = nullptr) const;
    std::optional<double> EvaluateExactly(const std::vector<double>& values) const;

    // The columns named, from the left, each as often as named.
    const std::vector<int>& Columns() const { return columns_; }
    bool Names(int column) const;

private:
    std::vector<ArithmeticStep> steps_;
    std::vector<int> columns_;
    int largestColumn_ = -1;
    std::size_t depth_ = 0; // the most values the computation holds at once
};
