/*
 * Converts between the days of a month and places in a seven-column grid, using integer arithmetic
 * alone. LayOutMonth makes the value the other functions work from: CellOfDay goes from a day to
 * its cell and DayAt from a point back to the day, so their two formulas must stay inverses.
 * LabelOfDay adds the texts of a cell, and no state is kept between calls.
 */
#include "entryaids/MonthLayout.h"

#include "entryaids/LunarCalendar.h"

#include <cstdio>

MonthLayout LayOutMonth(int year, int month)
{
    const QDate first(year, month, 1);
    if (!first.isValid())
        return {year, month, 0, 0};
    // Qt numbers Monday 1 to Sunday 7, so the remainder turns only Sunday into 0.
    return {year, month, first.dayOfWeek() % 7, first.daysInMonth()};
}

int RowCount(const MonthLayout& layout)
{
    if (layout.dayCount <= 0)
        return 0;
    // Adding 6 rounds the division up: first column 5 with 31 days gives 42 / 7 = 6 rows.
    return (layout.firstColumn + layout.dayCount + 6) / 7;
}

std::optional<DayCell> CellOfDay(const MonthLayout& layout, int day)
{
    if (day < 1 || day > layout.dayCount)
        return std::nullopt;
    const int index = layout.firstColumn + day - 1;
    return DayCell{index % 7, index / 7};
}

std::optional<int> DayAt(const MonthLayout& layout, int xTwips, int yTwips)
{
    // Division truncates towards zero, so without this test x = -1 would fall in column 0.
    if (xTwips < 0 || yTwips < 0)
        return std::nullopt;
    const int column = xTwips / kDayCellWidth;
    const int row = yTwips / kDayCellHeight;
    // Column 7 (x from 3150) would otherwise count as column 0 of the next row.
    if (column > 6)
        return std::nullopt;
    const int day = row * 7 + column - layout.firstColumn + 1;
    if (day < 1 || day > layout.dayCount)
        return std::nullopt;
    return day;
}

QRect HoverBoxOfDay(const MonthLayout& layout, int day)
{
    const auto cell = CellOfDay(layout, day);
    if (!cell)
        return {};
    return QRect(cell->column * kDayCellWidth, cell->row * kDayCellHeight, 370, kDayCellHeight);
}

QPoint DayNumberPosition(const DayCell& cell)
{
    return QPoint(cell.column * kDayCellWidth + 70, cell.row * kDayCellHeight);
}

QPoint LunarTextPosition(const DayCell& cell)
{
    return QPoint(cell.column * kDayCellWidth, cell.row * kDayCellHeight + 200);
}

QPoint TodayMarkCentre(const DayCell& cell)
{
    return QPoint(cell.column * kDayCellWidth + 180, cell.row * kDayCellHeight + 200);
}

QRect TodayLinkRect() { return QRect(960, 2160, 1725, 240); }
QRect TodayLinkHoverBox() { return QRect(795, 2070, 2085, 400); }
QRect TodayOvalRect() { return QRect(975, 2130, 510, 285); }

DayLabel LabelOfDay(const MonthLayout& layout, int day, const QDate& today)
{
    const QDate date(layout.year, layout.month, day);
    DayLabel label;
    char number[8];
    std::snprintf(number, sizeof number, "%02d", day);
    label.number = number;
    label.lunar = SolarToLunar(date, 4);
    label.lunarColour = kLunarDayColour;
    if (label.lunar == "初一") {
        label.lunar = SolarToLunar(date, 6);
        label.lunarColour = kLunarMonthColour;
    }
    // Two invalid QDates compare equal, hence the separate validity test.
    label.isToday = date.isValid() && date == today;
    return label;
}
