/*
 * Draws lines, boxes and text in fixed character cells through a QPainter, with the right and
 * bottom ends left out. DrawFontText and PaintText select a font, pass the text through GBK and
 * hand it to DrawTextAt, which turns the painter for an angled text and lets DrawCellText set the
 * glyphs. TextWidth and DrawCellText use the same cell widths, so a background box fits the text
 * laid over it. Font, pen and background travel in the painter itself, so a helper that changes
 * one puts the old value back before it returns.
 */
#include "core/Drawing.h"

#include "core/Gbk.h"

#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Any number outside the enum gives a solid line, in step with the tests in DrawLine and DrawBox
// that treat negative styles and those above PenNull as solid.
Qt::PenStyle QtPenStyle(int penStyle)
{
    switch (penStyle) {
    case PenDash: return Qt::DashLine;
    case PenDot: return Qt::DotLine;
    case PenDashDot: return Qt::DashDotLine;
    case PenDashDotDot: return Qt::DashDotDotLine;
    case PenNull: return Qt::NoPen;
    default: return Qt::SolidLine;
    }
}

// A one-pixel solid line by Bresenham's steps, the last point left out.
void PlotLine(QPainter& dc, int x1, int y1, int x2, int y2, const QColor& colour)
{
    if (y1 == y2) {
        if (x1 == x2) return;
        // A line drawn backwards still leaves out its end: from x1 = 5 to x2 = 2 the fill starts
        // at 3 and is 3 wide, covering 3, 4 and 5.
        const int from = x1 < x2 ? x1 : x2 + 1;
        dc.fillRect(from, y1, std::abs(x2 - x1), 1, colour);
        return;
    }
    if (x1 == x2) {
        const int from = y1 < y2 ? y1 : y2 + 1;
        dc.fillRect(x1, from, 1, std::abs(y2 - y1), colour);
        return;
    }
    // dy is kept negative so that one error term serves both axes. From (0,0) to (3,1), dx = 3, dy
    // = -1 and err starts at 2; the loop plots (0,0), (1,0) and (2,1), then stops on reaching
    // (3,1) without drawing it.
    const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    int err = dx + dy, x = x1, y = y1;
    const QPen saved = dc.pen();
    dc.setPen(QPen(colour, 1));
    while (x != x2 || y != y2) {
        dc.drawPoint(x, y);
        const int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x += sx; }
        if (e2 <= dx) { err += dx; y += sy; }
    }
    dc.setPen(saved);
}

// Raw fonts are kept for the life of the program, one per font key. The reference points into the
// hash, so use it before another call can insert a font and move the entries.
const QRawFont& RawFontFor(const QFont& font)
{
    static QHash<QString, QRawFont> cache;
    const QString key = font.key();
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.insert(key, QRawFont::fromFont(font));
    return *it;
}

// Qt reports a pixel size of -1 for a font set in points, so such a font is converted from its
// point size.
int PixelHeightOf(const QFont& font)
{
    return font.pixelSize() > 0 ? font.pixelSize() : FontPixelHeight(font.pointSizeF());
}

}  // namespace

int FontPixelHeight(double sizeInPoints)
{
    // With the default rounding mode 9.375 points give 12.5 and so 12 pixels, while 10.125 points
    // give 13.5 and so 14.
    return int(std::nearbyint(sizeInPoints * 20.0 / 15.0));
}

QFont MakeControlFont(double sizeInPoints, std::string_view, bool bold, bool italic,
                      bool underline, bool strikeOut)
{
    QFont font(QString::fromLatin1(kControlFontFamily));
    // Qt does not accept a pixel size of zero or less, so a tiny size such as 0.3 points, which
    // rounds to 0, becomes 1.
    font.setPixelSize(std::max(1, FontPixelHeight(sizeInPoints)));
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strikeOut);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// The angle is merely carried along in the pair; the font itself is not turned, DrawTextAt does
// that. Each call needs a RestoreFont with the returned pair.
FontPair SelectNewFont(QPainter& dc, double sizeInPoints, std::string_view faceName, bool bold,
                       bool italic, bool underline, bool strikeOut, int angle)
{
    FontPair pair{dc.font(), MakeControlFont(sizeInPoints, faceName, bold, italic, underline, strikeOut), angle};
    dc.setFont(pair.created);
    return pair;
}

void RestoreFont(QPainter& dc, const FontPair& fonts)
{
    dc.setFont(fonts.previous);
}

void DrawLine(QPainter& dc, int x1, int y1, int x2, int y2, ColorRef colour, int width, int penStyle)
{
    if (penStyle == PenNull) return;
    const QColor c = ToQColor(colour);
    if (width <= 1 && (penStyle == PenSolid || penStyle > PenNull || penStyle < 0)) {
        PlotLine(dc, x1, y1, x2, y2, c);
        return;
    }
    const QPen saved = dc.pen();
    QPen pen(c, std::max(1, width), QtPenStyle(penStyle), Qt::FlatCap, Qt::MiterJoin);
    dc.setPen(pen);
    const double len = std::hypot(double(x2 - x1), double(y2 - y1));
    if (len > 0) {
        // The end is pulled back one pixel along the line, because a flat cap stops exactly at the
        // given point: (0,0) to (10,0) has len 10 and ex = 9, so it runs from 0.5 to 9.5. A line
        // of no length is skipped, which also avoids dividing by zero.
        const double ex = x2 - (x2 - x1) / len, ey = y2 - (y2 - y1) / len;
        dc.drawLine(QPointF(x1 + 0.5, y1 + 0.5), QPointF(ex + 0.5, ey + 0.5));
    }
    dc.setPen(saved);
}

void DrawBox(QPainter& dc, int x1, int y1, int x2, int y2, ColorRef fill, int penStyle, ColorRef penColour)
{
    // The corners may come in any order; once sorted, a box without width or height draws nothing,
    // not even its outline.
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    if (x2 == x1 || y2 == y1) return;
    const QRect box(x1, y1, x2 - x1, y2 - y1);
    if (fill != kNoColour) dc.fillRect(box, ToQColor(fill));
    else if (dc.brush().style() != Qt::NoBrush) dc.fillRect(box, dc.brush());
    if (penStyle == PenNull) return;
    const QColor c = ToQColor(penColour);
    if (penStyle == PenSolid || penStyle > PenNull || penStyle < 0) {
        dc.fillRect(x1, y1, box.width(), 1, c);
        dc.fillRect(x1, y2 - 1, box.width(), 1, c);
        dc.fillRect(x1, y1, 1, box.height(), c);
        dc.fillRect(x2 - 1, y1, 1, box.height(), c);
        return;
    }
    // The sides run round the box in one direction, each leaving out its last pixel, which is
    // where the next side starts. That way the four corners are covered without overlap.
    DrawLine(dc, x1, y1, x2 - 1, y1, penColour, 1, penStyle);
    DrawLine(dc, x2 - 1, y1, x2 - 1, y2 - 1, penColour, 1, penStyle);
    DrawLine(dc, x2 - 1, y2 - 1, x1, y2 - 1, penColour, 1, penStyle);
    DrawLine(dc, x1, y2 - 1, x1, y1, penColour, 1, penStyle);
}

QSize TextExtent(std::string_view text, int pixelHeight)
{
    return QSize(TextWidth(text, pixelHeight), pixelHeight);
}

int TextWidth(std::string_view text, int pixelHeight)
{
    // Whole-number division: a height of 13 gives 6 for a narrow cell. At 12, "A中" measures 6 + 12
    // = 18, since the two continuation bytes of "中" (0x80 to 0xBF) add nothing.
    const int narrow = pixelHeight / 2;
    int width = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) width += narrow;
        else if (b >= 0xC0) width += pixelHeight;  // start of a multi-byte character
    }
    return width;
}

void DrawCellText(QPainter& dc, int x, int y, std::string_view text)
{
    if (text.empty()) return;
    const QFont font = dc.font();
    const int pixel = PixelHeightOf(font);
    const int narrow = pixel / 2;
    const QString qs = QString::fromUtf8(text.data(), qsizetype(text.size()));
    const QRawFont& raw = RawFontFor(font);
    const int baseline = y + int(std::lround(raw.isValid() ? raw.ascent() : pixel * 0.85));

    if (dc.backgroundMode() == Qt::OpaqueMode)
        dc.fillRect(QRect(QPoint(x, y), TextExtent(text, pixel)), dc.background());

    QList<quint32> glyphs;
    QList<QPointF> positions;
    glyphs.reserve(qs.size());
    positions.reserve(qs.size());
    int cx = 0;
    for (qsizetype i = 0; i < qs.size(); ++i) {
        // A surrogate pair is one character in one full cell, just as TextWidth counts its single
        // lead byte; the extra step of i below passes over the second half.
        const bool pair = qs[i].isHighSurrogate() && i + 1 < qs.size() && qs[i + 1].isLowSurrogate();
        const QString one = pair ? qs.mid(i, 2) : QString(qs[i]);
        const int cell = qs[i].unicode() < 0x80 ? narrow : pixel;
        const QList<quint32> g = raw.isValid() ? raw.glyphIndexesForString(one) : QList<quint32>{};
        // Glyph 0 means the font lacks the character. It is then drawn singly with drawText, where
        // Qt can fall back to another font, and a blank merely advances the cell.
        if (!g.isEmpty() && g.first() != 0) {
            glyphs.append(g.first());
            positions.append(QPointF(cx, 0));
        } else if (!one.trimmed().isEmpty()) {
            dc.drawText(QPoint(x + cx, baseline), one);
        }
        cx += cell;
        if (pair) ++i;
    }
    if (glyphs.isEmpty()) return;
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    run.setUnderline(font.underline());
    run.setStrikeOut(font.strikeOut());
    dc.save();
    if (font.italic()) {
        // The slant is taken about the baseline, so the feet of the characters stay put while a
        // point 10 px above moves 2 px to the right.
        dc.translate(x, baseline);
        dc.shear(-0.2, 0);
        dc.translate(-x, -baseline);
    }
    dc.drawGlyphRun(QPointF(x, baseline), run);
    // A second pass one pixel to the right thickens the strokes without changing the cell widths.
    if (font.bold()) dc.drawGlyphRun(QPointF(x + 1, baseline), run);
    dc.restore();
}

namespace {

// The text as it goes out through the code page: a character GBK cannot hold
// becomes "?".
std::string AsWritten(std::string_view text)
{
    const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) return std::string(text);
    return GbkDecode(GbkEncode(text));
}

void DrawTextAt(QPainter& dc, int x, int y, std::string_view text, int angle)
{
    if (angle == 0) {
        DrawCellText(dc, x, y, text);
        return;
    }
    dc.save();
    dc.translate(x, y);
    // Qt turns clockwise for positive angles, hence the minus sign; the pivot is the text's
    // top-left corner.
    dc.rotate(-angle);
    DrawCellText(dc, 0, 0, text);
    dc.restore();
}
}  // namespace

void DrawFontText(QPainter& dc, int x, int y, std::string_view text, double sizeInPoints,
                  std::string_view faceName, bool bold, bool italic, bool underline,
                  bool strikeOut, int angle)
{
    const FontPair fonts = SelectNewFont(dc, sizeInPoints, faceName, bold, italic, underline, strikeOut, angle);
    DrawTextAt(dc, x, y, AsWritten(text), angle);
    RestoreFont(dc, fonts);
}

void PaintText(QPainter& dc, int x, int y, std::string_view text, ColorRef textColour,
               ColorRef backColour, double sizeInPoints, std::string_view faceName, bool bold,
               bool italic, bool underline, bool strikeOut, int angle)
{
    const FontPair fonts = SelectNewFont(dc, sizeInPoints, faceName, bold, italic, underline, strikeOut, angle);
    const std::string written = AsWritten(text);
    // The view now points into the local string, which must live until the drawing is done.
    // Measuring this form matters: a wide character turned into "?" takes 6 px instead of 12.
    text = written;
    const QPen savedPen = dc.pen();
    if (textColour != kNoColour) dc.setPen(ToQColor(textColour));
    if (backColour != kNoColour) {
        const QSize extent = TextExtent(text, PixelHeightOf(fonts.created));
        DrawBox(dc, x, y, x + extent.width(), y + extent.height(), backColour, PenNull, 0);
    }
    DrawTextAt(dc, x, y, text, angle);
    dc.setPen(savedPen);
    RestoreFont(dc, fonts);
}
