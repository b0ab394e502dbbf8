#pragma once
// Text for fixed-width fields (cells, totals, fixed-width lists, printouts).
// Widths are counted in GBK bytes: ASCII counts 1, a CJK character 2, and a
// double-byte character is never split. Alignment codes are a column's
// alignment: 0 left, 1 centred, anything else right.
#include "core/Currency.h"

#include <array>
#include <string>
#include <string_view>

// A number in a field of width bytes with the given decimals: grouped
// ("1,234,567.50"), else plain ("1234567.50"), else scaled with the unit
// "万", "亿" or "万亿" ("123.45万"). Zero gives blanks. The text value is
// read by its leading number (ValText); a text that is no number reads as 0.
std::string FormatCellNumber(std::string_view value, int width, int decimals, int alignment);
std::string FormatCellNumber(Currency value, int width, int decimals, int alignment);

// The text padded with blanks or cut to width bytes; a cut ends in "..." (".."
// where a double-byte character would otherwise be split). A width of 3 or
// less that the text exceeds gives that many ".".
std::string FitText(std::string_view text, int width, int alignment);

// The text broken into up to three lines of width bytes, each followed by one
// blank; a closing punctuation mark is never put at the start of a line.
// Element 0 is unused (empty); lines are elements 1 to 3.
std::array<std::string, 4> WrapTextLines(std::string_view text, int width, int alignment);

// The text repeated count times (empty for a count below 1).
std::string RepeatText(int count, std::string_view text);
