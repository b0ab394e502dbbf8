/*
 * Converts Gregorian dates to Chinese lunar dates and text from one packed word per lunar year.
 * The compiler adds up the month lengths in those words into a table of year starts, counted in
 * days from 1900-01-31. A conversion takes the date's offset from that day, finds the year by
 * binary search in the starts, and walks the months with what is left. The text functions then
 * name the year, month and day, and SolarToLunar joins them by mode. All tables are constant, so
 * calls need no order.
 */
#include "entryaids/LunarCalendar.h"

#include "core/DateText.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

// Tied to the date in LunarTableFirstDate, the new year's day of this lunar year; changing one
// without the other shifts every conversion.
constexpr int kFirstYear = 1900;
constexpr int kLastYear = 2100;
// Both end years count: 2100 - 1900 + 1 = 201 words. With fewer initialisers the array would still
// compile, its tail filled with zeros.
constexpr int kYearCount = kLastYear - kFirstYear + 1;

// One info word per lunar year from 1900. Bits 15..4: month m (1..12) has 30
// days when bit (16 - m) is set. Bits 3..0: the month a leap month follows
// (0 = none); 15 = no leap month, and the previous year's leap month has 30 days.
constexpr std::array<std::uint16_t, kYearCount> kYearInfo = {
    0x4BD8, 0x4AE0, 0xA570, 0x54D5, 0xD260, 0xD950, 0x5554, 0x56AF, 0x9AD0, 0x55D2, // 1900
    0x4AE0, 0xA5B6, 0xA4D0, 0xD250, 0xD295, 0xB54F, 0xD6A0, 0xADA2, 0x95B0, 0x4977, // 1910
    0x497F, 0xA4B0, 0xB4B5, 0x6A50, 0x6D40, 0xAB54, 0x2B6F, 0x9570, 0x52F2, 0x4970, // 1920
    0x6566, 0xD4A0, 0xEA50, 0x6A95, 0x5ADF, 0x2B60, 0x86E3, 0x92EF, 0xC8D7, 0xC95F, // 1930
    0xD4A0, 0xD8A6, 0xB55F, 0x56A0, 0xA5B4, 0x25DF, 0x92D0, 0xD2B2, 0xA950, 0xB557, // 1940
    0x6CA0, 0xB550, 0x5355, 0x4DAF, 0xA5B0, 0x4573, 0x52BF, 0xA9A8, 0xE950, 0x6AA0, // 1950
    0xAEA6, 0xAB50, 0x4B60, 0xAAE4, 0xA570, 0x5260, 0xF263, 0xD950, 0x5B57, 0x56A0, // 1960
    0x96D0, 0x4DD5, 0x4AD0, 0xA4D0, 0xD4D4, 0xD250, 0xD558, 0xB540, 0xB6A0, 0x95A6, // 1970
    0x95BF, 0x49B0, 0xA974, 0xA4B0, 0xB27A, 0x6A50, 0x6D40, 0xAF46, 0xAB60, 0x9570, // 1980
    0x4AF5, 0x4970, 0x64B0, 0x74A3, 0xEA50, 0x6B58, 0x5AC0, 0xAB60, 0x96D5, 0x92E0, // 1990
    0xC960, 0xD954, 0xD4A0, 0xDA50, 0x7552, 0x56A0, 0xABB7, 0x25D0, 0x92D0, 0xCAB5, // 2000
    0xA950, 0xB4A0, 0xBAA4, 0xAD50, 0x55D9, 0x4BA0, 0xA5B0, 0x5176, 0x52BF, 0xA930, // 2010
    0x7954, 0x6AA0, 0xAD50, 0x5B52, 0x4B60, 0xA6E6, 0xA4E0, 0xD260, 0xEA65, 0xD530, // 2020
    0x5AA0, 0x76A3, 0x96D0, 0x4AFB, 0x4AD0, 0xA4D0, 0xD0B6, 0xD25F, 0xD520, 0xDD45, // 2030
    0xB5A0, 0x56D0, 0x55B2, 0x49B0, 0xA577, 0xA4B0, 0xAA50, 0xB255, 0x6D2F, 0xADA0, // 2040
    0x4B63, 0x937F, 0x49F8, 0x4970, 0x64B0, 0x68A6, 0xEA5F, 0x6B20, 0xA6C4, 0xAAEF, // 2050
    0x92E0, 0xD2E3, 0xC960, 0xD557, 0xD4A0, 0xDA50, 0x5D55, 0x56A0, 0xA6D0, 0x55D4, // 2060
    0x52D0, 0xA9B8, 0xA950, 0xB4A0, 0xB6A6, 0xAD50, 0x55A0, 0xABA4, 0xA5B0, 0x52B0, // 2070
    0xB273, 0x6930, 0x7337, 0x6AA0, 0xAD50, 0x4B55, 0x4B6F, 0xA570, 0x54E4, 0xD260, // 2080
    0xE968, 0xD520, 0xDAA0, 0x6AA6, 0x56DF, 0x4AE0, 0xA9D4, 0xA4D0, 0xD150, 0xF252, // 2090
    0xD520,                                                                         // 2100
};

constexpr bool inTable(int year) { return year >= kFirstYear && year <= kLastYear; }

// The range check keeps the index inside the array; the 0 given for other years reads as no leap
// month.
constexpr int infoOf(int year) { return inTable(year) ? kYearInfo[year - kFirstYear] : 0; }

constexpr int leapMonthOf(int year)
{
    // 15 is a flag about the year before, not a month number, so it must not reach callers as a
    // leap month.
    const int nibble = infoOf(year) & 0xF;
    return nibble == 15 ? 0 : nibble;
}

constexpr int monthDaysOf(int year, int month)
{
    if (month < 1 || month > 12)
        return 0;
    // The year is clamped here, so 1899 reads the months of 1900, whereas infoOf alone would give
    // 0 and make every month 29 days long.
    const int y = std::clamp(year, kFirstYear, kLastYear);
    // Month 1 tests 0x8000 and month 12 tests 0x0010. For 1900, 0x4BD8 lacks 0x8000 but has
    // 0x4000, so month 1 has 29 days and month 2 has 30.
    return (infoOf(y) & (0x10000 >> month)) ? 30 : 29;
}

constexpr int leapMonthDaysOf(int year)
{
    if (leapMonthOf(year) == 0)
        return 0;
    // The length is stored in the following year's word. 1906 (0x5554) has a leap month after
    // month 4, and 1907 (0x56AF) ends in F, so it has 30 days; 1903 has one after month 5, and
    // 1904 (0xD260) ends in 0, so it has 29.
    return (infoOf(year + 1) & 0xF) == 15 ? 30 : 29;
}

constexpr int yearDaysOf(int year)
{
    if (!inTable(year))
        return 0;
    // For 1900 the twelve months give 355 days and the leap month 29, together 384.
    int days = leapMonthDaysOf(year);
    for (int m = 1; m <= 12; ++m)
        days += monthDaysOf(year, m);
    return days;
}

// Days from 1900-01-31 to the lunar new year of each year 1900..2101.
constexpr std::array<int, kYearCount + 1> kYearStarts = [] {
    // One element more than there are years: the last one is the total number of days, which
    // serves as the exclusive upper bound for offsets. The first two are 0 and 384.
    std::array<int, kYearCount + 1> starts{};
    for (int i = 0; i < kYearCount; ++i)
        starts[i + 1] = starts[i] + yearDaysOf(kFirstYear + i);
    return starts;
}();

const char* const kStems[10] = {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸"};
const char* const kBranches[12] = {"子", "丑", "寅", "卯", "辰", "巳",
                                       "午", "未", "申", "酉", "戌", "亥"};
const char* const kAnimals[12] = {"鼠", "牛", "虎", "兔", "龙", "蛇",
                                      "马", "羊", "猴", "鸡", "狗", "猪"};
const char* const kMonthNames[12] = {"正", "二", "三", "四", "五", "六",
                                         "七", "八", "九", "十", "11", "12"};
const char* const kNumerals[10] = {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十"};
const char* const kWeekdays[7] = {"日", "一", "二", "三", "四", "五", "六"};

// C++ % keeps the sign of the dividend, so a plain remainder could index before a table. For year
// 3 the cycle is -1, which becomes 9 for the stems and 11 for the branches.
int positiveMod(int value, int divisor) { return ((value % divisor) + divisor) % divisor; }

// The month and day of a day index within a lunar year (0 = new year's day);
// the leap month is walked right after the month it follows.
LunarDate monthAndDay(int year, int dayOfYear)
{
    // Example for 1900, with its leap month after month 8: months 1 to 8 take 236 days, so index
    // 236 is day 1 of the leap month and index 265, 29 days later, is day 1 of month 9. A
    // leapMonth of 0 matches no month.
    const int leapMonth = leapMonthOf(year);
    for (int month = 1; month <= 12; ++month) {
        const int length = monthDaysOf(year, month);
        if (dayOfYear < length)
            return {year, month, dayOfYear + 1, false};
        dayOfYear -= length;
        if (month == leapMonth) {
            const int leapLength = leapMonthDaysOf(year);
            if (dayOfYear < leapLength)
                return {year, month, dayOfYear + 1, true};
            dayOfYear -= leapLength;
        }
    }
    return {}; // unreachable: the year's length bounds the index
}

} // namespace

QDate LunarTableFirstDate() { return QDate(1900, 1, 31); }

QDate LunarTableLastDate() { return LunarTableFirstDate().addDays(kYearStarts.back() - 1); }

std::optional<LunarDate> LunarDateOf(QDate date)
{
    if (!date.isValid())
        return std::nullopt;
    const qint64 offset = LunarTableFirstDate().daysTo(date);
    // Also guards the search below: with 0 <= offset < back(), upper_bound can return neither the
    // first element nor the end.
    if (offset < 0 || offset >= kYearStarts.back())
        return std::nullopt;
    // The last year whose new year's day is not after the date.
    const auto next = std::upper_bound(kYearStarts.begin(), kYearStarts.end(), offset);
    // Offset 383 stops at element 1 and gives index 0, the last day of 1900; offset 384 stops at
    // element 2 and gives index 1, new year's day of 1901.
    const int index = int(next - kYearStarts.begin()) - 1;
    return monthAndDay(kFirstYear + index, int(offset - kYearStarts[index]));
}

std::uint16_t LunarYearInfo(int year) { return std::uint16_t(infoOf(year)); }
int LunarYearDays(int year) { return yearDaysOf(year); }
int LunarMonthDays(int year, int month) { return monthDaysOf(year, month); }
int LunarLeapMonth(int year) { return leapMonthOf(year); }
int LunarLeapMonthDays(int year) { return leapMonthDaysOf(year); }

std::string LunarYearText(int lunarYear)
{
    // Year 4 opens a sixty-year cycle with 甲子. For 2020 the cycle is 2016, with remainders 6 and
    // 0, which gives "庚子年.鼠".
    const int cycle = lunarYear - 4;
    return std::string(kStems[positiveMod(cycle, 10)]) + kBranches[positiveMod(cycle, 12)] + "年."
        + kAnimals[positiveMod(cycle, 12)];
}

std::string LunarMonthText(int month, bool leap)
{
    if (month < 1 || month > 12)
        return {};
    return std::string(leap ? "闰" : "") + kMonthNames[month - 1] + "月";
}

std::string LunarDayText(int day)
{
    if (day >= 1 && day <= 10)
        return std::string("初") + kNumerals[day - 1];
    if (day >= 11 && day <= 19)
        return std::string("十") + kNumerals[day - 11];
    // 20 and 30 are written out whole, as the prefixes cover only the days around them: 19 is
    // "十九", 21 is "廿一".
    if (day == 20)
        return "二十";
    if (day >= 21 && day <= 29)
        return std::string("廿") + kNumerals[day - 21];
    if (day == 30)
        return "三十";
    return {};
}

std::string SolarToLunar(QDate date, int mode)
{
    const auto lunar = LunarDateOf(date);
    if (!lunar)
        return {};
    const auto year = [&] { return LunarYearText(lunar->year); };
    const auto month = [&] { return LunarMonthText(lunar->month, lunar->leap); };
    const auto day = [&] { return LunarDayText(lunar->day); };
    switch (mode) {
    case 0: return year() + "：" + month() + day();
    case 1: return year() + "：" + month();
    case 2: return year();
    case 3: return month() + day();
    case 4: return day();
    case 5:
    {
        char text[16];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", lunar->year, lunar->month, lunar->day);
        return text;
    }
    case 6: return month();
    default: return {};
    }
}

std::string SolarToLunar(const QDateTime& dateTime, int mode) { return SolarToLunar(dateTime.date(), mode); }

std::string SolarToLunar(std::string_view dateText, int mode)
{
    const auto date = ReadDate(dateText);
    return date ? SolarToLunar(*date, mode) : std::string();
}

std::string WeekdayChar(int year, int month, int day)
{
    const QDate date(year, month, day);
    // Without this check a day such as 2023-02-29 would come out as "日", since dayOfWeek() is 0
    // for an invalid date.
    if (!date.isValid())
        return {};
    return kWeekdays[date.dayOfWeek() % 7]; // Qt counts Monday 1 .. Sunday 7
}
