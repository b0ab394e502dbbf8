/*
 * Checks the picker's model without opening a window: a start text goes in through Start with a
 * fixed today, and the shown month, captions, window height and result come back as plain values.
 * Until a day is picked, the result is the start text, or today's date when that text is no date
 * the picker takes. The month bar, the typed year and the time bars are exercised as numbers and
 * strings. The last test covers PickerPosition, which places the window in twips.
 */
#include "entryaids/DatePicker.h"
#include "entryaids/DatePickerModel.h"

#include <gtest/gtest.h>

namespace {

const QDate kToday(2026, 12, 14);

DatePickerModel Started(std::string_view text)
{
    DatePickerModel model;
    model.Start(text, kToday);
    return model;
}

} // namespace

TEST(DatePickerModel, StartTextDecidesShownMonthTimeBarsAndResultForm)
{
    // A start text that is a date comes back exactly as given while nothing is picked, but a pick
    // is written afresh: 2013/8/6 stays 2013/8/6 until PickDay(6) turns it into 2013-08-06.
    const struct {
        const char* start;
        const char* startText;
        int year, month;
        bool timeBars;
        int height;
        const char* pickOf6th;
        const char* todayPick;
    } cases[] = {
        {"2013-08-06", "2013-08-06", 2013, 8, false, 3475, "2013-08-06", "2026-12-14"},
        {"2013/8/6", "2013/8/6", 2013, 8, false, 3475, "2013-08-06", "2026-12-14"},
        {"2013-08-06 14:30:00", "2013-08-06 14:30:00", 2013, 8, true, 4495, "2013-08-06 14:30:00",
         "2026-12-14 14:30:00"},
        {"", "2026-12-14", 2026, 12, false, 3475, "2026-12-06", "2026-12-14"},
        {"abc", "2026-12-14", 2026, 12, false, 3475, "2026-12-06", "2026-12-14"},
        // Longer than a date but no date: the bars show, yet picks carry no time.
        {"not a date at all", "2026-12-14", 2026, 12, true, 4495, "2026-12-06", "2026-12-14"},
        // A date below the year bar's range is no date for the picker.
        {"0099-01-01", "2026-12-14", 2026, 12, false, 3475, "2026-12-06", "2026-12-14"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        DatePickerModel model = Started(c.start);
        EXPECT_EQ(model.StartText(), c.startText);
        EXPECT_EQ(model.Year(), c.year);
        EXPECT_EQ(model.Month(), c.month);
        EXPECT_EQ(model.ShowsTimeBars(), c.timeBars);
        EXPECT_EQ(model.WindowHeightTwips(), c.height);
        EXPECT_EQ(model.Result(), c.startText); // closed without a pick
        ASSERT_TRUE(model.PickDay(6));
        EXPECT_EQ(model.Result(), c.pickOf6th);
        model.PickToday();
        EXPECT_EQ(model.Result(), c.todayPick);
    }
}

TEST(DatePickerModel, TimeBarsTakeTheStartTimeOrStayAtOne)
{
    DatePickerModel timed = Started("2013-08-06 14:30:00");
    EXPECT_EQ(timed.TimeCaption(DatePickerModel::Hour), "14 时");
    EXPECT_EQ(timed.TimeCaption(DatePickerModel::Minute), "30 分");
    EXPECT_EQ(timed.TimeCaption(DatePickerModel::Second), "0 秒");
    // The minute bar is left alone and keeps 30, so the pick below joins the padded 09, that 30
    // and the 59 to which 75 is cut.
    timed.SetTimeValue(DatePickerModel::Hour, 9);
    timed.SetTimeValue(DatePickerModel::Second, 75); // beyond the bar: clamped
    ASSERT_TRUE(timed.PickDay(7));
    EXPECT_EQ(timed.Result(), "2013-08-07 09:30:59");

    DatePickerModel plain = Started("not a date at all");
    for (auto part : {DatePickerModel::Hour, DatePickerModel::Minute, DatePickerModel::Second})
        EXPECT_EQ(plain.TimeValue(part), 1);
    EXPECT_EQ(plain.TimeCaption(DatePickerModel::Hour), "1 时");
}

TEST(DatePickerModel, PicksOnlyDaysOfTheShownMonthAndForgetsEarlierRuns)
{
    DatePickerModel model = Started("2014-02-10");
    EXPECT_FALSE(model.PickDay(29));
    EXPECT_FALSE(model.PickDay(0));
    EXPECT_FALSE(model.Picked());
    ASSERT_TRUE(model.PickDay(28));
    EXPECT_EQ(model.Result(), "2014-02-28");

    model.Start("2014-02-10", kToday);
    EXPECT_FALSE(model.Picked());
    EXPECT_EQ(model.Result(), "2014-02-10");
}

TEST(DatePickerModel, MonthBarStepsIntoNeighbouringYearsWithinRange)
{
    // Bar values 0 and 13 lie one step outside the months: 13 from December 2013 gives January
    // 2014. At the ends of the year range only the month wraps, so 0 in year 100 gives December of
    // year 100.
    const struct { const char* start; int barValue; int year, month; } cases[] = {
        {"2013-12-06", 13, 2014, 1},  {"2014-01-06", 0, 2013, 12}, {"0100-01-06", 0, 100, 12},
        {"9999-12-06", 13, 9999, 1},  {"2013-08-06", 9, 2013, 9},
    };
    for (const auto& c : cases) {
        DatePickerModel model = Started(c.start);
        model.MonthBarMoved(c.barValue);
        EXPECT_EQ(model.Year(), c.year) << c.start;
        EXPECT_EQ(model.Month(), c.month) << c.start;
    }
    DatePickerModel model = Started("2013-08-06");
    model.SetMonth(13);
    model.SetYear(99);
    EXPECT_EQ(model.Month(), 8);
    EXPECT_EQ(model.Year(), 2013);
    EXPECT_EQ(model.MonthCaption(), "八月");
    model.SetMonth(12);
    EXPECT_EQ(model.MonthCaption(), "十二月");
}

TEST(DatePickerModel, TypedYearIsRoundedOnEnterAndCutOnLeaving)
{
    // Enter rounds and leaving cuts, and the range check sees the outcome: 99.5 becomes 100 and is
    // taken, or 99 and is refused, while 9999.7 becomes 10000 and is refused, or 9999 and is
    // taken.
    const struct { const char* typed; bool enter; int year; } cases[] = {
        {"2013.6", true, 2014},   {"2013.6", false, 2013},   {"2012.5", true, 2012}, // halves to even
        {"2013.5", true, 2014},   {"99999", true, 2000},     {"99999", false, 2000},
        {"99.5", true, 100},      {"99.5", false, 2000},     {"9999.7", false, 9999},
        {"9999.7", true, 2000},   {" 1988年", true, 1988},   {"abc", true, 2000},
        {"-2013", false, 2000},   {"1e300", true, 2000},
    };
    for (const auto& c : cases) {
        DatePickerModel model = Started("2000-05-05");
        const bool applied = c.enter ? model.YearTypedAndEntered(c.typed) : model.YearTypedAndLeft(c.typed);
        EXPECT_EQ(model.Year(), c.year) << c.typed << (c.enter ? " enter" : " leave");
        // A refused text leaves the starting year 2000, so a case that validly types 2000 would
        // break this comparison.
        EXPECT_EQ(applied, c.year != 2000) << c.typed;
    }
}

TEST(DatePickerModel, WindowIsPulledBackOntoTheScreen)
{
    // Sizes are twips at 15 to the pixel, a screen of 15360 by 11520. A left edge of 14000 would
    // end at 17285, so it moves to 12075; negative positions are left as they are.
    const QSize window(3285, 3475);
    const QSize screen(1024 * 15, 768 * 15);
    EXPECT_EQ(PickerPosition({1500, 3000}, window, screen), QPoint(1500, 3000));
    EXPECT_EQ(PickerPosition({14000, 3000}, window, screen), QPoint(15360 - 3285, 3000));
    EXPECT_EQ(PickerPosition({1500, 10000}, window, screen), QPoint(1500, 11520 - 3475));
    EXPECT_EQ(PickerPosition({-300, -200}, window, screen), QPoint(-300, -200));
}
