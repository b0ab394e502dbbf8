#pragma once
// The texts a workbook's number cells are read as: numbers in plain decimal
// (the shortest digits that read back exactly, never an exponent: a number
// cell reads as a plain number wherever a column checks one), and numbers
// shown in a date or time format as "yyyy-mm-dd", "hh:mm:ss" or
// "yyyy-mm-dd hh:mm:ss".
#include <cstdint>
#include <string>

// How a cell's number format shows its number.
enum class Biff8NumberShape { Number, Date, Time, DateTime };

// A number as a user types it ("0.0001", not "1e-04"; 5.551115123125783e-17
// as "0.00000000000000005551115123125783"); "nan", "inf" or "-inf" for what
// is no number.
std::string NumberText(double value);

// A number stored in four bytes (an RK value): a 30-bit whole number or the
// upper 30 bits of a double, either of them possibly a hundredth of that.
double RkNumber(std::uint32_t rk);

// The text of a number shown in that shape. Dates count days from the
// workbook's base: 1900-01-01 is day 1 (day 60 is the 1900-02-29 that the
// 1900 date system keeps although it never was), or in the 1904 system
// 1904-01-01 is day 0. A number outside the days from the base to 9999-12-31
// has no date and comes out as a number.
std::string ShapedNumberText(double value, Biff8NumberShape shape, bool dates1904);
