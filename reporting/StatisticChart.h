#pragma once
// The bar chart of a statistic, drawn from the result rows: one bar per row
// from the scroll position on, its height the row's share of the largest sum
// on a 0–100 % scale, a 10 % scale with lines, the labels under the bars and
// the amounts over them. Geometry is in pixels of the chart's picture.
#include "core/Currency.h"

#include <QColor>
#include <QRect>

#include <string>
#include <vector>

class QPainter;

struct ChartGeometry {
    int W = 0;      // width of the plot
    int H = 0;      // height of the plot
    int S = 0;      // one step of the 10 % scale
    int D = 0;      // the height of 100 %
    int P = 40;     // the pitch of the bars
    int B = 30;     // the width of a bar
    int slotCount = 0;  // bars that fit
};
// For a picture of that size in twips; dense: narrow bars without texts.
ChartGeometry ComputeChartGeometry(int widthTwips, int heightTwips, bool dense);

struct ChartRows {
    std::vector<std::string> labels;  // column 0 of each result row, in the list's order
    std::vector<std::string> amounts; // column 1
    std::vector<Currency> sums;       // the rows' sums (GroupSums)
    Currency maxSum;                  // the largest sum; 0 is drawn as 1
    int firstRow = 0;                 // the scroll bar's value
    int selectedRow = -1;
    int hoverRow = -1;
    bool showAmounts = false;         // 显示量
};

inline const QColor ChartBarColour(255, 0, 0);
inline const QColor ChartSelectedColour(0, 0, 255);
inline const QColor ChartHoverColour(255, 255, 0);

// The height in pixels of a sum's bar: sum / (maxSum / D) rounded (halves to
// even), 1 where that gives 0; negative below the baseline.
int ChartBarHeight(Currency sum, Currency maxSum, int D);
// The bar of row r drawn in slot i.
QRect ChartBarRect(const ChartGeometry& g, int slot, int height);
QColor ChartBarFill(const ChartRows& rows, int row);
// The row whose slot lies under (x, y), or -1.
int ChartRowAt(const ChartGeometry& g, const ChartRows& rows, int x, int y);
// The tool tip over row r: "label┆amount┆share％".
std::string ChartTip(const ChartRows& rows, int row);

// Clears the picture to `background` and draws axis, scale, bars and texts.
void DrawStatisticChart(QPainter& dc, const ChartGeometry& g, const ChartRows& rows, const QColor& background);
