#pragma once
// Chinese lunar calendar (module 农历): Gregorian dates of the lunar years
// 1900 to 2100 (1900-01-31 .. 2101-01-28) as lunar-calendar text, and the
// weekday character of a date. Free functions without state.

#include <QDate>
#include <QDateTime>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The first and last Gregorian dates the year table covers.
QDate LunarTableFirstDate();
QDate LunarTableLastDate();

// A date of the lunar calendar; month 1..12, day 1..30, leap = the leap month
// that follows month `month`.
struct LunarDate {
    int year = 0;
    int month = 0;
    int day = 0;
    bool leap = false;
    bool operator==(const LunarDate&) const = default;
};

// The lunar date of a Gregorian date; nothing outside the table's range.
std::optional<LunarDate> LunarDateOf(QDate date);

// Table accessors. Outside 1900..2100 the year-wide values are 0 and month
// lengths are read from the nearest covered year; a month outside 1..12 has 0 days.
std::uint16_t LunarYearInfo(int year);
int LunarYearDays(int year);
int LunarMonthDays(int year, int month);
int LunarLeapMonth(int year);
int LunarLeapMonthDays(int year);

// Texts (UTF-8) of a lunar date: "庚子年.鼠", "闰四月" / "11月", "初一" / "廿九".
std::string LunarYearText(int lunarYear);
std::string LunarMonthText(int month, bool leap);
std::string LunarDayText(int day);

// The lunar text of a date in one of seven modes:
//   0 year "：" month day   1 year "：" month   2 year   3 month day
//   4 day   5 "yyyy-mm-dd" of the lunar date (no leap mark)   6 month
// Any other mode, an invalid date or a date outside the table gives "".
std::string SolarToLunar(QDate date, int mode);
// Only the date part of a date-time counts.
std::string SolarToLunar(const QDateTime& dateTime, int mode);
// A text that reads as a date (a cell's or a field's text, with or without a
// time of day); any other text gives "".
std::string SolarToLunar(std::string_view dateText, int mode);

// The weekday character of a Gregorian date, "日" (Sunday) .. "六" (Saturday);
// "" when the three parts do not form a date.
std::string WeekdayChar(int year, int month, int day);
