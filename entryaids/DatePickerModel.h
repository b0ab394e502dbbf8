#pragma once
// The state and rules of one run of the date picker, without widgets: which
// month is shown, the time of day of the time bars, and what the run returns.
//
// The start text decides the form of the result: a start text that reads as a
// date is kept as it stands (closing without a pick returns it unchanged);
// any other text is replaced by today's date as "yyyy-mm-dd". When that kept
// text is longer than 10 characters (a date with a time of day), picks carry
// the time bars' time.
#include "entryaids/MonthLayout.h"

#include <QDate>

#include <array>
#include <string>
#include <string_view>

inline constexpr int kPickerWidthTwips = 3285;
inline constexpr int kPickerHeightTwips = 3475;         // time bars cut off
inline constexpr int kPickerHeightWithTimeTwips = 4495; // time bars shown
inline constexpr int kFirstPickerYear = 100;
inline constexpr int kLastPickerYear = 9999;

// The month menu's captions, "一月" .. "十二月"; "" outside 1..12.
std::string MonthMenuCaption(int month);

class DatePickerModel {
public:
    enum TimePart { Hour = 0, Minute = 1, Second = 2 };

    // Starts a run: today is the day "today" means for this run.
    void Start(std::string_view startText, const QDate& today);

    const std::string& StartText() const { return startText_; }
    bool ShowsTimeBars() const { return showsTimeBars_; }
    bool PicksCarryTime() const;
    int WindowHeightTwips() const;

    int Year() const { return year_; }
    int Month() const { return month_; }
    QDate Today() const { return today_; }
    MonthLayout Layout() const { return LayOutMonth(year_, month_); }
    std::string MonthCaption() const { return MonthMenuCaption(month_); }
    std::string TodayLinkText() const; // "今天：" + yyyy-mm-dd

    // Navigation. A year outside 100..9999 or a month outside 1..12 is ignored.
    void SetYear(int year);
    void SetMonth(int month);
    // The month bar's value 0..13: 0 and 13 step into the neighbouring year
    // (not beyond 100 and 9999, where the month still wraps).
    void MonthBarMoved(int value);
    // The year box: Enter rounds the leading number (halves to even), leaving
    // the box takes its integer part; either applies only a year in 100..9999.
    // True when the year was applied.
    bool YearTypedAndEntered(std::string_view text);
    bool YearTypedAndLeft(std::string_view text);

    // The time bars: hour 0..23, minute and second 0..59; values outside are clamped.
    int TimeValue(TimePart part) const { return time_[part]; }
    void SetTimeValue(TimePart part, int value);
    std::string TimeCaption(TimePart part) const; // "13 时"
    std::string TimeText() const;                 // "hh:mm:ss"

    // Picks. PickDay refuses a day that is not in the shown month.
    bool PickDay(int day);
    void PickToday();
    bool Picked() const { return !resultText_.empty(); }
    // What the run returns: the pick, or the start text when nothing was picked.
    std::string Result() const { return Picked() ? resultText_ : startText_; }

private:
    std::string WithTime(std::string date) const;

    std::string startText_;
    std::string resultText_;
    bool showsTimeBars_ = false;
    QDate today_;
    int year_ = 2000;
    int month_ = 1;
    std::array<int, 3> time_{1, 1, 1};
};
