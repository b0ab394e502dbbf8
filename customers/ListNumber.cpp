/*
 * Parses a typed whole number by taking off the sign, checking the digits and testing the range in
 * 64 bits.
 */
#include "customers/ListNumber.h"

#include <charconv>
#include <limits>

std::optional<std::int32_t> ParseListNumber(const std::string& text)
{
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty())
        return std::nullopt;
    // from_chars accepts a minus itself, so without this check "+-5" would pass.
    for (char c : digits)
        if (c < '0' || c > '9')
            return std::nullopt;
    // In 64 bits, 2147483648 can be read and then negated to the lowest 32-bit value; digits too
    // long even for this make from_chars report an error.
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    if (negative)
        value = -value;
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return std::int32_t(value);
}
