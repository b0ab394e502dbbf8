#pragma once
// The pixel geometry the page view's picture boxes share: where each column
// lies in the header band, the totals strip and the grid, how wide all shown
// columns are, how many rows fit, which row a y position falls in, and the
// colours of rows by their state. Pure functions: the drawing and every mouse
// handler call them so that they agree on every pixel.
#include "core/Colours.h"
#include "pages/PageModel.h"

#include <cstdint>
#include <optional>
#include <vector>

// Text is set in fixed cells: 6 px per single-byte character, 12 px high.
inline constexpr int CharWidth = 6;
inline constexpr int LineHeight = 12;

namespace GridColour {
inline constexpr ColorRef StripBack = Rgb(200, 200, 200);  // header, row strip, totals strip
inline constexpr ColorRef GridBack = Rgb(224, 224, 224);   // grid and the area under the rows
inline constexpr ColorRef Grey = Rgb(128, 128, 128);
inline constexpr ColorRef White = Rgb(255, 255, 255);
inline constexpr ColorRef FilterRed = Rgb(255, 0, 0);
inline constexpr ColorRef Black = Rgb(0, 0, 0);
inline constexpr ColorRef StripSelected = Rgb(128, 164, 189); // selected row's cell in the row strip
inline constexpr ColorRef ProtectedText = Rgb(0, 0, 250);
inline constexpr ColorRef LowRule = Rgb(240, 240, 240);
} // namespace GridColour

// Rounds to the nearest whole number, halves to the even neighbour.
int RoundHalfEven(double value);

// A shown column: its number in ColumnAttributes, the x where its span
// begins and the x of the separator line after it (left + (w + 1) * cw).
struct ColumnSpan {
    int column = 0;
    int left = 0;
    int right = 0;
};

// The shown columns 2..N (显示字数 >= 1) from left to right, the first one
// beginning at startX.
std::vector<ColumnSpan> ShownColumnSpans(const std::vector<ColumnRecord>& columns, int startX,
                                         int charWidth = CharWidth);

// x of the first column in the header band and the totals strip: 39 − 2 × h.
int StripStartX(int horizontalValue);
// x of the first column in the grid: CharWidth / 2, rounded.
int GridStartX();
// Left edge of the grid Picture6 inside the page view: 36 − 2 × h.
int GridLeft(int horizontalValue);

// The first shown column, counted from startX, whose right edge lies beyond
// x (the span it is in; left of the first column, the first column).
std::optional<ColumnSpan> ColumnAtX(const std::vector<ColumnRecord>& columns, int x, int startX,
                                    int charWidth = CharWidth);

// TotalEntryWidth: the pixel width of the shown columns 2..N, rounded to a
// whole number after each column. Summed in int: 100 columns of the widest
// display width stay far inside its range.
int ComputeTotalEntryWidth(const std::vector<ColumnRecord>& columns, double charWidth = CharWidth);
// The width of the grid's picture (Picture6): 10000 pixels, or wider where
// the shown columns need it, so every column can be drawn and scrolled to.
int GridSurfaceWidth(int totalEntryWidth);
// The horizontal scroll maximum 帐目总宽设置 sets: (total − bar width) / 2 + 30,
// rounded, while the columns are wider than the bar; 1 otherwise.
int HorizontalMaximumForColumns(int totalEntryWidth, int scrollBarWidth);
// The maximum the window's layout sets: the same without the 30 extra units.
int HorizontalMaximumForLayout(int totalEntryWidth, int scrollBarWidth);
// VisibleRowCount for a row strip of that height: (height − 20) / 20, rounded.
int VisibleRowCountFor(int rowStripHeight);

// The drawn row (1..n, n = rowBottoms upper bound) a grid y falls in: the first
// i with y < rowBottoms[i]; n + 1 for the 20-pixel band under the last drawn
// row (1 < y < rowBottoms[n] + 20); 0 elsewhere.
int DrawnRowAt(const std::vector<std::int32_t>& rowBottoms, int y);

// Row fill by the entry's editable and selected flags and its row number.
ColorRef RowFillColour(bool editable, bool selected, int rowNumber);
// Text colour of a row by its status: normal button text, voided grey text,
// protected blue.
ColorRef StatusTextColour(int status);
