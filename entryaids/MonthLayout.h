#pragma once
// The date picker's month grid as pure geometry: seven columns (Sunday first)
// of 450 twips, rows of 400 twips, day 1 in the column of its weekday. The
// picker paints from these functions and tests drive them without painting.
#include "core/Colours.h"

#include <QDate>
#include <QRect>

#include <optional>
#include <string>

inline constexpr int kDayCellWidth = 450;  // twips
inline constexpr int kDayCellHeight = 400; // twips

struct MonthLayout {
    int year = 0;
    int month = 0;
    int firstColumn = 0; // weekday of the 1st, Sunday = 0 .. Saturday = 6
    int dayCount = 0;
};

// The layout of a month; years 100..9999.
MonthLayout LayOutMonth(int year, int month);

// Rows the month occupies (4 .. 6).
int RowCount(const MonthLayout& layout);

struct DayCell {
    int column = 0;
    int row = 0;
};

// Where a day of the month stands; days outside the month are not placed.
std::optional<DayCell> CellOfDay(const MonthLayout& layout, int day);

// The day under a point of the grid (twips), or nothing: left of day 1, below
// or right of the last day, or outside the seven columns.
std::optional<int> DayAt(const MonthLayout& layout, int xTwips, int yTwips);

// The hover box around a day (twips): its cell, 370 wide and 400 high.
QRect HoverBoxOfDay(const MonthLayout& layout, int day);

// Where the texts of a day's cell go (top-left corners, twips) and the centre
// of the mark around today.
QPoint DayNumberPosition(const DayCell& cell);
QPoint LunarTextPosition(const DayCell& cell);
QPoint TodayMarkCentre(const DayCell& cell);
inline constexpr int kTodayMarkRadius = 250;  // twips, horizontal
inline constexpr double kTodayMarkAspect = 0.6;

// The today link inside the grid, its hover box and the fixed oval around "今天".
QRect TodayLinkRect();
QRect TodayLinkHoverBox();
QRect TodayOvalRect();

// What a day's cell shows: the day number as two digits, under it the lunar
// day, or on the first day of a lunar month the month's name in red.
struct DayLabel {
    std::string number;
    std::string lunar;
    ColorRef lunarColour = 0;
    bool isToday = false;
};

DayLabel LabelOfDay(const MonthLayout& layout, int day, const QDate& today);

inline constexpr ColorRef kLunarDayColour = Rgb(0, 128, 0);
inline constexpr ColorRef kLunarMonthColour = Rgb(255, 0, 0);
inline constexpr ColorRef kTodayMarkColour = Rgb(255, 0, 255);
inline constexpr ColorRef kTodayOvalColour = Rgb(192, 0, 192);
