/*
 * Checks the conversion of solar dates to lunar ones, first through the texts of SolarToLunar and
 * then through the year table beneath it. Fixed cases pin known dates, leap months, the range's
 * two ends and the accepted kinds of input. The table is checked by day sums at chosen years and
 * by a walk over each covered day, which rebuilds the next lunar date from the month lengths and
 * compares it with LunarDateOf. The tests share no state, so their order does not matter.
 */
#include "entryaids/LunarCalendar.h"

#include <gtest/gtest.h>

namespace {

QDate d(int y, int m, int day) { return QDate(y, m, day); }

} // namespace

TEST(LunarCalendar, FullTextOfKnownDates)
{
    // The year's name follows the lunar year, not the solar one: 2034-01-20 still reads 癸丑, the
    // name of 2033. Months 11 and 12 are written in digits, the earlier ones in characters. The
    // names repeat after 60 years, so 1900 and 2020 are both 庚子.
    const struct { QDate date; const char* text; } cases[] = {
        {d(1900, 1, 31), "庚子年.鼠：正月初一"},
        {d(2000, 2, 5), "庚辰年.龙：正月初一"},
        {d(2013, 8, 6), "癸巳年.蛇：六月三十"},
        {d(2020, 5, 23), "庚子年.鼠：闰四月初一"},
        {d(2020, 6, 20), "庚子年.鼠：闰四月廿九"},
        {d(2020, 6, 21), "庚子年.鼠：五月初一"},
        {d(2012, 5, 21), "壬辰年.龙：闰四月初一"},
        {d(2023, 3, 22), "癸卯年.兔：闰二月初一"},
        {d(1984, 11, 23), "甲子年.鼠：闰十月初一"},
        {d(2033, 12, 22), "癸丑年.牛：闰11月初一"},
        {d(2034, 1, 20), "癸丑年.牛：12月初一"},
        {d(2100, 2, 9), "庚申年.猴：正月初一"},
        {d(2101, 1, 28), "庚申年.猴：12月廿九"},
        // Lunar new year's days known from almanacs.
        {d(1950, 2, 17), "庚寅年.虎：正月初一"},
        {d(1976, 1, 31), "丙辰年.龙：正月初一"},
        {d(1990, 1, 27), "庚午年.马：正月初一"},
        {d(2008, 2, 7), "戊子年.鼠：正月初一"},
        {d(2024, 2, 10), "甲辰年.龙：正月初一"},
        {d(2025, 1, 29), "乙巳年.蛇：正月初一"},
        // The day before a new year closes the previous lunar year.
        {d(2024, 2, 9), "癸卯年.兔：12月三十"},
        {d(2000, 2, 4), "己卯年.兔：12月廿九"},
        {d(2025, 1, 28), "甲辰年.龙：12月廿九"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SolarToLunar(c.date, 0), std::string(c.text)) << c.date.toString(Qt::ISODate).toStdString();
}

TEST(LunarCalendar, EveryModeOfOneDate)
{
    // The first day of a leap month, so the leap mark must show up in the modes that name the
    // month in characters.
    const QDate date = d(2020, 5, 23);
    // Indexed by mode, so the order of the texts matters.
    const char* expected[] = {"庚子年.鼠：闰四月初一", "庚子年.鼠：闰四月", "庚子年.鼠", "闰四月初一",
                              "初一", "2020-04-01", "闰四月"};
    for (int mode = 0; mode <= 6; ++mode)
        EXPECT_EQ(SolarToLunar(date, mode), std::string(expected[mode])) << mode;
    // An unknown mode gives empty text and does not fall back to mode 0.
    for (int mode : {-1, 7, 100})
        EXPECT_EQ(SolarToLunar(date, mode), std::string()) << mode;

    EXPECT_EQ(SolarToLunar(d(1900, 1, 31), 5), "1900-01-01");
    EXPECT_EQ(SolarToLunar(d(2033, 12, 22), 6), std::string("闰11月"));
    EXPECT_EQ(SolarToLunar(d(2013, 8, 6), 3), std::string("六月三十"));
    // Mode 5 carries no leap mark: the leap month and the month before it read alike.
    EXPECT_EQ(SolarToLunar(d(2020, 4, 23), 5), "2020-04-01");
}

TEST(LunarCalendar, DayTextsOfEveryDayNumber)
{
    // Entry day - 1 belongs to the day. The tens break the pattern of their neighbours: 10 is 初十,
    // 20 is 二十 although 21 starts with 廿, and 30 is 三十.
    const char* expected[] = {"初一", "初二", "初三", "初四", "初五", "初六", "初七", "初八", "初九", "初十",
                              "十一", "十二", "十三", "十四", "十五", "十六", "十七", "十八", "十九", "二十",
                              "廿一", "廿二", "廿三", "廿四", "廿五", "廿六", "廿七", "廿八", "廿九", "三十"};
    for (int day = 1; day <= 30; ++day)
        EXPECT_EQ(LunarDayText(day), std::string(expected[day - 1])) << day;
    EXPECT_EQ(LunarDayText(0), std::string());
    EXPECT_EQ(LunarDayText(31), std::string());
}

TEST(LunarCalendar, LeapMonthBoundaries)
{
    // The last day of the month before a leap month, the leap month's first and
    // last day, and the first day of the month after it.
    const struct { QDate date; const char* text; } cases[] = {
        {d(2020, 5, 22), "四月三十"},   {d(2020, 5, 23), "闰四月初一"}, {d(2020, 6, 20), "闰四月廿九"},
        {d(2020, 6, 21), "五月初一"},   {d(2023, 3, 21), "二月三十"},   {d(2023, 3, 22), "闰二月初一"},
        {d(2023, 4, 19), "闰二月廿九"}, {d(2023, 4, 20), "三月初一"},   {d(2033, 12, 21), "11月三十"},
        {d(2033, 12, 22), "闰11月初一"}, {d(2034, 1, 19), "闰11月廿九"}, {d(2034, 1, 20), "12月初一"},
        {d(1984, 11, 22), "十月三十"},  {d(1984, 11, 23), "闰十月初一"}, {d(1984, 12, 21), "闰十月廿九"},
        {d(1984, 12, 22), "11月初一"},
    };
    // Mode 3 leaves out the year, so the cases compare only month, leap mark and day.
    for (const auto& c : cases)
        EXPECT_EQ(SolarToLunar(c.date, 3), std::string(c.text)) << c.date.toString(Qt::ISODate).toStdString();
}

TEST(LunarCalendar, DatesOutsideTheTableGiveEmptyText)
{
    EXPECT_EQ(LunarTableFirstDate(), d(1900, 1, 31));
    EXPECT_EQ(LunarTableLastDate(), d(2101, 1, 28));
    // The first two dates lie one day beyond either end, which catches a limit that is off by one.
    // The null QDate must come out empty too.
    for (const QDate date : {d(1900, 1, 30), d(2101, 1, 29), d(1, 1, 1), d(1899, 12, 31), d(9999, 12, 31), QDate()})
        for (int mode = 0; mode <= 6; ++mode)
            EXPECT_EQ(SolarToLunar(date, mode), std::string()) << date.toString(Qt::ISODate).toStdString() << " " << mode;
    EXPECT_FALSE(LunarDateOf(d(2101, 1, 29)));
    EXPECT_FALSE(LunarDateOf(QDate()));
}

TEST(LunarCalendar, DateTimesAndDateTextsConvertByTheirDate)
{
    // One second before midnight: rounding up to the next day would give 五月初一 instead of 闰四月廿九.
    const QDateTime lateEvening(d(2020, 6, 20), QTime(23, 59, 59));
    for (int mode = 0; mode <= 6; ++mode) {
        const std::string expected = SolarToLunar(d(2020, 6, 20), mode);
        EXPECT_EQ(SolarToLunar(lateEvening, mode), expected);
        EXPECT_EQ(SolarToLunar("2020-06-20 23:59:59", mode), expected);
        // Month and day need no leading zero.
        EXPECT_EQ(SolarToLunar("2020-6-20", mode), expected);
    }
    EXPECT_EQ(SolarToLunar("", 0), "");
    // Text that is no date gives an empty result, as does a readable date before the table's
    // start.
    EXPECT_EQ(SolarToLunar("明天", 0), "");
    EXPECT_EQ(SolarToLunar("1899-12-31", 0), "");
}

TEST(LunarCalendar, YearTableMatchesItsKnownSums)
{
    // The days from 1900-01-31 to each quarter century's new year: a checksum
    // of the copied table.
    const struct { int year; int offset; } checkpoints[] = {
        {1925, 9124}, {1950, 18279}, {1975, 27404}, {2000, 36529}, {2025, 45654}, {2050, 54779}, {2075, 63933},
    };
    // An offset is the sum of the year lengths before it, so one wrong length shifts the later new
    // years. For 2000, 36529 days after 1900-01-31 is 2000-02-05, the new year's day also expected
    // in the full texts.
    for (const auto& c : checkpoints) {
        const auto lunar = LunarDateOf(LunarTableFirstDate().addDays(c.offset));
        ASSERT_TRUE(lunar) << c.year;
        EXPECT_EQ(*lunar, (LunarDate{c.year, 1, 1, false})) << c.year;
        // The day before must still belong to the old year, so the new year begins exactly here.
        EXPECT_EQ(LunarDateOf(LunarTableFirstDate().addDays(c.offset - 1))->year, c.year - 1);
    }
    // Twelve months make 353 to 355 days and a thirteenth lifts the year to 383 to 385, so a
    // length above 355 must go with a leap month.
    for (int year = 1900; year <= 2100; ++year) {
        const int days = LunarYearDays(year);
        EXPECT_TRUE(days == 353 || days == 354 || days == 355 || days == 383 || days == 384 || days == 385)
            << year << " " << days;
        EXPECT_EQ(days > 355, LunarLeapMonth(year) > 0) << year;
    }
    EXPECT_EQ(LunarYearInfo(1900), 0x4BD8);
    EXPECT_EQ(LunarLeapMonth(1900), 8);
    EXPECT_EQ(LunarLeapMonthDays(1900), 29);
    // Without the 29 days of the leap month, 355 remain for the twelve regular months.
    EXPECT_EQ(LunarYearDays(1900), 384);
    EXPECT_EQ(LunarLeapMonth(1906), 4);
    EXPECT_EQ(LunarLeapMonthDays(1906), 30);
    EXPECT_EQ(LunarLeapMonth(1907), 0); // 15 marks the year before, not a leap month of its own
    EXPECT_EQ(LunarYearDays(1965), 353);
    EXPECT_EQ(LunarLeapMonth(2033), 11);
    EXPECT_EQ(LunarMonthDays(2020, 1), 29);
    EXPECT_EQ(LunarMonthDays(2020, 4), 30);
    // Values outside the range are not handled alike: a month length for 1850 equals that of 1900,
    // while the other lookups here give 0.
    EXPECT_EQ(LunarMonthDays(1850, 1), LunarMonthDays(1900, 1));
    EXPECT_EQ(LunarLeapMonth(1850), 0);
    EXPECT_EQ(LunarYearDays(2101), 0);
    EXPECT_EQ(LunarMonthDays(2020, 13), 0);
}

TEST(LunarCalendar, EveryCoveredDayFollowsTheDayBefore)
{
    // Walk the whole table day by day: days count up within a month, each month
    // ends at its table length, the leap month follows its month, and a year
    // ends after its twelfth month.
    LunarDate previous = *LunarDateOf(LunarTableFirstDate());
    for (QDate date = LunarTableFirstDate().addDays(1); date <= LunarTableLastDate(); date = date.addDays(1)) {
        const auto current = LunarDateOf(date);
        ASSERT_TRUE(current) << date.toString(Qt::ISODate).toStdString();
        // A leap month has its own length, which may differ from that of the regular month with
        // the same number.
        const int length = previous.leap ? LunarLeapMonthDays(previous.year)
                                         : LunarMonthDays(previous.year, previous.month);
        LunarDate expected{previous.year, previous.month, previous.day + 1, previous.leap};
        // The leap month is tested first, so a leap twelfth month would come before the year's
        // end. The check on previous.leap keeps it from following itself: in 2020, 四月三十 leads to
        // leap month 4, and its day 29 leads to month 5.
        if (previous.day == length) {
            if (!previous.leap && LunarLeapMonth(previous.year) == previous.month)
                expected = {previous.year, previous.month, 1, true};
            else if (previous.month == 12)
                expected = {previous.year + 1, 1, 1, false};
            else
                expected = {previous.year, previous.month + 1, 1, false};
        }
        // Stops at the first mismatch, since the next expected date is built from this one.
        ASSERT_EQ(*current, expected) << date.toString(Qt::ISODate).toStdString();
        previous = *current;
    }
    EXPECT_EQ(previous, (LunarDate{2100, 12, 29, false}));
}

TEST(LunarCalendar, WeekdayCharacters)
{
    const char* week[] = {"日", "一", "二", "三", "四", "五", "六"};
    // Days 4 to 10 cover one full week, with index 0 for Sunday.
    for (int i = 0; i < 7; ++i) // 2013-08-04 was a Sunday
        EXPECT_EQ(WeekdayChar(2013, 8, 4 + i), std::string(week[i]));
    EXPECT_EQ(WeekdayChar(2013, 8, 6), std::string("二"));
    EXPECT_EQ(WeekdayChar(2000, 2, 29), std::string("二"));
    // An impossible date gives empty text and does not roll over into March.
    EXPECT_EQ(WeekdayChar(2013, 2, 30), std::string());
    EXPECT_EQ(WeekdayChar(2013, 13, 1), std::string());
}
