#pragma once
// Reading a number from the start of a text, as every total, balance, formula
// and number field of the program does ("the number value of a cell"):
// blanks, tabs and line feeds are skipped wherever they stand; then an optional
// sign, digits with at most one ".", and an optional exponent (E or D, an
// optional sign, digits) are read; reading stops at the first character that
// does not fit. A text without digits reads as 0. So "1,234" reads as 1, a date
// "2014-02-03" as 2014 and "12abc" as 12.
#include "core/Currency.h"

#include <cstddef>
#include <optional>
#include <string_view>

// The value as a double; 0 when the number is beyond the range of a double
// (the old reader raised an overflow there, which every caller treated as "no
// number").
double Val(std::string_view text);

// The same number rounded to 4 decimals (halves to even) as money, computed
// from the decimal digits without a detour through floating point; nullopt
// when it lies beyond the range of Currency.
std::optional<Currency> ValCurrency(std::string_view text);

// How much of the text that reading takes: up to the last digit of its
// number (its exponent's, when it has one), the blanks before and within it
// included; 0 when the text starts with no number.
std::size_t ValReadLength(std::string_view text);

// ValCurrency, with 0 for a number out of range.
Currency CellNumber(std::string_view text);
