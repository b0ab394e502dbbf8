/*
 * Holds the shown month, the time of day and the pick of one run. Start comes first, as it sets
 * the texts, the day and the time the other methods work from. Navigation then changes year and
 * month within their limits, and a pick writes the result text, which Result prefers to the start
 * text.
 */
#include "entryaids/DatePickerModel.h"

#include "core/DateText.h"
#include "core/Utf8Text.h"
#include "core/ValText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Both arrays are indexed by TimePart, so their order must match Hour, Minute, Second.
constexpr std::array<int, 3> kTimeMaximum{23, 59, 59};
constexpr std::array<const char*, 3> kTimeUnits{" 时", " 分", " 秒"};

bool LongerThanADate(std::string_view text) { return CharCount(text) > 10; }

} // namespace

std::string MonthMenuCaption(int month)
{
    static const char* const captions[12] = {"一月", "二月", "三月", "四月",   "五月",   "六月",
                                             "七月", "八月", "九月", "十月", "十一月", "十二月"};
    return month >= 1 && month <= 12 ? captions[month - 1] : "";
}

void DatePickerModel::Start(std::string_view startText, const QDate& today)
{
    today_ = today;
    resultText_.clear();
    // The bars follow the text as given, picks the text as kept: a long text that is no date shows
    // the bars, but today's 10-character date replaces it, so its picks carry no time.
    showsTimeBars_ = LongerThanADate(startText);
    time_ = {1, 1, 1};

    const auto start = ReadDateTime(startText);
    startText_ = start ? std::string(startText) : DateText(today);
    const QDate shown = start ? start->date() : today;
    year_ = shown.year();
    month_ = shown.month();
    if (start && PicksCarryTime()) {
        const QTime time = start->time();
        time_ = {time.hour(), time.minute(), time.second()};
    }
}

bool DatePickerModel::PicksCarryTime() const { return LongerThanADate(startText_); }

int DatePickerModel::WindowHeightTwips() const
{
    return showsTimeBars_ ? kPickerHeightWithTimeTwips : kPickerHeightTwips;
}

std::string DatePickerModel::TodayLinkText() const { return "今天：" + DateText(today_); }

void DatePickerModel::SetYear(int year)
{
    if (year >= kFirstPickerYear && year <= kLastPickerYear)
        year_ = year;
}

void DatePickerModel::SetMonth(int month)
{
    if (month >= 1 && month <= 12)
        month_ = month;
}

void DatePickerModel::MonthBarMoved(int value)
{
    if (value <= 0) {
        // In year 100 SetYear ignores 99, so a step back from January 100 shows December 100.
        SetYear(year_ - 1);
        month_ = 12;
    } else if (value >= 13) {
        SetYear(year_ + 1);
        month_ = 1;
    } else {
        month_ = value;
    }
}

bool DatePickerModel::YearTypedAndEntered(std::string_view text)
{
    const double rounded = std::nearbyint(Val(text)); // the default rounding mode: halves to even
    // Checked after rounding, so "99.6" counts as 100 and is applied, while YearTypedAndLeft takes
    // it as 99 and refuses it. Checking before the conversion to int also keeps huge numbers out
    // of it.
    if (rounded < kFirstPickerYear || rounded > kLastPickerYear)
        return false;
    SetYear(int(rounded));
    return true;
}

bool DatePickerModel::YearTypedAndLeft(std::string_view text)
{
    const double value = std::floor(Val(text));
    if (value < kFirstPickerYear || value > kLastPickerYear)
        return false;
    SetYear(int(value));
    return true;
}

void DatePickerModel::SetTimeValue(TimePart part, int value)
{
    time_[part] = std::clamp(value, 0, kTimeMaximum[part]);
}

std::string DatePickerModel::TimeCaption(TimePart part) const
{
    return std::to_string(time_[part]) + kTimeUnits[part];
}

std::string DatePickerModel::TimeText() const
{
    // Eight characters and the terminator fit, as each part stays within two digits.
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", time_[Hour], time_[Minute], time_[Second]);
    return text;
}

std::string DatePickerModel::WithTime(std::string date) const
{
    return PicksCarryTime() ? date + " " + TimeText() : date;
}

bool DatePickerModel::PickDay(int day)
{
    // The grid's day number is tested against the real month: 30 in February 2023 gives an invalid
    // date, and an earlier pick stays untouched.
    const QDate date(year_, month_, day);
    if (!date.isValid() || date.month() != month_)
        return false;
    resultText_ = WithTime(DateText(date));
    return true;
}

// Independent of the month shown; the bars' time is added under the same condition as for a picked
// day.
void DatePickerModel::PickToday() { resultText_ = WithTime(DateText(today_)); }
