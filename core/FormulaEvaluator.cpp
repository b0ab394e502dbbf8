#include "core/FormulaEvaluator.h"

#include "core/ValText.h"

#include <cstdio>
#include <optional>
#include <string>

namespace {

constexpr std::size_t MaxTextLength = 32767;

using Value = std::optional<Currency>; // nullopt: the evaluation failed

bool OperandChar(char c) { return (c >= '0' && c <= '9') || c == '.' || c == ',' || c == '\''; }

// Operand bounds around the operator at k: [begin, k) and (k, end).
struct Operands { std::size_t begin, end; };

Operands FindOperands(const std::string& text, std::size_t k)
{
    std::size_t begin = k;
    while (begin > 0 && (OperandChar(text[begin - 1]) || (begin - 1 == 0 && text[0] == '-')))
        --begin;
    std::size_t end = k + 1;
    while (end < text.size() && (OperandChar(text[end]) || (end == k + 1 && text[end] == '-')))
        ++end;
    return {begin, end};
}

// A quotient written back with up to 15 significant digits, always in plain
// decimal form: an exponent form could not be read back as one number.
std::string QuotientText(double q)
{
    if (q == 0)
        return "0";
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
    return negative ? "-" + text : text;
}

// One operation at k replaced by its result; false when it fails or when
// writing the result back would leave the text as it was.
bool ApplyOperation(std::string& text, std::size_t k)
{
    const Operands o = FindOperands(text, k);
    const Value a = ValCurrency(std::string_view(text).substr(o.begin, k - o.begin));
    const Value b = ValCurrency(std::string_view(text).substr(k + 1, o.end - k - 1));
    if (!a || !b)
        return false;
    std::string result;
    switch (text[k]) {
    case '*': { const Value r = a->checkedMul(*b); if (!r) return false; result = r->toText(); break; }
    case '+': { const Value r = a->checkedAdd(*b); if (!r) return false; result = r->toText(); break; }
    case '-': { const Value r = a->checkedSub(*b); if (!r) return false; result = r->toText(); break; }
    default:
        if (b->raw() == 0)
            return false;
        result = QuotientText(a->toDouble() / b->toDouble());
    }
    if (text.compare(o.begin, o.end - o.begin, result) == 0)
        return false;
    text.replace(o.begin, o.end - o.begin, result);
    return text.size() <= MaxTextLength;
}

std::size_t FirstOf(const std::string& text, char a, char b, std::size_t from = 0)
{
    const std::size_t x = text.find(a, from), y = text.find(b, from);
    return x < y ? x : y;
}

// A text without parentheses.
Value EvaluateFlat(std::string text)
{
    for (std::size_t k; (k = FirstOf(text, '*', '/')) != std::string::npos;)
        if (!ApplyOperation(text, k))
            return std::nullopt;
    for (;;) {
        const std::size_t plus = text.find('+');
        const std::size_t minus = text.size() > 1 ? text.find('-', 1) : std::string::npos;
        const std::size_t k = plus < minus ? plus : minus;
        if (k == std::string::npos)
            break;
        if (!ApplyOperation(text, k))
            return std::nullopt;
    }
    return ValCurrency(text);
}

// The ")" that closes the "(" at p, or npos.
std::size_t MatchingClose(const std::string& text, std::size_t p)
{
    std::size_t depth = 0;
    for (std::size_t i = p + 1; i < text.size(); ++i) {
        if (text[i] == ')') {
            if (depth == 0)
                return i;
            --depth;
        }
        if (text[i] == '(')
            ++depth;
    }
    return std::string::npos;
}

} // namespace

Currency EvaluateExpression(std::string_view input)
{
    if (input.size() > MaxTextLength)
        return Currency{};
    std::string text(input);
    // Groups are evaluated innermost first, without recursion: the result is
    // the same as evaluating each group when it is met, and nesting depth
    // cannot exhaust the stack.
    for (std::size_t open; (open = text.find('(')) != std::string::npos;) {
        const std::size_t close = MatchingClose(text, open);
        if (close == std::string::npos)
            return Currency{};
        const std::size_t innerClose = text.find(')', open);  // <= close
        const std::size_t innerOpen = text.rfind('(', innerClose); // >= open
        const Value v = EvaluateFlat(text.substr(innerOpen + 1, innerClose - innerOpen - 1));
        text.replace(innerOpen, innerClose - innerOpen + 1, v ? v->toText() : "0");
        if (text.size() > MaxTextLength)
            return Currency{};
    }
    return EvaluateFlat(std::move(text)).value_or(Currency{});
}
