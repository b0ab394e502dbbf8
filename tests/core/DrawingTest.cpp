/*
 * Draws lines, boxes and text on a small white image and then checks single pixels, which fixes
 * the edge rules of the drawing helpers exactly. The painter is ended before the image is
 * examined. Colours are numbers with red in the lowest byte, so 0xFF is red and 0xFF0000 blue.
 * Several tests also check that the painter's pen, brush or font is left as it was, because
 * callers go on using the same painter.
 */
#include "core/Drawing.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// White all over, so a pixel that nothing touched compares equal to 0xFFFFFF.
QImage Canvas(int w = 60, int h = 30)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

bool Is(const QImage& image, int x, int y, ColorRef c) { return image.pixelColor(x, y) == ToQColor(c); }

TEST(Colours, SystemAndPlainValues)
{
    EXPECT_EQ(TranslateColour(0x733C00), 0x733C00);
    EXPECT_EQ(TranslateColour(SystemColour(SysButtonFace)), 0xC8D0D4);
    EXPECT_EQ(TranslateColour(SystemColour(SysButtonText)), 0);
    // The value for no colour passes through unchanged, so a caller can still tell it from a real
    // one after translating.
    EXPECT_EQ(TranslateColour(kNoColour), kNoColour);
    // 0x733C00 splits into blue 0x73 = 115, green 0x3C = 60 and red 0.
    EXPECT_EQ(ToQColor(0x733C00), QColor(0, 60, 115));
    EXPECT_EQ(FromQColor(QColor(16, 77, 123)), 0x7B4D10);
}

// The start point is drawn and the end point is not: from x 2 to 8 the pixels are 2 to 7, and from
// 8 back to 2 they are 8 to 3. Lines joined end to start thus draw no pixel twice, and a line of
// no length draws nothing.
TEST(DrawLine, LeavesOutTheEndPointInEitherDirection)
{
    QImage image = Canvas();
    QPainter dc(&image);
    DrawLine(dc, 2, 5, 8, 5, 0xFF, 1, PenSolid);       // left to right
    DrawLine(dc, 8, 10, 2, 10, 0xFF, 1, PenSolid);     // right to left
    DrawLine(dc, 20, 2, 20, 6, 0xFF00, 1, PenSolid);   // downwards
    DrawLine(dc, 30, 2, 34, 6, 0xFF0000, 1, PenSolid); // diagonal
    DrawLine(dc, 40, 2, 40, 2, 0xFF, 1, PenSolid);     // a point: nothing
    DrawLine(dc, 45, 2, 50, 2, 0xFF, 1, PenNull);
    dc.end();
    EXPECT_TRUE(Is(image, 2, 5, 0xFF));
    EXPECT_TRUE(Is(image, 7, 5, 0xFF));
    EXPECT_TRUE(Is(image, 8, 5, 0xFFFFFF));
    EXPECT_TRUE(Is(image, 8, 10, 0xFF));
    EXPECT_TRUE(Is(image, 3, 10, 0xFF));
    EXPECT_TRUE(Is(image, 2, 10, 0xFFFFFF));
    EXPECT_TRUE(Is(image, 20, 5, 0xFF00));
    EXPECT_TRUE(Is(image, 20, 6, 0xFFFFFF));
    EXPECT_TRUE(Is(image, 33, 5, 0xFF0000));
    EXPECT_TRUE(Is(image, 34, 6, 0xFFFFFF));
    EXPECT_TRUE(Is(image, 40, 2, 0xFFFFFF));
    EXPECT_TRUE(Is(image, 47, 2, 0xFFFFFF));
}

TEST(DrawBox, OutlineFillAndHollowBrush)
{
    QImage image = Canvas();
    QPainter dc(&image);
    // A backdrop in a colour of its own under the second box, so that an inside left alone can be
    // told from one filled with white.
    dc.fillRect(20, 0, 20, 20, QColor(1, 2, 3));
    // Right and bottom are exclusive: the box from 2,2 to 10,8 covers x 2 to 9 and y 2 to 7,
    // outline included.
    DrawBox(dc, 2, 2, 10, 8, 0x00FF00, PenSolid, 0x0000FF);
    DrawBox(dc, 22, 2, 30, 8, kNoColour, PenSolid, 0x0000FF);
    DrawBox(dc, 42, 2, 50, 8, 0x00FF00, PenNull, 0);
    // Copied while the painter is still active. They must be the defaults, a black pen and no
    // brush, which shows that DrawBox put back what it changed.
    const QPen pen = dc.pen();
    const QBrush brush = dc.brush();
    dc.end();
    EXPECT_TRUE(Is(image, 2, 2, 0xFF));     // outline
    EXPECT_TRUE(Is(image, 9, 7, 0xFF));     // right and bottom edge inside the box
    EXPECT_TRUE(Is(image, 10, 7, 0xFFFFFF));
    EXPECT_TRUE(Is(image, 9, 8, 0xFFFFFF));
    EXPECT_TRUE(Is(image, 5, 5, 0xFF00));   // filled
    EXPECT_EQ(image.pixelColor(25, 5), QColor(1, 2, 3));  // fill -1 leaves the inside
    EXPECT_TRUE(Is(image, 22, 2, 0xFF));
    // Without an outline the fill reaches the edge pixels as well, so the box keeps its size.
    EXPECT_TRUE(Is(image, 42, 2, 0xFF00));  // no outline
    EXPECT_TRUE(Is(image, 49, 7, 0xFF00));
    EXPECT_TRUE(Is(image, 50, 8, 0xFFFFFF));
    EXPECT_EQ(brush.style(), Qt::NoBrush);
    EXPECT_EQ(pen.color(), QColor(Qt::black));
}

TEST(TextCells, SingleByteCharactersAreHalfAsWide)
{
    // At the default size a double-byte character is 12 pixels wide and a single-byte one 6, so
    // "中a" takes 18.
    EXPECT_EQ(TextExtent("Ab"), QSize(12, 12));
    EXPECT_EQ(TextExtent("中a"), QSize(18, 12));
    EXPECT_EQ(TextWidth(""), 0);
    EXPECT_EQ(FontPixelHeight(9), 12);
    // Points become pixels at 96 to the inch, a factor of 4/3: 9.75 gives 13, and 14 gives 18.67,
    // rounded to 19.
    EXPECT_EQ(FontPixelHeight(9.75), 13);
    EXPECT_EQ(FontPixelHeight(14), 19);
}

TEST(PaintText, BackBoxCoversTheExtentAndTheStateIsRestored)
{
    QImage image = Canvas();
    QPainter dc(&image);
    // A pen colour that PaintText is not given, so a pen left changed would show.
    dc.setPen(QColor(9, 9, 9));
    const QFont before = dc.font();
    PaintText(dc, 4, 4, "中ab", 0x0000FF, 0x00FFFF, 9, "宋体", false, false, false, false, 0);
    EXPECT_EQ(dc.pen().color(), QColor(9, 9, 9));
    EXPECT_EQ(dc.font(), before);
    dc.end();
    // The box: x 4..27 (12 + 6 + 6), y 4..15.
    EXPECT_TRUE(Is(image, 4, 4, 0x00FFFF) || Is(image, 4, 4, 0x0000FF));
    EXPECT_TRUE(Is(image, 27, 15, 0x00FFFF) || Is(image, 27, 15, 0x0000FF));
    EXPECT_TRUE(Is(image, 28, 10, 0xFFFFFF));
    EXPECT_TRUE(Is(image, 10, 16, 0xFFFFFF));
    // Counting pixels in the text colour proves that glyphs were drawn without tying the test to
    // their exact shapes.
    int red = 0;
    for (int y = 4; y < 16; ++y)
        for (int x = 4; x < 28; ++x) red += Is(image, x, y, 0x0000FF);
    EXPECT_GT(red, 20);  // the glyphs are there, in the text colour
}

TEST(DrawFontText, UsesTheCurrentColourWithoutBackground)
{
    QImage image = Canvas();
    QPainter dc(&image);
    // DrawFontText takes no colour argument; the pen set here gives the colour of the text.
    dc.setPen(QColor(0, 0, 255));
    DrawFontText(dc, 2, 2, "中文", 9, "宋体", false, false, false, false, 0);
    dc.end();
    int blue = 0, other = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c == QColor(0, 0, 255)) {
                ++blue;
                // Two characters of 12 pixels from x 2 end before 26. Downwards the limit of 16
                // leaves two rows more than the 12-pixel height.
                EXPECT_TRUE(x >= 2 && x < 26 && y >= 2 && y < 16) << x << "," << y;
            } else if (c != QColor(Qt::white)) {
                ++other;
            }
        }
    EXPECT_GT(blue, 20);
    // Smoothed edges would give shades between blue and white, and a background box a further
    // colour, so both would be counted here.
    EXPECT_EQ(other, 0);  // no background box, no smoothing
}

}  // namespace

namespace {

TEST(DrawFontText, CharactersOutsideTheCodePageAreWrittenAsQuestionMarks)
{
    // An emoji becomes "??": the same two cells as drawing "??" itself.
    auto draw = [](const char* text) {
        QImage image = Canvas();
        QPainter dc(&image);
        dc.setPen(Qt::black);
        DrawFontText(dc, 2, 2, text, 9, "宋体", false, false, false, false, 0);
        return image;
    };
    EXPECT_EQ(draw("a\xF0\x9F\x98\x80"), draw("a??"));
    EXPECT_NE(draw("a中"), draw("a??"));
}

}  // namespace
