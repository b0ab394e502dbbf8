/*
 * Computes a formula held as postfix steps by walking them once over a stack of values, either on
 * money or on doubles. The constructor gathers beforehand what both computations rely on: the
 * highest column number, to check the table of values once, and the greatest stack depth, to size
 * the stack. On money, a failed step leaves an empty value that spreads through later operators
 * until the end of a group or of the formula turns it into 0. On doubles, a division by zero ends
 * the computation with no result.
 */
#include "core/FormulaEvaluator.h"

#include "core/ValText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

using Value = std::optional<Currency>; // nullopt: this part of the computation failed

// A quotient taken to 15 significant digits, in plain decimal form, and read
// as money. Written into a buffer on the stack: a division allocates nothing.
Value Quotient(double q)
{
    // Minus zero is caught here too, which would otherwise be written with a sign. Past this point
    // q must be finite, since the code below looks for an 'e'; Apply sees to that by refusing a
    // zero divisor.
    if (q == 0)
        return Currency{};
    // As printf's "%.14e" writes it: "-d.dddddddddddddde+XX".
    char scientific[32];
    // One byte is held back for the terminating null, which atoi needs below.
    const std::to_chars_result written
        = std::to_chars(scientific, scientific + sizeof scientific - 1, q, std::chars_format::scientific, 14);
    *written.ptr = '\0';
    const std::string_view s(scientific, static_cast<std::size_t>(written.ptr - scientific));
    const bool negative = s[0] == '-';
    const std::size_t m = negative ? 1 : 0;
    const std::size_t e = s.find('e');
    char digits[16];
    std::size_t count = 0;
    digits[count++] = s[m];
    for (std::size_t i = m + 2; i < e; ++i)
        digits[count++] = s[i];
    // Trailing zeros go, but one digit stays: 1250 leaves "125" with exponent 3.
    while (count > 1 && digits[count - 1] == '0')
        --count;
    const int exponent = std::atoi(scientific + e + 1);
    // Beyond the 4 decimals by more than a digit: no money at all, nor any
    // rounding up to it.
    if (exponent < -6)
        return Currency{};
    char text[400];
    std::size_t length = 0;
    const auto put = [&](char c) { text[length++] = c; };
    if (negative)
        put('-');
    // With digits "125" and exponent 3, pointAt is 4 and the text is "1250"; with digits "5" and
    // exponent -2, pointAt is -1 and one zero follows the point, giving "0.05".
    const int pointAt = exponent + 1; // digits before the point
    if (pointAt <= 0) {
        put('0');
        put('.');
        for (int i = 0; i < -pointAt; ++i)
            put('0');
        for (std::size_t i = 0; i < count; ++i)
            put(digits[i]);
    } else {
        for (int i = 0; i < pointAt; ++i)
            put(static_cast<std::size_t>(i) < count ? digits[i] : '0');
        if (static_cast<std::size_t>(pointAt) < count) {
            put('.');
            for (std::size_t i = static_cast<std::size_t>(pointAt); i < count; ++i)
                put(digits[i]);
        }
    }
    return ValCurrency(std::string_view(text, length));
}

// The values of a computation, on the stack while a formula is short enough
// (nearly every one is), so that evaluating allocates nothing; a deeper
// formula takes its room from the heap.
template <typename T>
class ValueStack {
public:
    // The depth must cover the most values ever held at once, because push does not check for
    // room. data_ points into the object itself unless the heap is used, so a stack has to stay
    // where it was built.
    explicit ValueStack(std::size_t depth)
    {
        if (depth > kInline) {
            heap_.reset(new T[depth]);
            data_ = heap_.get();
        }
    }
    void push(const T& value) { data_[size_++] = value; }
    void pop() { --size_; }
    T& back() { return data_[size_ - 1]; }
    std::size_t size() const { return size_; }

private:
    static constexpr std::size_t kInline = 32;
    T inline_[kInline];
    std::unique_ptr<T[]> heap_;
    T* data_ = inline_;
    std::size_t size_ = 0;
};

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

// Finds the greatest depth by counting without computing: an operand adds a value, a binary
// operator takes two and leaves one, Negate and GroupEnd change nothing. For a + b * c, in steps a
// b c * +, the count runs 1, 2, 3, 2, 1 and depth_ is 3. The steps must be valid postfix, each
// operator coming after its operands.
Arithmetic::Arithmetic(std::vector<ArithmeticStep> steps) : steps_(std::move(steps))
{
    std::size_t depth = 0;
    for (const ArithmeticStep& step : steps_) {
        if (step.kind == ArithmeticStep::Column) {
            columns_.push_back(step.column);
            largestColumn_ = std::max(largestColumn_, step.column);
        }
        if (step.kind == ArithmeticStep::Number || step.kind == ArithmeticStep::Column)
            depth_ = std::max(depth_, ++depth);
        else if (Binary(step.kind))
            --depth;
    }
}

bool Arithmetic::Names(int column) const
{
    return std::find(columns_.begin(), columns_.end(), column) != columns_.end();
}

std::optional<Currency> Arithmetic::Evaluate(const std::vector<Currency>& values, bool* beyondMoney) const
{
    // Without columns largestColumn_ is -1, so even an empty table passes. On this return
    // beyondMoney is left untouched.
    if (largestColumn_ >= static_cast<int>(values.size()))
        return std::nullopt;
    bool beyond = false;
    ValueStack<Value> stack(depth_);
    for (const ArithmeticStep& step : steps_) {
        switch (step.kind) {
        case ArithmeticStep::Number:
            stack.push(step.money);
            beyond = beyond || !step.money;
            break;
        case ArithmeticStep::Column: stack.push(values[static_cast<std::size_t>(step.column)]); break;
        case ArithmeticStep::Negate:
            if (stack.back()) {
                // Negating as a checked subtraction from zero turns a result out of range into a
                // failure.
                stack.back() = Currency{}.checkedSub(*stack.back());
                beyond = beyond || !stack.back();
            }
            break;
        case ArithmeticStep::GroupEnd:
            // In (1 / 0) + 5 the group becomes 0 and the result is 5; without the parentheses the
            // failure reaches the end and the result is 0. A beyond already set stays set.
            if (!stack.back())
                stack.back() = Currency{};
            break;
        default: {
            // The right operand was pushed last, so it comes off first; the order matters for
            // subtraction and division.
            const Value right = stack.back();
            stack.pop();
            // Noted before the left operand is overwritten, so that a failure inherited from an
            // earlier step is not counted as a new one.
            const bool operands = stack.back() && right;
            stack.back() = Apply(step.kind, stack.back(), right);
            // Only a division by zero fails with both operands in money.
            if (operands && !stack.back() && !(step.kind == ArithmeticStep::Divide && right->raw() == 0))
                beyond = true;
        }
        }
    }
    if (beyondMoney)
        *beyondMoney = beyond;
    // A formula without steps ends here with 0, where EvaluateExactly gives no result.
    if (stack.size() != 1)
        return Currency{};
    return stack.back().value_or(Currency{});
}

std::optional<double> Arithmetic::EvaluateExactly(const std::vector<double>& values) const
{
    if (largestColumn_ >= static_cast<int>(values.size()))
        return std::nullopt;
    ValueStack<double> stack(depth_);
    for (const ArithmeticStep& step : steps_) {
        if (step.kind == ArithmeticStep::Number)
            stack.push(step.number);
        else if (step.kind == ArithmeticStep::Column)
            stack.push(values[static_cast<std::size_t>(step.column)]);
        else if (step.kind == ArithmeticStep::Negate)
            stack.back() = -stack.back();
        else if (Binary(step.kind)) {
            const double right = stack.back();
            stack.pop();
            const std::optional<double> result = ApplyExactly(step.kind, stack.back(), right);
            if (!result)
                return std::nullopt;
            stack.back() = *result;
        }
    }
    // An overflow does not stop the loop, so the final value is tested for infinity and NaN.
    if (stack.size() != 1 || !std::isfinite(stack.back()))
        return std::nullopt;
    return stack.back();
}
