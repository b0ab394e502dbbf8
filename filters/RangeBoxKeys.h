#pragma once
// What the number and date boxes of the filter windows make of a typed key
// and of a spinner step. They judge characters as the grid's number and date
// cells do (the same mapping, warnings and stepping), with two differences
// of their own: a number box steps from the leading number of whatever it
// holds (an empty box or "abc" steps from 0), and a date box that holds no
// valid date steps from today.
#include "grid/CellInputFilter.h"
#include "pages/PageFilter.h"

#include <QDate>

#include <string>
#include <string_view>

enum class RangeBoxKind { Number, Date };

// The box's text as a range end: a number box's leading number as plain
// decimal text (0 when there is none or it lies beyond the money range); a
// date box's text, or today's date when it reads as no date.
std::string RangeBoxBase(RangeBoxKind kind, std::string_view text, QDate today);

// One typed (or input-method committed) character. With the whole text
// selected "+", "-", "*" and "/" step the value (Step, or Drop when the step
// would leave the range); otherwise the character is mapped and typed, or
// refused with the box's warning.
TypedCharacterOutcome JudgeRangeBoxKey(RangeBoxKind kind, std::string_view text, bool allSelected, char32_t typed,
                                       QDate today);

// A spinner moved by `delta` from rest: a number box adds it (keeping its
// text when the sum leaves the money range); a date box moves one day for
// ±1 and one month for anything larger, 0 changing nothing.
std::string SpinNumberBox(std::string_view text, int delta);
std::string SpinDateBox(std::string_view text, int delta, QDate today);

// The ends of a number range: both boxes read by their leading number, the
// smaller first ("10" and "2" give 2 and 10; "1.23456" reads as 1.2346).
RangeOperand NumberRangeEnds(std::string_view start, std::string_view end);
// The ends of a date range: the two texts unchanged, the earlier date first;
// equal dates, or a text that is no date, keep the boxes' order.
RangeOperand DateRangeEnds(std::string_view start, std::string_view end);
