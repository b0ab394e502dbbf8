#include "reporting/StatisticChart.h"

#include "core/CellText.h"
#include "core/Colours.h"
#include "core/Drawing.h"
#include "core/Twips.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr ColorRef Black = 0;
constexpr int AxisX = 33;   // the vertical axis
constexpr int AxisGap = 2;  // what an amount keeps clear right of it

int RoundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

ColorRef ToColorRef(const QColor& c) { return Rgb(c.red(), c.green(), c.blue()); }

Currency Divisor(Currency maxSum) { return maxSum == Currency() ? Currency::fromInteger(1) : maxSum; }

void DrawText(QPainter& dc, int x, int y, const std::string& text)
{
    DrawFontText(dc, x, y, text, 9, "宋体", false, false, false, false, 0);
}

void DrawScale(QPainter& dc, const ChartGeometry& g)
{
    DrawLine(dc, AxisX, 11, AxisX, g.H + 11, Black, 1, PenSolid);
    for (int i = 0; i <= 10; ++i) {
        const std::string text = "   " + std::to_string(10 * i) + "%";
        DrawText(dc, 5, g.H + 5 - i * g.S, text.substr(text.size() - 4));
        DrawLine(dc, 33, g.H + 11 - i * g.S, g.W + 33, g.H + 11 - i * g.S, Black, 1, PenSolid);
    }
}

// The amount over a bar: where it is drawn and its text.
struct AmountLabel {
    QPoint at;
    std::string text;
    QRect Box() const { return QRect(at, TextExtent(text)); }
};

// The amount of row `row` over its bar in slot `slot`, when it has one:
// centred over the bar in a field of 20 characters. Over the first bar a
// long amount would reach left across the axis and the scale's texts; it
// starts clear of the axis instead.
std::optional<AmountLabel> AmountOver(const ChartGeometry& g, const ChartRows& rows, int slot, int row)
{
    const Currency sum = rows.sums[std::size_t(row)];
    const bool dense = g.P != 40;
    if (dense || !(rows.showAmounts || sum == Divisor(rows.maxSum)))
        return std::nullopt;
    const int m = ChartBarHeight(sum, rows.maxSum, g.D);
    const std::string fitted = FitText(rows.amounts[std::size_t(row)], 20, 1);
    const std::size_t start = fitted.find_first_not_of(' ');
    if (start == std::string::npos)
        return std::nullopt;
    const int centred = g.P * slot - 5 + TextWidth(std::string_view(fitted).substr(0, start));
    return AmountLabel{QPoint(std::max(centred, AxisX + AxisGap), g.H - m - 5), fitted.substr(start)};
}

void DrawBar(QPainter& dc, const ChartGeometry& g, const ChartRows& rows, int slot, int row)
{
    const int m = ChartBarHeight(rows.sums[std::size_t(row)], rows.maxSum, g.D);
    if (g.P == 40) {
        const auto lines = WrapTextLines(rows.labels[std::size_t(row)], 5, 0);
        DrawText(dc, 40 * slot + 38, g.H + 14, lines[1]);
        DrawText(dc, 40 * slot + 38, g.H + 24, lines[2]);
    }
    const QRect bar = ChartBarRect(g, slot, m);
    DrawBox(dc, bar.left(), bar.top(), bar.right() + 1, bar.bottom() + 1, ToColorRef(ChartBarFill(rows, row)), PenSolid,
            Black);
}

} // namespace

ChartGeometry ComputeChartGeometry(int widthTwips, int heightTwips, bool dense)
{
    ChartGeometry g;
    g.W = RoundHalfEven(widthTwips / double(TwipsPerPixel) - 55);
    g.H = RoundHalfEven(heightTwips / double(TwipsPerPixel) - 63);
    g.S = g.H / 10;
    g.D = 10 * g.S;
    g.P = dense ? 10 : 40;
    g.B = dense ? 5 : 30;
    g.slotCount = g.W > 0 ? g.W / g.P : 0;
    return g;
}

int ChartBarHeight(Currency sum, Currency maxSum, int D)
{
    // sum / (maxSum / D) in exact arithmetic, rounded halves to even.
    const __int128 numerator = static_cast<__int128>(sum.raw()) * D;
    const __int128 denominator = Divisor(maxSum).raw();
    __int128 quotient = numerator / denominator;
    __int128 remainder = numerator % denominator;
    if (remainder < 0) {
        remainder += denominator;
        quotient -= 1;
    }
    const __int128 twice = 2 * remainder;
    if (twice > denominator || (twice == denominator && (quotient % 2 != 0)))
        quotient += 1;
    const int m = static_cast<int>(quotient);
    return m == 0 ? 1 : m;
}

QRect ChartBarRect(const ChartGeometry& g, int slot, int height)
{
    const int x = g.P * slot + 38;
    const int baseline = g.H + 10;
    const int top = baseline - height;
    return QRect(QPoint(x, std::min(top, baseline)), QPoint(x + g.B, std::max(top, baseline)));
}

QColor ChartBarFill(const ChartRows& rows, int row)
{
    if (row == rows.hoverRow)
        return ChartHoverColour;
    if (row == rows.selectedRow)
        return ChartSelectedColour;
    return ChartBarColour;
}

int ChartRowAt(const ChartGeometry& g, const ChartRows& rows, int x, int y)
{
    if (x <= 33 || x >= g.W + 33 || y >= g.H + 11)
        return -1;
    const int row = rows.firstRow + (x - 33) / g.P;
    return row >= 0 && row < static_cast<int>(rows.sums.size()) ? row : -1;
}

std::string ChartTip(const ChartRows& rows, int row)
{
    const __int128 numerator = static_cast<__int128>(rows.sums[std::size_t(row)].raw()) * 100;
    const __int128 denominator = Divisor(rows.maxSum).raw();
    __int128 share = numerator / denominator;
    if (numerator % denominator != 0 && (numerator < 0) != (denominator < 0))
        share -= 1; // rounded down, also below 0
    return rows.labels[std::size_t(row)] + "┆" + rows.amounts[std::size_t(row)] + "┆" +
           std::to_string(static_cast<long long>(share)) + "％";
}

// The scale's lines stop short of the amounts, so that none runs through
// one: the amounts' places are cleared before the bars are drawn, and the
// amounts go in over the bars.
void DrawStatisticChart(QPainter& dc, const ChartGeometry& g, const ChartRows& rows, const QColor& background)
{
    dc.fillRect(dc.viewport(), background);
    DrawScale(dc, g);
    const int shown = std::min(g.slotCount, static_cast<int>(rows.sums.size()) - rows.firstRow);
    std::vector<AmountLabel> amounts;
    for (int slot = 0; slot < shown; ++slot)
        if (auto amount = AmountOver(g, rows, slot, rows.firstRow + slot))
            amounts.push_back(std::move(*amount));
    for (const AmountLabel& amount : amounts)
        dc.fillRect(amount.Box(), background);
    for (int slot = 0; slot < shown; ++slot)
        DrawBar(dc, g, rows, slot, rows.firstRow + slot);
    for (const AmountLabel& amount : amounts)
        DrawText(dc, amount.at.x(), amount.at.y(), amount.text);
}
