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
        }
        n.exponent += expNegative ? -e : e;
    }
    return n;
}

// A cell that is nothing but a number the way the program writes one: an
// optional minus, 1..14 digits, and optionally a point with 1..4 digits. Its
// value in 1/10000 units is exact, so the general reading (through a decimal
// text) gives the same; that reading is kept for every other text.
struct PlainNumber {
    bool negative = false;
    bool point = false;
    std::int64_t whole = 0;
    std::int64_t units = 0; // value * 10000
};

std::optional<PlainNumber> ReadPlainNumber(std::string_view text)
{
    PlainNumber n;
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') {
        n.negative = true;
        ++i;
    }
    std::int64_t& whole = n.whole;
    const std::size_t wholeStart = i;
    for (; i < text.size() && Digit(text[i]); ++i)
        whole = whole * 10 + (text[i] - '0');
    if (i == wholeStart || i - wholeStart > 14)
        return std::nullopt;
    std::int64_t fraction = 0;
    int decimals = 0;
    if (i < text.size() && text[i] == '.') {
        n.point = true;
        for (++i; i < text.size() && Digit(text[i]); ++i, ++decimals)
            fraction = fraction * 10 + (text[i] - '0');
        if (decimals < 1 || decimals > 4)
            return std::nullopt;
    }
    if (i != text.size())
        return std::nullopt;
    for (int d = decimals; d < 4; ++d)
        fraction *= 10;
    n.units = whole * 10000 + fraction;
    return n;
}

} // namespace

double Val(std::string_view text)
{
    // A whole number of up to 14 digits is exact as a double.
    if (const auto plain = ReadPlainNumber(text); plain && !plain->point)
        return plain->whole == 0 ? 0.0 : static_cast<double>(plain->negative ? -plain->whole : plain->whole);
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
    if (const auto plain = ReadPlainNumber(text))
        return Currency::fromRaw(plain->negative ? -plain->units : plain->units);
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

Currency CellNumber(std::string_view text)
{
    return ValCurrency(text).value_or(Currency{});
}
