// The chart's geometry and drawing, worked out from the rules themselves.
#include "reporting/StatisticChart.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

TEST(StatisticChart, GeometryAndBarHeights)
{
    const ChartGeometry g = ComputeChartGeometry(4290, 3795, false);
    EXPECT_EQ(g.W, 231); // 286 - 55
    EXPECT_EQ(g.H, 190); // 253 - 63
    EXPECT_EQ(g.S, 19);
    EXPECT_EQ(g.D, 190);
    EXPECT_EQ(g.slotCount, 5);
    const ChartGeometry dense = ComputeChartGeometry(4290, 3795, true);
    EXPECT_EQ(dense.P, 10);
    EXPECT_EQ(dense.B, 5);
    EXPECT_EQ(dense.slotCount, 23);

    struct Case {
        const char* sum;
        const char* max;
        int height;
    };
    const Case cases[] = {
        {"150.5", "150.5", 190}, {"7", "150.5", 9},   {"0", "150.5", 1}, {"0.01", "150.5", 1},
        {"-20", "150.5", -25},   {"-5", "1", -950},   {"1", "3", 63},    {"1.5", "1", 285},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChartBarHeight(*Currency::parse(c.sum), *Currency::parse(c.max), 190), c.height) << c.sum;
    // Halves go to the even height: 0.5 of D = 19 is 9.5 → 10, of 2 × D → 19.
    EXPECT_EQ(ChartBarHeight(*Currency::parse("1"), *Currency::parse("2"), 19), 10);
    EXPECT_EQ(ChartBarHeight(*Currency::parse("3"), *Currency::parse("2"), 19), 28);
}

TEST(StatisticChart, HoverAndTips)
{
    const ChartGeometry g = ComputeChartGeometry(4290, 3795, false);
    ChartRows rows;
    rows.labels = {"甲", "乙", "丙"};
    rows.amounts = {"100.00", "-3.00", "33.30"};
    rows.sums = {Currency::fromInteger(100), Currency::fromInteger(-3), *Currency::parse("33.3")};
    rows.maxSum = Currency::fromInteger(100);
    EXPECT_EQ(ChartRowAt(g, rows, 33, 50), -1);
    EXPECT_EQ(ChartRowAt(g, rows, 34, 50), 0);
    EXPECT_EQ(ChartRowAt(g, rows, 33 + 40, 50), 1); // the gap counts as the slot's bar
    EXPECT_EQ(ChartRowAt(g, rows, 33 + 120, 50), -1); // no fourth row
    EXPECT_EQ(ChartRowAt(g, rows, 50, g.H + 11), -1);
    rows.firstRow = 1;
    EXPECT_EQ(ChartRowAt(g, rows, 34, 50), 1);
    EXPECT_EQ(ChartTip(rows, 1), "乙┆-3.00┆-3％");
    EXPECT_EQ(ChartTip(rows, 2), "丙┆33.30┆33％");
}

// Whether anything but the background is drawn in the area.
bool Inked(const QImage& image, const QRect& area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) != QColor(Qt::white))
                return true;
    return false;
}

QImage Draw(const ChartGeometry& g, const ChartRows& rows)
{
    QImage image(300, 280, QImage::Format_RGB32);
    QPainter painter(&image);
    DrawStatisticChart(painter, g, rows, Qt::white);
    return image;
}

TEST(StatisticChart, LabelsAtTheWidePitchAndAmountsForTheLargestOrAll)
{
    ChartRows rows;
    rows.labels = {"一二三四五六", "乙"};
    rows.amounts = {"100.00", "50.00"};
    rows.sums = {Currency::fromInteger(100), Currency::fromInteger(50)};
    rows.maxSum = Currency::fromInteger(100);
    const ChartGeometry g = ComputeChartGeometry(4290, 3795, false);
    const QRect label0(38, g.H + 14, 30, 20);
    const QRect amountOver0(0, g.H - g.D - 5, 40, 12);

    QImage image = Draw(g, rows);
    EXPECT_TRUE(Inked(image, label0));
    EXPECT_TRUE(Inked(image, amountOver0)); // the largest always
    EXPECT_FALSE(Inked(image, QRect(g.P + 30, g.H - 95 - 5, 8, 10)));
    rows.showAmounts = true;
    image = Draw(g, rows);
    EXPECT_TRUE(Inked(image, QRect(g.P - 5, g.H - 95 - 5, 120, 12)));

    const ChartGeometry dense = ComputeChartGeometry(4290, 3795, true);
    image = Draw(dense, rows);
    // Narrow bars only: no labels under them, no amounts over them.
    EXPECT_FALSE(Inked(image, QRect(45, dense.H + 14, 60, 20)));
    EXPECT_FALSE(Inked(image, QRect(45, dense.H - dense.D / 2 - 20, 60, 12)));
}

// Where two drawings of the chart differ.
QRect Difference(const QImage& a, const QImage& b)
{
    QRect area;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                area |= QRect(x, y, 1, 1);
    return area;
}

// The largest sum's amount is always drawn over its bar; over the first bar a
// long one stays right of the axis and clear of the scale's texts.
TEST(StatisticChart, TheAmountOverTheFirstBarKeepsRightOfTheAxis)
{
    const ChartGeometry g = ComputeChartGeometry(4290, 3795, false);
    for (const std::string amount : {"1.00", "100.00", "1,000.00", "12,345,678.90", "123,456,789,012,345.67"}) {
        SCOPED_TRACE(amount);
        ChartRows rows;
        rows.labels = {"甲"};
        rows.sums = {Currency::fromInteger(100)};
        rows.maxSum = Currency::fromInteger(100);
        rows.amounts = {""};
        const QImage without = Draw(g, rows);
        rows.amounts = {amount};
        const QRect drawn = Difference(Draw(g, rows), without);
        ASSERT_FALSE(drawn.isNull());
        EXPECT_GT(drawn.left(), 33 + 1);
        EXPECT_LT(drawn.left(), 38 + 15) << "it still stands over the bar";
    }
}

// No line of the scale runs through an amount over a bar (15 of 100 sits on
// the 20 % line, 45 on the 50 % line): every row of pixels across the drawn
// amount keeps some background.
TEST(StatisticChart, NoScaleLineRunsThroughAnAmount)
{
    const ChartGeometry g = ComputeChartGeometry(4290, 3795, false);
    for (const std::string sum : {"15", "45"}) {
        SCOPED_TRACE(sum);
        ChartRows rows;
        rows.labels = {"甲", "乙"};
        rows.sums = {Currency::fromInteger(100), *Currency::parse(sum)};
        rows.maxSum = Currency::fromInteger(100);
        rows.showAmounts = true;
        rows.amounts = {"100.00", ""};
        const QImage without = Draw(g, rows);
        rows.amounts = {"100.00", sum + ".00"};
        const QImage with = Draw(g, rows);
        const QRect drawn = Difference(with, without);
        ASSERT_FALSE(drawn.isNull());
        for (int y = drawn.top(); y <= drawn.bottom(); ++y) {
            bool background = false;
            for (int x = drawn.left(); x <= drawn.right() && !background; ++x)
                background = with.pixelColor(x, y) == QColor(Qt::white);
            EXPECT_TRUE(background) << "a line runs through the amount at y " << y;
        }
    }
}

} // namespace
