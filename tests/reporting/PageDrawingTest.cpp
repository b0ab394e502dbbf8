// The page picture 预览 draws, looked at pixel by pixel: shading, grid
// lines, the header, the first line of text and the footer.
#include "PrintTestSupport.h"
#include "reporting/PrintNames.h"
#include "reporting/PrintOutput.h"

#include <QFontMetricsF>
#include <QImage>
#include <gtest/gtest.h>

#include <cmath>

namespace {

const QRgb Shade = qRgb(224, 224, 224);

// Draws a page of five entries from members a test may change first. Draw reads them as they stand
// and then refreshes metrics, x0, top and y0; Cell and RowTop rest on those, so a test has to call
// Draw before it works out a position.
class PageDrawingTest : public ::testing::Test {
protected:
    PageDrawingTest()
    {
        // Element 0 is a filler, so that a column's number is also its index in Cells. The serial
        // column is given width 0 yet is drawn 4 characters wide, which is why the tests start
        // from Cell(4).
        columns = {ColumnRecord{}, PrintedColumn("序号", "序号", 0), PrintedColumn("摘要", "文本", 6),
                   PrintedColumn("金额", "数字", 8, true)};
        entries.resize(6);
        for (int j = 1; j <= 5; ++j) {
            entries[static_cast<std::size_t>(j)].Cells[2] = "项" + std::to_string(j);
            entries[static_cast<std::size_t>(j)].Cells[3] = "1,000";
        }
        // Serial 3 takes no row: the page shows serials 1, 2, 4 and 5 in rows 0 to 3.
        entries[3].状态 = EntryStatus::Voided;
        // Label positions are in twips, 15 to a pixel at 96 per inch: (300, 150) is 20 pixels
        // right and 10 down.
        header.labels[1] = {"筛选", "宋体", 9, QPoint(300, 150)};
        layout.sheet = QSize(794, 1123);
        layout.printable = QRectF(0, 0, 794, 1123);
        setup.printable = layout.printable;
        setup.lastSerial = 5;
        setup.footer = "页脚";
        table.ends = {0, 5};
    }

    QImage Draw(int page = 1)
    {
        const PrintDocument document{setup, table, header, entries, columns, "2024-01-01"};
        QImage picture = DrawPagePicture(document, page, layout, names);
        metrics = MeasurePage(&picture, setup.scale, setup.lineSpacing);
        x0 = setup.offsetLeft * PixelsPerMillimetre;
        top = setup.offsetTop * PixelsPerMillimetre;
        // The header takes 50 pixels times the scale, while the offsets in millimetres are not
        // scaled.
        y0 = top + 50 * setup.scale;
        return picture;
    }
    static bool Dark(const QImage& picture, double x, double y)
    {
        // Shade has a grey value of 224 and so counts as paper here.
        return qGray(picture.pixel(static_cast<int>(x), static_cast<int>(y))) < 128;
    }
    // A black line within a pixel of x at height y.
    static bool LineNear(const QImage& picture, double x, double y)
    {
        return Dark(picture, x - 1, y) || Dark(picture, x, y) || Dark(picture, x + 1, y);
    }
    // The leftmost dark pixel of the band [y, y + height) right of `from`, -1 for none.
    static int LeftmostDark(const QImage& picture, double from, double y, double height)
    {
        // Columns outside, rows inside: the first hit is then the leftmost one, whatever its
        // height.
        for (int x = static_cast<int>(from); x < picture.width(); ++x)
            for (int row = static_cast<int>(y); row < static_cast<int>(y + height); ++row)
                if (Dark(picture, x, row))
                    return x;
        return -1;
    }
    // The width of a column of w characters is one cell more than its text, half of it standing
    // before the text. With C = 6, a width of 6 gives 42 pixels.
    double Cell(int w) const { return (w + 1) * metrics.C; }
    // The column names fill the line at y0, so entry row 0 starts one line lower. With four
    // entries shown, RowTop(4) is the totals row and RowTop(5) the footer's line.
    double RowTop(int row) const { return y0 + metrics.L * (row + 1); }

    std::vector<ColumnRecord> columns;
    std::vector<EntryRecord> entries;
    PageHeaderContent header;
    PreviewLayout layout;
    PageSetup setup;
    PageTable table;
    FakeNames names;
    PageMetrics metrics;
    double x0 = 0, top = 0, y0 = 0;
};

TEST_F(PageDrawingTest, EvenSerialsAreShadedAlsoAroundASkippedVoidedEntry)
{
    const QImage picture = Draw();
    // Inside the text column, before its text starts.
    const double x = x0 + Cell(4) + 2;
    // Shading goes by serial, not by row: 2 and 4 become neighbours once 3 is skipped, and both
    // are grey.
    const QRgb expected[] = {qRgb(255, 255, 255), Shade, Shade, qRgb(255, 255, 255)}; // serials 1, 2, 4, 5
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(picture.pixel(static_cast<int>(x), static_cast<int>(RowTop(row) + metrics.L / 2)), expected[row]) << row;
}

TEST_F(PageDrawingTest, GridLinesRunAtTheLeftEdgeAndEachCellEndDownToTheLastRow)
{
    const QImage picture = Draw();
    const double lastBottom = RowTop(4);
    for (double x : {x0, x0 + Cell(4), x0 + Cell(4) + Cell(6), x0 + Cell(4) + Cell(6) + Cell(8)}) {
        EXPECT_TRUE(LineNear(picture, x, y0 + metrics.L / 2)) << x;
        EXPECT_TRUE(LineNear(picture, x, lastBottom - 3)) << x;
        EXPECT_FALSE(LineNear(picture, x, lastBottom + 3)) << x; // the totals row stands outside the grid
    }
}

TEST_F(PageDrawingTest, TextStartsHalfACellInAndTheFooterTwentyPixelsIn)
{
    const QImage picture = Draw();
    // Starting 2 pixels in and leaving 2 off the top and bottom keeps the grid lines out of the
    // search.
    const int line1 = LeftmostDark(picture, x0 + 2, RowTop(0) + 2, metrics.L - 4);
    EXPECT_GE(line1, std::floor(x0 + metrics.C / 2) - 1);
    EXPECT_LT(line1, x0 + metrics.C / 2 + metrics.C);
    const double footerTop = RowTop(5) + (metrics.L - metrics.H) / 2;
    const int footer = LeftmostDark(picture, 0, footerTop, metrics.H);
    EXPECT_GE(footer, std::floor(x0 + 20) - 1);
    EXPECT_LT(footer, x0 + 20 + metrics.C);
}

TEST_F(PageDrawingTest, TheHeaderIsScaledWithThePrint)
{
    for (double s : {1.0, 2.0}) {
        setup.scale = s;
        const QImage picture = Draw();
        // The filter label stands 20 × s pixels right of X0 and 10 × s below T.
        const int left = LeftmostDark(picture, 0, top + 10 * s, 10 * s);
        EXPECT_GE(left, std::floor(x0 + 20 * s) - 1) << s;
        EXPECT_LT(left, x0 + 20 * s + 6 * s) << s;
    }
}

TEST_F(PageDrawingTest, AHeaderPictureUnderTheTitleLeavesTheTitleReadable)
{
    // A 60 × 40 picture at (10, 5) and the title at (40, 5), over the picture's right part.
    header.picture = QImage(60, 40, QImage::Format_RGB32);
    header.picture.fill(Qt::red);
    header.pictureTwips = QRect(150, 75, 900, 600);
    header.labels[0] = {"澄岚电脑记簿", "宋体", 15, QPoint(600, 75)};
    // The filter label would stand at (20, 10), on the picture, and could cover the point probed
    // at (20, 20).
    header.labels[1] = {};
    const QImage picture = Draw();
    auto red = [&](double x, double y) { return picture.pixel(int(x), int(y)) == qRgb(255, 0, 0); };
    EXPECT_TRUE(red(x0 + 20, top + 20)); // the picture left of the title
    EXPECT_TRUE(red(x0 + 50, top + 42)); // and below it
    const QFontMetricsF title(PrintFont("宋体", 15), &picture);
    // From just inside the title's left edge to the picture's right edge at 70, no pixel may stay
    // pure red: the title has to cover what lies behind it, not only draw its strokes.
    for (double x = x0 + 41; x < x0 + 70; ++x)
        for (double y = top + 6; y < top + 5 + title.height() - 1; ++y)
            ASSERT_FALSE(red(x, y)) << x - x0 << ", " << y - top;
}

TEST_F(PageDrawingTest, APageWithoutEntriesHasItsGridOnlyAroundTheColumnNames)
{
    // The table still ends at 5, so page 1 exists but has no row to show.
    for (int j = 1; j <= 5; ++j)
        entries[static_cast<std::size_t>(j)].状态 = EntryStatus::Voided;
    const QImage picture = Draw();
    EXPECT_TRUE(LineNear(picture, x0, y0 + metrics.L / 2));
    EXPECT_FALSE(LineNear(picture, x0, y0 + metrics.L + 3));
}

TEST_F(PageDrawingTest, APageOutsideThePaginationIsReported)
{
    ClearRecordedErrorReports();
    // The report is recorded even with a sink that does nothing. The old sink goes back before the
    // ASSERT, which would leave the test early on a failure.
    const ErrorReportSink saved = SetErrorReportSink([](const ErrorReportRecord&) {});
    Draw(2);
    SetErrorReportSink(saved);
    ASSERT_EQ(RecordedErrorReports().size(), 1u);
    EXPECT_EQ(RecordedErrorReports()[0].context.title, "预览打印");
}

TEST(PageFontTest, OnPaperAHalfWidthCellIsSixPixelsAndAFullWidthOneTwelveAtNinePoints)
{
    // One pixel is enough, as only the resolution matters to the measures. Nine points at 96 per
    // inch are 12 pixels, and half of that is 6.
    QImage picture = SheetPicture(QSize(1, 1));
    const PageMetrics m = MeasurePage(&picture, 1, 1);
    EXPECT_DOUBLE_EQ(m.C, 6);
    const QFontMetricsF metrics(PageFont(1), &picture);
    EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QStringLiteral("属")), 12);
    // And so on every printer: a cell is half the font's size.
    QImage printer = SheetPicture(QSize(1, 1), 600);
    EXPECT_DOUBLE_EQ(MeasurePage(&printer, 1, 1).C, 6 * 600 / 96.0);
}

TEST(PageBitmapFileTest, NamesByPage)
{
    // The number is padded to three digits but a longer one is kept whole, and an extension in the
    // name stays part of it.
    const std::tuple<const char*, int, const char*> cases[] = {
        {"X", 1, "X_001.BMP"}, {"X", 12, "X_012.BMP"}, {"X.bmp", 1, "X.bmp_001.BMP"}, {"X", 1000, "X_1000.BMP"}};
    for (const auto& [name, page, file] : cases)
        EXPECT_EQ(PageBitmapFile(name, page), file);
}

} // namespace
