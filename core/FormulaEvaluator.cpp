#include "core/FormulaEvaluator.h"

#include "core/ValText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

using Value = std::optional<Currency>; // nullopt: this part of the computation failed

// A quotient taken to 15 significant digits, in plain decimal form, and read
// as money.
Value Quotient(double q)
{
    if (q == 0)
        return Currency{};
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.14e", q);
    const std::string s = buffer;                 // "-d.dddddddddddddde+XX"
    const bool negative = s[0] == '-';
    const std::size_t m = negative ? 1 : 0;
    const std::size_t e = s.find('e');
    std::string digits = s.substr(m, 1) + s.substr(m + 2, e - m - 2);
    const int exponent = std::stoi(s.substr(e + 1));
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string text;
    const int pointAt = exponent + 1; // digits before the point
    if (pointAt <= 0)
        text = "0." + std::string(static_cast<std::size_t>(-pointAt), '0') + digits;
    else if (pointAt >= static_cast<int>(digits.size()))
        text = digits + std::string(static_cast<std::size_t>(pointAt) - digits.size(), '0');
    else
        text = digits.substr(0, static_cast<std::size_t>(pointAt)) + "." + digits.substr(static_cast<std::size_t>(pointAt));
    return ValCurrency(negative ? "-" + text : text);
}

Value Apply(ArithmeticStep::Kind kind, const Value& a, const Value& b)
{
    if (!a || !b)
        return std::nullopt;
    switch (kind) {
    case ArithmeticStep::Add: return a->checkedAdd(*b);
    case ArithmeticStep::Subtract: return a->checkedSub(*b);
    case ArithmeticStep::Multiply: return a->checkedMul(*b);
    default:
        if (b->raw() == 0)
            return std::nullopt;
        return Quotient(a->toDouble() / b->toDouble());
    }
}

std::optional<double> ApplyExactly(ArithmeticStep::Kind kind, double a, double b)
{
    switch (kind) {
    case ArithmeticStep::Add: return a + b;
    case ArithmeticStep::Subtract: return a - b;
    case ArithmeticStep::Multiply: return a * b;
    default:
        if (b == 0)
            return std::nullopt;
        return a / b;
    }
}

bool Binary(ArithmeticStep::Kind kind)
{
    return kind == ArithmeticStep::Add || kind == ArithmeticStep::Subtract || kind == ArithmeticStep::Multiply
           || kind == ArithmeticStep::Divide;
}

} // namespace

Arithmetic::Arithmetic(std::vector<ArithmeticStep> steps) : steps_(std::move(steps))
{
    for (const ArithmeticStep& step : steps_)
        if (step.kind == ArithmeticStep::Column) {
            columns_.push_back(step.column);
            largestColumn_ = std::max(largestColumn_, step.column);
        }
}

bool Arithmetic::Names(int column) const
{
    return std::find(columns_.begin(), columns_.end(), column) != columns_.end();
}

std::optional<Currency> Arithmetic::Evaluate(const std::vector<Currency>& values) const
{
    if (largestColumn_ >= static_cast<int>(values.size()))
        return std::nullopt;
    std::vector<Value> stack;
    stack.reserve(steps_.size());
    for (const ArithmeticStep& step : steps_) {
        switch (step.kind) {
        case ArithmeticStep::Number: stack.push_back(step.money); break;
        case ArithmeticStep::Column: stack.push_back(values[static_cast<std::size_t>(step.column)]); break;
        case ArithmeticStep::Negate:
            if (stack.back())
                stack.back() = Currency{}.checkedSub(*stack.back());
            break;
        case ArithmeticStep::GroupEnd:
            if (!stack.back())
                stack.back() = Currency{};
            break;
        default: {
            const Value right = stack.back();
            stack.pop_back();
            stack.back() = Apply(step.kind, stack.back(), right);
        }
        }
    }
    if (stack.size() != 1)
        return Currency{};
    return stack.back().value_or(Currency{});
}

std::optional<double> Arithmetic::EvaluateExactly(const std::vector<double>& values) const
{
    if (largestColumn_ >= static_cast<int>(values.size()))
        return std::nullopt;
    std::vector<double> stack;
    stack.reserve(steps_.size());
    for (const ArithmeticStep& step : steps_) {
        if (step.kind == ArithmeticStep::Number)
            stack.push_back(step.number);
        else if (step.kind == ArithmeticStep::Column)
            stack.push_back(values[static_cast<std::size_t>(step.column)]);
        else if (step.kind == ArithmeticStep::Negate)
            stack.back() = -stack.back();
        else if (Binary(step.kind)) {
            const double right = stack.back();
            stack.pop_back();
            const std::optional<double> result = ApplyExactly(step.kind, stack.back(), right);
            if (!result)
                return std::nullopt;
            stack.back() = *result;
        }
    }
    if (stack.size() != 1 || !std::isfinite(stack.back()))
        return std::nullopt;
    return stack.back();
}
