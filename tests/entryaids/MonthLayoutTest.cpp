#include "entryaids/MonthLayout.h"

#include <gtest/gtest.h>

TEST(MonthLayout, PlacesTheFirstDayByItsWeekday)
{
    const struct { int year, month, firstColumn, dayCount, rows; } cases[] = {
        {2013, 8, 4, 31, 5},  // starts on a Thursday
        {2014, 3, 6, 31, 6},  // Saturday and 31 days: six rows
        {2015, 2, 0, 28, 4},  // Sunday and 28 days: four rows
        {2000, 2, 2, 29, 5},  // leap February
        {100, 1, 5, 31, 6},   // the first year the picker shows (proleptic Gregorian)
        {9999, 12, 3, 31, 5},
    };
    for (const auto& c : cases) {
        const MonthLayout layout = LayOutMonth(c.year, c.month);
        EXPECT_EQ(layout.firstColumn, c.firstColumn) << c.year << "-" << c.month;
        EXPECT_EQ(layout.dayCount, c.dayCount) << c.year << "-" << c.month;
        EXPECT_EQ(RowCount(layout), c.rows) << c.year << "-" << c.month;
    }
}

TEST(MonthLayout, HitTestingFindsExactlyTheDaysOfTheMonth)
{
    const MonthLayout march = LayOutMonth(2014, 3); // day 1 in column 6, day 31 in row 5 column 1
    const struct { int x, y; std::optional<int> day; } cases[] = {
        {0, 0, std::nullopt},          // left of day 1
        {6 * 450 + 10, 10, 1},         // day 1
        {6 * 450 - 1, 399, std::nullopt},
        {0, 400, 2},                   // the second row starts with day 2
        {449, 799, 2},                 // still day 2 at the cell's last twip
        {450, 400, 3},
        {1 * 450 + 200, 5 * 400 + 50, 31},
        {2 * 450, 5 * 400 + 50, std::nullopt}, // right of the last day
        {0, 6 * 400, std::nullopt},    // below the last row
        {7 * 450, 400, std::nullopt},  // right of the seventh column
        {-1, 400, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DayAt(march, c.x, c.y), c.day) << c.x << "," << c.y;

    // Every day is found again in the middle of the cell it is placed in.
    for (const auto& [year, month] : {std::pair{2013, 8}, {2014, 3}, {2015, 2}, {2024, 2}}) {
        const MonthLayout layout = LayOutMonth(year, month);
        for (int day = 1; day <= layout.dayCount; ++day) {
            const auto cell = CellOfDay(layout, day);
            ASSERT_TRUE(cell);
            EXPECT_EQ(DayAt(layout, cell->column * 450 + 225, cell->row * 400 + 200), day);
        }
        EXPECT_FALSE(CellOfDay(layout, 0));
        EXPECT_FALSE(CellOfDay(layout, layout.dayCount + 1));
    }
}

TEST(MonthLayout, HoverBoxAndTextPositionsFollowTheCell)
{
    const MonthLayout august = LayOutMonth(2013, 8);
    EXPECT_EQ(HoverBoxOfDay(august, 6), QRect(2 * 450, 400, 370, 400));
    EXPECT_EQ(HoverBoxOfDay(august, 32), QRect());
    const DayCell cell{2, 1};
    EXPECT_EQ(DayNumberPosition(cell), QPoint(970, 400));
    EXPECT_EQ(LunarTextPosition(cell), QPoint(900, 600));
    EXPECT_EQ(TodayMarkCentre(cell), QPoint(1080, 600));
}

TEST(MonthLayout, DayLabelsShowLunarDaysAndMonthNames)
{
    const QDate today(2020, 5, 24);
    const MonthLayout may = LayOutMonth(2020, 5);
    const DayLabel leapMonthStart = LabelOfDay(may, 23, today);
    EXPECT_EQ(leapMonthStart.number, "23");
    EXPECT_EQ(leapMonthStart.lunar, "闰四月");
    EXPECT_EQ(leapMonthStart.lunarColour, kLunarMonthColour);
    EXPECT_FALSE(leapMonthStart.isToday);

    const DayLabel next = LabelOfDay(may, 24, today);
    EXPECT_EQ(next.lunar, "初二");
    EXPECT_EQ(next.lunarColour, kLunarDayColour);
    EXPECT_TRUE(next.isToday);

    EXPECT_EQ(LabelOfDay(may, 1, today).number, "01");
    EXPECT_EQ(LabelOfDay(LayOutMonth(2033, 11), 22, today).lunar, "11月");
    EXPECT_EQ(LabelOfDay(LayOutMonth(2033, 12), 22, today).lunar, "闰11月");
    // Outside the lunar table a day shows its number only.
    const DayLabel early = LabelOfDay(LayOutMonth(1899, 3), 1, today);
    EXPECT_EQ(early.number, "01");
    EXPECT_EQ(early.lunar, "");
}
