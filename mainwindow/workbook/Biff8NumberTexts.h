#pragma once
// The texts a workbook's number cells are read as: numbers as the shortest
// text that reads back as the same number, as a spreadsheet reader shows
// them ("12.5", "1e+20"), and numbers shown in a date or time format as
// "yyyy-mm-dd", "hh:mm:ss" or "yyyy-mm-dd hh:mm:ss".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// How a cell's number format shows its number.
enum class Biff8NumberShape { Number, Date, Time, DateTime };

// A number as the shortest text that reads back as the same number: plain
// digits from 0.0001 to below 1e16 ("0.30000000000000004", "123456789012"),
// an exponent outside them ("1e+20", "1e-05", "5.551115123125783e-17");
// "nan", "inf" or "-inf" for what is no number.
std::string NumberText(double value);

// The same number in plain decimal, never an exponent, for a column that
// takes numbers by their value ("1e-05" gives "0.00001",
// "5.551115123125783e-17" gives "0.00000000000000005551115123125783"): the
// text of NumberText read back. A text that is no number stays as it is.
std::string PlainNumberText(std::string_view numberText);

// A number stored in four bytes (an RK value): a 30-bit whole number or the
// upper 30 bits of a double, either of them possibly a hundredth of that.
double RkNumber(std::uint32_t rk);

// The text of a number shown in that shape: its date or time text
// (DateOrTimeText), else NumberText. Dates count days from the
// workbook's base: 1900-01-01 is day 1 (day 60 is the 1900-02-29 that the
// 1900 date system keeps although it never was), or in the 1904 system
// 1904-01-01 is day 0. A number outside the days from the base to 9999-12-31
// has no date and comes out as a number.
std::string ShapedNumberText(double value, Biff8NumberShape shape, bool dates1904);

// The date or time text of a number shown in that shape (see above);
// nullopt when it shows as a number.
std::optional<std::string> DateOrTimeText(double value, Biff8NumberShape shape, bool dates1904);
