// Where the sheet lies in the preview, from the target's measures.
#include "reporting/PreviewLayout.h"

#include <gtest/gtest.h>

namespace {

// An upright A4 sheet at the given resolution with a margin of `margin` target pixels.
PrintTargetMetrics A4(int dpi, int margin = 0)
{
    const int width = static_cast<int>(210 / 25.4 * dpi), height = static_cast<int>(297 / 25.4 * dpi);
    return {9, QSizeF(11906, 16838), dpi, QRect(margin, margin, width - 2 * margin, height - 2 * margin)};
}

TEST(PreviewLayoutTest, TheSheetIsShownAtNinetySixPixelsPerInch)
{
    for (int dpi : {96, 300, 600}) {
        const PreviewLayout layout = LayOutSheet(A4(dpi), false, QSize(491, 422));
        EXPECT_EQ(layout.sheet, QSize(794, 1123)) << dpi;
        EXPECT_DOUBLE_EQ(layout.ratio, dpi / 96.0) << dpi;
        EXPECT_EQ(layout.reduction, 1) << dpi;
        EXPECT_EQ(layout.sheetPlace, QPoint(0, 0)) << dpi;
    }
    EXPECT_DOUBLE_EQ(LayOutSheet(A4(600), false, QSize(491, 422)).ratio, 6.25);
}

TEST(PreviewLayoutTest, ThePrintableAreaIsCentredOnTheSheet)
{
    const PreviewLayout layout = LayOutSheet(A4(600, 100), false, QSize(491, 422));
    EXPECT_NEAR(layout.printable.width(), (4960 - 200) / 6.25, 0.01);
    EXPECT_NEAR(layout.printable.left(), (794 - layout.printable.width()) / 2, 0.01);
    EXPECT_NEAR(layout.printable.top(), (1123 - layout.printable.height()) / 2, 0.01);
}

TEST(PreviewLayoutTest, TheFitViewFollowsTheNeedierSide)
{
    // A tall sheet in a wide area: the height decides.
    const PreviewLayout tall = LayOutSheet(A4(96), true, QSize(491, 422));
    EXPECT_DOUBLE_EQ(tall.reduction, 16838.0 / 15 / 402);
    EXPECT_NEAR(tall.reducedSheet.height(), 402, 0.5);
    EXPECT_EQ(tall.sheetPlace, QPoint(-152, -351)); // centred, halves rounded outwards
    // A wide sheet in a tall area: the width decides.
    PrintTargetMetrics wide = A4(96);
    wide.paperTwips.transpose();
    const PreviewLayout across = LayOutSheet(wide, true, QSize(300, 800));
    EXPECT_DOUBLE_EQ(across.reduction, 16838.0 / 15 / 280);
    // A sheet smaller than the area is shown enlarged.
    const PrintTargetMetrics small{0, QSizeF(1440, 1440), 96, QRect(0, 0, 96, 96)};
    EXPECT_LT(LayOutSheet(small, true, QSize(491, 422)).reduction, 1);
}

} // namespace
