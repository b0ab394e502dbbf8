/*
 * Checks how dates and times are written as text and read back from the many forms people type. A
 * general reading takes loose forms, while a direct one takes only the fully written form and must
 * agree with the general one wherever it answers. Tests that depend on the current time put a
 * ScopedClock in place, which the clock functions follow until it goes out of scope. The test of
 * the real clock compares with Qt's own current time instead.
 */
#include "core/DateText.h"

#include <gtest/gtest.h>

TEST(DateText, FormatsWithLeadingZeros)
{
    const QDateTime t(QDate(2014, 2, 3), QTime(9, 5, 7));
    EXPECT_EQ(DateText(t.date()), "2014-02-03");
    EXPECT_EQ(DateTimeText(t), "2014-02-03 09:05:07");
    ScopedClock clock(t);
    EXPECT_EQ(LocalDateTimeText(), "2014-02-03 09:05:07");
    EXPECT_EQ(Today(), QDate(2014, 2, 3));
}

// The real clock's text is read once a second: it follows the clock across
// a second, and a fake clock in between neither sticks nor is overlooked.
TEST(DateText, TheLocalTimeFollowsTheClockWhateverWasReadBefore)
{
    // The text is read between two readings of the real clock and must lie between them. Comparing
    // strings is enough, as the zero-padded form from year to second sorts in time order.
    const auto bracketed = [] {
        const std::string before = DateTimeText(QDateTime::currentDateTime());
        const std::string read = LocalDateTimeText();
        const std::string after = DateTimeText(QDateTime::currentDateTime());
        return before <= read && read <= after;
    };
    EXPECT_TRUE(bracketed());
    {
        // The fake time must show at once, although a text of the real clock has just been read
        // and may still be kept.
        ScopedClock clock(QDateTime(QDate(2014, 2, 3), QTime(9, 5, 7)));
        EXPECT_EQ(LocalDateTimeText(), "2014-02-03 09:05:07");
    }
    EXPECT_TRUE(bracketed());
    const QDateTime start = QDateTime::currentDateTime();
    // Waits for the next second to begin, so that a text kept from the earlier second would now
    // fall before the bracket and fail.
    while (QDateTime::currentDateTime().toSecsSinceEpoch() == start.toSecsSinceEpoch()) {
    }
    EXPECT_TRUE(bracketed());
}

TEST(DateText, ReadsDatesInTheUsualForms)
{
    // The year of the fixed clock fills in for a missing one: "12-25" reads as 2020-12-25.
    ScopedClock clock(QDateTime(QDate(2020, 6, 15), QTime(12, 0)));
    struct Case { const char* text; const char* expected; };
    // Two parts are read as year and month if the first is a year, with day 1 filled in, and
    // otherwise as month and day. With the year last, the month comes first: "02-03-2014" is 3
    // February.
    const Case cases[] = {
        {"2014-02-03", "2014-02-03 00:00:00"}, {"2014-2-3", "2014-02-03 00:00:00"},
        {"2014/2/3", "2014-02-03 00:00:00"}, {"2014.2.3", "2014-02-03 00:00:00"},
        {" 2014-02-03 ", "2014-02-03 00:00:00"}, {"2014-02-03 9:05", "2014-02-03 09:05:00"},
        {"2014-02-03 09:05:07", "2014-02-03 09:05:07"}, {"2014年2月3日", "2014-02-03 00:00:00"},
        {"02-03-2014", "2014-02-03 00:00:00"}, {"2014-2", "2014-02-01 00:00:00"},
        {"12-25", "2020-12-25 00:00:00"}, {"2024-02-29", "2024-02-29 00:00:00"},
        {"999-1-2 3:4:5", "0999-01-02 03:04:05"}, {"9999-12-31 23:59:59", "9999-12-31 23:59:59"},
    };
    for (const auto& c : cases) {
        const auto dt = ReadDateTime(c.text);
        ASSERT_TRUE(dt.has_value()) << c.text;
        EXPECT_EQ(DateTimeText(*dt), c.expected) << c.text;
        // The reading without a time zone gives the same text.
        EXPECT_EQ(DateTimeTextOf(c.text).value_or("none"), c.expected) << c.text;
        EXPECT_EQ(FormatIfDateTime(c.text), c.expected) << c.text;
        // The first ten characters of the expected text are its date.
        EXPECT_EQ(FormatIfDate(c.text), std::string(c.expected, 10)) << c.text;
    }
}

TEST(DateText, RejectsWhatIsNoDate)
{
    // Besides impossible days and times, this refuses years below 100 or above 9999, an hour
    // without minutes, a time without a date, and text left over after a date.
    for (const char* text : {"", "5", "abc", "2024-13-45", "2023-02-29", "2014-02-03 25:00", "2014--3",
                             "2014-02-03x", "99-1-1", "2014-02-03 10", "1:2:3", "2014-1-2-3", "10000-1-1",
                             "2014-02-03 24:00:00", "2014-02-03 23:60:00", "0099-01-01", "2023-02-29 10:00:00"})
        EXPECT_FALSE(ReadsAsDate(text)) << text;
}

TEST(DateText, FormatIfDateLeavesOtherTextAlone)
{
    // A time in the text is dropped by FormatIfDate, while FormatIfDateTime adds midnight where
    // none is given.
    EXPECT_EQ(FormatIfDate("2014-2-3 10:00"), "2014-02-03");
    EXPECT_EQ(FormatIfDate("hello"), "hello");
    EXPECT_EQ(FormatIfDateTime("2014/2/3"), "2014-02-03 00:00:00");
}

TEST(DateText, MonthStepsKeepTheDayOrTakeTheLastDay)
{
    // 31 January plus one month has no 31 February to land on, so it becomes the 28th; in the leap
    // year 2024 the step back from March gives the 29th.
    EXPECT_EQ(AddMonths(QDate(2014, 1, 31), 1), QDate(2014, 2, 28));
    EXPECT_EQ(AddMonths(QDate(2024, 3, 31), -1), QDate(2024, 2, 29));
    EXPECT_EQ(AddMonths(QDate(2014, 12, 15), 1), QDate(2015, 1, 15));
    EXPECT_EQ(AddMonths(QDate(2014, 5, 15), -12), QDate(2013, 5, 15));
}

TEST(DateText, WrittenFormsReadDirectlyAsTheGeneralReadingDoes)
{
    // Every text the direct reading takes, the general reading takes as the
    // same date and time; what it refuses is left to the general reading.
    struct Case { const char* text; bool direct; };
    // The direct reading takes just two shapes, 10 characters for a date and 19 with the time,
    // each part zero-padded. A false here does not mean that the text is no date: "2014/02/03" is
    // refused only because of its separators.
    const Case cases[] = {
        {"2014-02-03", true}, {"2014-02-03 09:05:07", true}, {"2024-02-29", true}, {"0100-01-01", true},
        {"9999-12-31 23:59:59", true}, {"2014-02-03 00:00:00", true},
        {"2023-02-29", false}, {"2024-13-01", false}, {"2024-00-10", false}, {"2024-01-00", false},
        {"0099-12-31", false}, {"0000-01-01", false}, {"2014-02-03 24:00:00", false},
        {"2014-02-03 23:60:00", false}, {"2014-02-03 23:59:60", false}, {" 2014-02-03", false},
        {"2014-02-03 ", false}, {"2014/02/03", false}, {"2014-2-03", false}, {"2014-02-03 9:05:07", false},
        {"2014-02-03T09:05:07", false}, {"", false},
    };
    for (const auto& c : cases) {
        const auto direct = ReadWrittenDateTime(c.text);
        ASSERT_EQ(direct.has_value(), c.direct) << c.text;
        if (!direct)
            continue;
        // Agreement is checked in one direction: whatever the direct reading accepts must match
        // the general one, with midnight standing for a missing time.
        const auto general = ReadDateAndTime(c.text);
        ASSERT_TRUE(general.has_value()) << c.text;
        EXPECT_EQ(QDate(direct->year, direct->month, direct->day), general->date) << c.text;
        EXPECT_EQ(QTime(direct->hour, direct->minute, direct->second), general->time) << c.text;
    }
}
