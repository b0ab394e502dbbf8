#include "mainwindow/workbook/Biff8NumberTexts.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <utility>

namespace {

constexpr std::int64_t SecondsPerDay = 86400;

// The last day a workbook shows as a date, 9999-12-31, in either system.
constexpr std::int64_t LastDay1900 = 2958465;
constexpr std::int64_t LastDay1904 = LastDay1900 - 1462;

struct DayAndSecond {
    std::int64_t day = 0;
    std::int64_t second = 0;
};

// The serial cut into its day and the second of that day, rounded to the
// nearest second (a time that rounds up to midnight belongs to the next day).
DayAndSecond SplitSerial(double serial)
{
    const auto seconds = static_cast<std::int64_t>(std::llround(serial * SecondsPerDay));
    return {seconds / SecondsPerDay, seconds % SecondsPerDay};
}

bool DayHasDate(std::int64_t day, bool dates1904)
{
    return dates1904 ? day >= 0 && day <= LastDay1904 : day >= 1 && day <= LastDay1900;
}

std::string DateText(std::int64_t day, bool dates1904)
{
    using namespace std::chrono;
    if (!dates1904 && day == 60)
        return "1900-02-29";
    // Day 1 of the 1900 system is 1900-01-01; past the day that never was,
    // every day counts one too many.
    const sys_days base = dates1904 ? sys_days(1904y / January / 1) : sys_days(1899y / December / 31);
    const year_month_day date(base + days(dates1904 || day < 60 ? day : day - 1));
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

std::string TimeText(std::int64_t second)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(second / 3600),
                  static_cast<int>(second / 60 % 60), static_cast<int>(second % 60));
    return text;
}

} // namespace

std::string NumberText(double value)
{
    // Exponents where a spreadsheet reader writes them: from 1e16 on and
    // below 0.0001.
    const double size = std::fabs(value);
    const bool exponent = size != 0 && (size >= 1e16 || size < 1e-4);
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      exponent ? std::chars_format::scientific : std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

std::string PlainNumberText(std::string_view numberText)
{
    double value = 0;
    const char* end = numberText.data() + numberText.size();
    const auto read = std::from_chars(numberText.data(), end, value);
    if (read.ec != std::errc() || read.ptr != end)
        return std::string(numberText);
    // The longest text, 327 characters, is that of the negative number
    // nearest zero ("-0.", 323 zeros and "5").
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

double RkNumber(std::uint32_t rk)
{
    double value = 0;
    if (rk & 2) {
        value = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
    } else {
        const std::uint64_t bits = std::uint64_t{rk & 0xFFFFFFFCu} << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 1) ? value / 100 : value;
}

std::optional<std::string> DateOrTimeText(double value, Biff8NumberShape shape, bool dates1904)
{
    const double lastSerial = static_cast<double>((dates1904 ? LastDay1904 : LastDay1900) + 1);
    if (shape == Biff8NumberShape::Number || !(value >= 0 && value < lastSerial))
        return std::nullopt;
    if (shape == Biff8NumberShape::Time)
        return TimeText(SplitSerial(value - std::floor(value)).second % SecondsPerDay);
    // A date alone is the day of the date and time rounded to the second, as
    // the date and time would show it.
    const DayAndSecond at = SplitSerial(value);
    if (!DayHasDate(at.day, dates1904))
        return std::nullopt;
    if (shape == Biff8NumberShape::Date)
        return DateText(at.day, dates1904);
    return DateText(at.day, dates1904) + " " + TimeText(at.second);
}

std::string ShapedNumberText(double value, Biff8NumberShape shape, bool dates1904)
{
    if (std::optional<std::string> text = DateOrTimeText(value, shape, dates1904))
        return std::move(*text);
    return NumberText(value);
}
