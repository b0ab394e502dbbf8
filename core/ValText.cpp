#include "core/ValText.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool Skipped(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool Digit(char c) { return c >= '0' && c <= '9'; }

// The number at the start of the text: its digits without the point, and the
// power of ten they are to be scaled by.
struct LeadingNumber {
    bool negative = false;
    std::string digits;      // leading zeros dropped
    long long exponent = 0;  // value = digits * 10^exponent
    std::size_t end = 0;     // where the reading stopped (0: no digits)
};

LeadingNumber ReadLeadingNumber(std::string_view text)
{
    LeadingNumber n;
    std::size_t i = 0;
    const auto skip = [&] { while (i < text.size() && Skipped(text[i])) ++i; };
    skip();
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        n.negative = text[i++] == '-';
    bool point = false;
    bool anyDigit = false;
    for (;; ++i) {
        skip();
        if (i >= text.size())
            break;
        const char c = text[i];
        if (c == '.' && !point) { point = true; continue; }
        if (!Digit(c))
            break;
        anyDigit = true;
        if (!(n.digits.empty() && c == '0'))
            n.digits += c;
        if (point)
            --n.exponent;
    }
    if (!anyDigit)
        return {};
    n.end = i;
    skip();
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        std::size_t j = i + 1;
        const auto skipJ = [&] { while (j < text.size() && Skipped(text[j])) ++j; };
        skipJ();
        bool expNegative = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            expNegative = text[j++] == '-';
        long long e = 0;
        for (;; ++j) {
            skipJ();
            if (j >= text.size() || !Digit(text[j]))
                break;
            if (e < 1000000)
                e = e * 10 + (text[j] - '0');
            n.end = j + 1;
        }
        n.exponent += expNegative ? -e : e;
    }
    return n;
}

// A cell that is nothing but a whole number the way the program writes one:
// an optional minus and 1..14 digits. It is exact as a double, so the general
// reading gives the same; that reading is kept for every other text.
std::optional<std::int64_t> ReadPlainWholeNumber(std::string_view text)
{
    const bool negative = !text.empty() && text.front() == '-';
    const std::string_view digits = text.substr(negative ? 1 : 0);
    if (digits.empty() || digits.size() > 14)
        return std::nullopt;
    std::int64_t whole = 0;
    for (const char c : digits) {
        if (!Digit(c))
            return std::nullopt;
        whole = whole * 10 + (c - '0');
    }
    return negative ? -whole : whole;
}

} // namespace

double Val(std::string_view text)
{
    if (const auto whole = ReadPlainWholeNumber(text))
        return static_cast<double>(*whole);
    const LeadingNumber n = ReadLeadingNumber(text);
    if (n.digits.empty())
        return 0.0;
    const long long magnitude = n.exponent + static_cast<long long>(n.digits.size());
    if (magnitude > 400)
        return 0.0;
    if (magnitude < -400)
        return 0.0;
    const std::string literal = n.digits + "e" + std::to_string(n.exponent);
    errno = 0;
    const double value = std::strtod(literal.c_str(), nullptr);
    if (errno == ERANGE && std::isinf(value))
        return 0.0;
    return n.negative ? -value : value;
}

std::optional<Currency> ValCurrency(std::string_view text)
{
    // A plain decimal number is read exactly as it is; the general reading
    // below gives the same for it.
    if (const auto exact = Currency::parse(text))
        return exact;
    const LeadingNumber n = ReadLeadingNumber(text);
    if (n.digits.empty())
        return Currency{};
    const long long magnitude = n.exponent + static_cast<long long>(n.digits.size());
    if (magnitude > 20)
        return std::nullopt;
    if (magnitude < -5)
        return Currency{}; // below half of the smallest unit
    std::string decimal;
    if (n.exponent >= 0) {
        decimal = n.digits + std::string(static_cast<std::size_t>(n.exponent), '0');
    } else {
        const long long intDigits = magnitude;
        if (intDigits > 0)
            decimal = n.digits.substr(0, static_cast<std::size_t>(intDigits)) + "." +
                      n.digits.substr(static_cast<std::size_t>(intDigits));
        else
            decimal = "0." + std::string(static_cast<std::size_t>(-intDigits), '0') + n.digits;
    }
    return Currency::parse(n.negative ? "-" + decimal : decimal);
}

std::size_t ValReadLength(std::string_view text)
{
    return ReadLeadingNumber(text).end;
}

Currency CellNumber(std::string_view text)
{
    return ValCurrency(text).value_or(Currency{});
}
