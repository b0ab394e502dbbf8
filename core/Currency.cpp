/*
 * Reads and writes amounts as text, takes them from doubles and does the checked arithmetic, with
 * the raw count of 1/10000 as the common form. Parsing tries a short 64-bit reading first and
 * falls back to a full one in 128 bits, which also rounds. Where decimals are lost, halves go to
 * the even neighbour, and a result outside 64 bits gives nullopt instead of wrapping.
 */
#include "core/Currency.h"

#include <algorithm>
#include <cmath>
#include <limits>

std::optional<Currency> Currency::fromDouble(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double scaled = std::nearbyint(value * Scale); // default mode: half to even
    // The upper limit becomes 2^63 as a double, one past the largest raw value, hence >=; -2^63 is
    // exact and still allowed.
    if (scaled >= 9223372036854775807.0 || scaled < -9223372036854775808.0)
        return std::nullopt;
    return fromRaw(static_cast<std::int64_t>(scaled));
}

namespace {

// The usual amount, short (at most 14 characters: no more than 13 digits)
// with at most four decimals, read in 64 bits, where no digit can overflow
// nor round; false for a text of another shape, read in full.
bool ReadShortAmount(std::string_view text, std::int64_t& raw)
{
    if (text.empty() || text.size() > 14)
        return false;
    std::size_t i = 0;
    const bool negative = text[0] == '-';
    if (text[0] == '-' || text[0] == '+')
        ++i;
    std::int64_t units = 0;
    int decimals = -1; // no point yet
    bool digits = false;
    for (; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '.' && decimals < 0) {
            decimals = 0;
            continue;
        }
        // A fifth decimal may need rounding, so such a text is left to the full reading.
        if (ch < '0' || ch > '9' || decimals == 4)
            return false;
        units = units * 10 + (ch - '0');
        digits = true;
        if (decimals >= 0)
            ++decimals;
    }
    if (!digits)
        return false;
    // "12.5" has units 125 and one decimal, so three more factors of ten make 125000. Even 14
    // digits stay below 10^18 after this, within 64 bits.
    for (int d = std::max(decimals, 0); d < 4; ++d)
        units *= 10;
    raw = negative ? -units : units;
    return true;
}

} // namespace

std::optional<Currency> Currency::parse(std::string_view text)
{
    if (std::int64_t raw = 0; ReadShortAmount(text, raw))
        return fromRaw(raw);
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    __int128 units = 0;
    int decimals = 0;
    bool digits = false, point = false;
    int roundDigit = -1;
    bool stickyAfter = false;
    for (; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '.' && !point) { point = true; continue; }
        if (ch < '0' || ch > '9')
            return std::nullopt;
        digits = true;
        if (point && decimals == 4) {
            if (roundDigit < 0) roundDigit = ch - '0';
            else if (ch != '0') stickyAfter = true;
            continue;
        }
        units = units * 10 + (ch - '0');
        if (point) ++decimals;
        // Checked after each kept digit, so a text of any length cannot overflow 128 bits, even
        // after the scaling below.
        if (units > static_cast<__int128>(std::numeric_limits<std::int64_t>::max()) * 10)
            return std::nullopt;
    }
    if (!digits)
        return std::nullopt;
    for (; decimals < 4; ++decimals)
        units *= 10;
    // "0.00015" leaves units 1 and round digit 5, and the odd 1 goes up to 2; "0.00025" stays at
    // 2. A later non-zero digit means more than half and rounds up. The sign is applied
    // afterwards, so both signs round alike.
    if (roundDigit > 5 || (roundDigit == 5 && (stickyAfter || (units & 1))))
        ++units;
    if (negative)
        units = -units;
    if (units > std::numeric_limits<std::int64_t>::max() || units < std::numeric_limits<std::int64_t>::min())
        return std::nullopt;
    return fromRaw(static_cast<std::int64_t>(units));
}

std::string Currency::toText() const
{
    const bool negative = raw_ < 0;
    unsigned __int128 magnitude = negative ? -static_cast<__int128>(raw_) : raw_;
    std::string whole = std::to_string(static_cast<unsigned long long>(magnitude / Scale));
    unsigned frac = static_cast<unsigned>(magnitude % Scale);
    std::string text = negative ? "-" + whole : whole;
    if (frac != 0) {
        // Adding Scale keeps the leading zeros: 50 becomes 10050, then "0050", then "005". As frac
        // is not zero, the loop meets a digit that stops it.
        std::string digits = std::to_string(frac + Scale).substr(1);
        while (digits.back() == '0')
            digits.pop_back();
        text += "." + digits;
    }
    return text;
}

std::optional<Currency> Currency::checkedAdd(Currency other) const
{
    std::int64_t r;
    if (__builtin_add_overflow(raw_, other.raw_, &r))
        return std::nullopt;
    return fromRaw(r);
}

std::optional<Currency> Currency::checkedSub(Currency other) const
{
    std::int64_t r;
    if (__builtin_sub_overflow(raw_, other.raw_, &r))
        return std::nullopt;
    return fromRaw(r);
}

std::optional<Currency> Currency::checkedMul(Currency other) const
{
    // (a/10^4)*(b/10^4) = a*b/10^8; keep 4 decimals, rounding half to even.
    const __int128 product = static_cast<__int128>(raw_) * other.raw_;
    __int128 q = product / Scale;
    __int128 rem = product % Scale;
    const __int128 twice = (rem < 0 ? -rem : rem) * 2;
    // The direction comes from the product, because q may be 0 and carry no sign.
    if (twice > Scale || (twice == Scale && (q & 1)))
        q += product < 0 ? -1 : 1;
    if (q > std::numeric_limits<std::int64_t>::max() || q < std::numeric_limits<std::int64_t>::min())
        return std::nullopt;
    return fromRaw(static_cast<std::int64_t>(q));
}
