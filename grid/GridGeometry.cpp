/*
 * Turns column records, scroll values and row bottoms into pixel positions, and pixel positions
 * back into columns and rows. ShownColumnSpans lays the columns end to end, and ColumnAtX searches
 * those same spans. The width from ComputeTotalEntryWidth is the input for the surface width and
 * both scroll maxima. Nothing here keeps state.
 */
#include "grid/GridGeometry.h"

#include <algorithm>
#include <cmath>

int RoundHalfEven(double value)
{
    // nearbyint follows the current rounding mode, which is half-to-even by default: 2.5 gives 2
    // and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(value));
}

namespace {

bool IsShown(const ColumnRecord& column) { return column.显示字数 >= 1; }

} // namespace

std::vector<ColumnSpan> ShownColumnSpans(const std::vector<ColumnRecord>& columns, int startX, int charWidth)
{
    std::vector<ColumnSpan> spans;
    int x = startX;
    for (std::size_t i = 2; i < columns.size(); ++i) {
        if (!IsShown(columns[i]))
            continue;
        // One extra cell pads each column: from x = 39, a width of 10 characters at 6 px ends at
        // 39 + 66 = 105, where the next span begins.
        const int right = x + (columns[i].显示字数 + 1) * charWidth;
        spans.push_back({static_cast<int>(i), x, right});
        x = right;
    }
    return spans;
}

int StripStartX(int horizontalValue) { return 39 - 2 * horizontalValue; }
int GridStartX() { return RoundHalfEven(CharWidth / 2.0); }
int GridLeft(int horizontalValue) { return 36 - 2 * horizontalValue; }

std::optional<ColumnSpan> ColumnAtX(const std::vector<ColumnRecord>& columns, int x, int startX, int charWidth)
{
    for (const ColumnSpan& span : ShownColumnSpans(columns, startX, charWidth))
        if (x < span.right)
            return span;
    return std::nullopt;
}

int ComputeTotalEntryWidth(const std::vector<ColumnRecord>& columns, double charWidth)
{
    int total = 0;
    for (std::size_t i = 2; i < columns.size(); ++i)
        if (IsShown(columns[i]))
            total = RoundHalfEven(charWidth * columns[i].显示字数 + total + charWidth);
    return total;
}

int GridSurfaceWidth(int totalEntryWidth) { return std::max(10000, totalEntryWidth + 8); }

int HorizontalMaximumForColumns(int totalEntryWidth, int scrollBarWidth)
{
    const int excess = totalEntryWidth - scrollBarWidth;
    // A total of 800 against a bar of 600 gives 200 / 2 + 30 = 130.
    return excess > 0 ? RoundHalfEven(excess / 2.0 + 30) : 1;
}

int HorizontalMaximumForLayout(int totalEntryWidth, int scrollBarWidth)
{
    const int excess = totalEntryWidth - scrollBarWidth;
    return excess > 0 ? RoundHalfEven(excess / 2.0) : 1;
}

int VisibleRowCountFor(int rowStripHeight)
{
    // A height of 390 gives 18.5, which rounds to 18, while 410 gives 19.5 and so 20.
    return RoundHalfEven((rowStripHeight - 20) / 20.0);
}

int DrawnRowAt(const std::vector<std::int32_t>& rowBottoms, int y)
{
    const int n = static_cast<int>(rowBottoms.size()) - 1;
    // Element 0 is only the upper edge of row 1, so the search starts at 1.
    for (int i = 1; i <= n; ++i)
        if (y < rowBottoms[static_cast<std::size_t>(i)])
            return i;
    // An empty vector makes n −1, so the band test below also answers 0.
    const int lastBottom = n >= 0 ? rowBottoms[static_cast<std::size_t>(n)] : 0;
    if (y > 1 && y < lastBottom + 20)
        return n + 1;
    return 0;
}

ColorRef RowFillColour(bool editable, bool selected, int rowNumber)
{
    const bool odd = rowNumber % 2 != 0;
    if (editable && selected) return odd ? Rgb(153, 214, 242) : Rgb(173, 214, 242);
    if (editable) return odd ? Rgb(255, 255, 255) : Rgb(220, 255, 255);
    if (selected) return odd ? Rgb(123, 184, 212) : Rgb(143, 184, 212);
    return odd ? Rgb(224, 224, 224) : Rgb(192, 224, 224);
}

ColorRef StatusTextColour(int status)
{
    if (status == 0) return SystemColourValue(SysButtonText);
    if (status == 1) return SystemColourValue(SysGrayText);
    return GridColour::ProtectedText;
}
