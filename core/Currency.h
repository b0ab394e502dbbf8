#pragma once
// Money: a signed 64-bit count of 1/10000, so sums are exact and no money value
// ever passes through floating point on its way to or from the book.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class Currency {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromRaw(std::int64_t raw) { Currency c; c.raw_ = raw; return c; }
    static constexpr Currency fromInteger(std::int64_t units) { return fromRaw(units * Scale); }
    // Rounds to 4 decimals, halves to the even neighbour (as a money field does
    // when it takes a floating-point value); nullopt when out of range or NaN.
    static std::optional<Currency> fromDouble(double value);
    // Exact decimal text ("-12.5", "3", "0.0001"); nullopt when it is no
    // plain decimal number or out of range. More than 4 decimals round half to even.
    static std::optional<Currency> parse(std::string_view text);

    constexpr std::int64_t raw() const { return raw_; }
    double toDouble() const { return static_cast<double>(raw_) / Scale; }
    // Plain decimal text: optional "-", digits, and up to 4 decimals without
    // trailing zeros ("0" for zero).
    std::string toText() const;

    // Checked arithmetic: nullopt on overflow.
    std::optional<Currency> checkedAdd(Currency other) const;
    std::optional<Currency> checkedSub(Currency other) const;
    std::optional<Currency> checkedMul(Currency other) const;

    // Unchecked forms for sums known to stay in range.
    constexpr Currency operator+(Currency o) const { return fromRaw(raw_ + o.raw_); }
    constexpr Currency operator-(Currency o) const { return fromRaw(raw_ - o.raw_); }
    constexpr Currency operator-() const { return fromRaw(-raw_); }
    Currency& operator+=(Currency o) { raw_ += o.raw_; return *this; }
    Currency& operator-=(Currency o) { raw_ -= o.raw_; return *this; }
    constexpr auto operator<=>(const Currency&) const = default;

private:
    std::int64_t raw_ = 0;
};
