#pragma once
// Dates and times as the program writes them in cells, settings and the book:
// "yyyy-mm-dd" and "yyyy-mm-dd hh:mm:ss". "Now" and "today" come from one
// replaceable clock, so tests can fix the day.
#include <QDate>
#include <QDateTime>
#include <QTime>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

std::string DateText(const QDate& date);             // "2014-02-03"
std::string DateTimeText(const QDateTime& dateTime); // "2014-02-03 09:05:07"

// The local date and time now, as "yyyy-mm-dd hh:mm:ss".
std::string LocalDateTimeText();

QDateTime CurrentDateTime();
QDate Today();

// Replaces the clock (nullptr restores the system clock). Tests use ScopedClock.
void SetClock(std::function<QDateTime()> clock);

class ScopedClock {
public:
    explicit ScopedClock(const QDateTime& fixed);
    explicit ScopedClock(std::function<QDateTime()> clock);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};

// Reading a text as a date, optionally with a time of day. Blanks at either end
// are ignored. Accepted forms:
//   year-month-day, with "-", "/" or "." between the parts (year of 3 or 4
//   digits, month and day of 1 or 2), or "2014年2月3日";
//   year-month (the first of that month) and month-day (of the current year);
//   any of these followed by a blank and a time h:m or h:m:s (1 or 2 digits).
// Years 100..9999; the day must exist in its month. Anything else is no date.
std::optional<QDateTime> ReadDateTime(std::string_view text);
std::optional<QDate> ReadDate(std::string_view text);
bool ReadsAsDate(std::string_view text);

// The same reading as a calendar date and a time of day, as written: no time
// zone is consulted (a local QDateTime looks up the zone on every conversion).
struct DateAndTime {
    QDate date;
    QTime time;
};
std::optional<DateAndTime> ReadDateAndTime(std::string_view text);
// The two forms the program writes, "yyyy-mm-dd" and "yyyy-mm-dd hh:mm:ss",
// read exactly (no blanks around them) as their numbers, without a calendar
// conversion; nothing for any other text, or one that ReadDateAndTime would
// not accept. For every text read here ReadDateAndTime gives the same date
// and time (00:00:00 for a date alone).
struct WrittenDateTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
std::optional<WrittenDateTime> ReadWrittenDateTime(std::string_view text);
std::string DateTimeText(const DateAndTime& moment); // "2014-02-03 09:05:07"
// A text that reads as a date, as "yyyy-mm-dd hh:mm:ss"; nothing otherwise.
std::optional<std::string> DateTimeTextOf(std::string_view text);

// A text that reads as a date rewritten as "yyyy-mm-dd" (or, with the time,
// "yyyy-mm-dd hh:mm:ss"); any other text is returned unchanged.
std::string FormatIfDate(std::string_view text);
std::string FormatIfDateTime(std::string_view text);

// Month arithmetic: the same day of the month where the new month has it,
// otherwise the new month's last day.
QDate AddMonths(const QDate& date, int months);
