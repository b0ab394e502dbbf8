/*
 * Draws a ListViewModel into a QImage, either the whole control or just its header. Both paths
 * take a snapshot of the layout with GeometryOf, then walk the columns with a running x and share
 * HeaderParts and Dividers, so a header repaint lands on the pixels of the last full paint. The
 * full paint works in layers: background, row bands, check boxes, icons, cell texts and finally
 * the frame. Texts are measured in fixed character cells, and the ListColumnChars family turns
 * column widths into those counts.
 */
#include "controls/ListViewPainter.h"

#include "controls/ListViewModel.h"
#include "controls/McImageList.h"
#include "core/CellText.h"
#include "core/Drawing.h"

#include <QPainter>
#include <cmath>

namespace {

constexpr ColorRef kSelectedBand = Rgb(51, 153, 255);
constexpr ColorRef kHoverBand = Rgb(222, 237, 197);
constexpr ColorRef kGridLine = Rgb(209, 209, 209);
constexpr ColorRef kWhite = Rgb(255, 255, 255);
constexpr const char* kFace = "宋体";
constexpr int kLetterWidth = 6;  // width of "a" in the control's font
// How far the texts of a column after a right-aligned one start into their
// column. The right-aligned texts end just before the divider, which the rows
// do not show; starting at the divider a text would stand as close to them as
// two words stand apart, and the two cells would read as one text.
constexpr int kIndentAfterRightAligned = 4;

// One pixel wide, because HeaderBackground stretches it across the control and squeezes its 25
// rows into 17.
QImage MakeHeaderStrip()
{
    static const QRgb rows[25] = {
        0xF3F3F3, 0xF3F3F3, 0xF3F3F3, 0xF4F4F4, 0xF4F4F4, 0xF5F5F4, 0xF5F5F5, 0xF5F6F6, 0xF6F6F6,
        0xF6F6F6, 0xF7F7F7, 0xF7F7F7, 0xF8F8F8, 0xF8F8F8, 0xEFEFEF, 0xF0F0F0, 0xF1F1F1, 0xF3F4F3,
        0xF5F5F6, 0xF7F7F7, 0xF9FAF9, 0xFCFBFB, 0xFDFDFD, 0xFDFDFD, 0x5EB3E3,
    };
    QImage strip(1, 25, QImage::Format_RGB32);
    // The table holds colour without alpha, so the top byte is filled in to make each pixel
    // opaque.
    for (int y = 0; y < 25; ++y) strip.setPixel(0, y, 0xFF000000 | rows[y]);
    return strip;
}

// A small triangle, 7 wide at its base and 1 at its tip, smoothed into the
// header grey: dark blue along its edges, light blue inside.
QImage MakeSortMarks()
{
    // Holds two marks side by side, descending in the left 7 pixels and ascending in the right 7.
    // HeaderParts picks one by its source rectangle, so both places must agree.
    QImage marks(14, 8, QImage::Format_RGB32);
    const QColor back(0xF5, 0xF5, 0xF5), edge(0x3C, 0x5E, 0x72), inner(0xBD, 0xE1, 0xF5);
    auto mix = [](const QColor& a, const QColor& b, double t) {
        return QColor(int(std::lround(a.red() + (b.red() - a.red()) * t)),
                      int(std::lround(a.green() + (b.green() - a.green()) * t)),
                      int(std::lround(a.blue() + (b.blue() - a.blue()) * t)));
    };
    for (int half = 0; half < 2; ++half) {
        for (int y = 0; y < 8; ++y) {
            // Descending: wide at the top; ascending: the same turned round.
            const int row = half == 0 ? y : 7 - y;
            // Runs from 4.0 at the base to 0.5 at the tip. At the base the outermost pixel has
            // depth 4.0 - 3 = 1 and gets the full edge colour; the middle one has depth 4 and gets
            // the inner colour.
            const double halfWidth = 3.5 * (1.0 - row / 7.0) + 0.5;
            for (int x = 0; x < 7; ++x) {
                const double d = halfWidth - std::abs(x + 0.5 - 3.5);  // depth inside the edge
                QColor c = back;
                if (d > 1.0) c = mix(edge, inner, std::min(1.0, (d - 1.0) / 1.5));
                else if (d > 0.0) c = mix(back, edge, d);
                marks.setPixelColor(half * 7 + x, y, c);
            }
        }
    }
    return marks;
}

// View width and height, row height, first visible row, horizontal scroll in three-pixel steps,
// offset of the last visible row, and the range of rows to draw.
struct Geometry {
    int W, H, h, v, s, L, first, last;
};

Geometry GeometryOf(const ListViewModel& m)
{
    Geometry g{};
    g.W = m.viewWidth();
    g.H = m.viewHeight();
    g.h = m.rowHeight();
    g.v = m.verticalBar().value;
    g.s = m.horizontalBar().value;
    g.L = m.lastVisibleOffset();
    g.first = g.v;
    // For an empty list this is -1, so the loops from first to last do not run at all.
    g.last = std::min(g.v + g.L, m.列表个数() - 1);
    return g;
}

// k counts from the top of the window, not from the first row of the list. With icons shown, k = 2
// gives 21 + 36 = 57.
int TextTop(const ListViewModel& m, const Geometry& g, int k) { return (m.显示图标() ? 21 : 20) + k * g.h; }

bool RightAligned(const ListColumn& c) { return c.对齐 != 0 && c.对齐 != 1; }

int ColumnTextLeft(const ListColumn& c, int x)
{
    // The text field is a whole number of character cells ending 5 pixels before the right edge. A
    // width of 50 holds 7 cells, so the field starts at x + 50 - 5 - 42 = x + 3.
    return RightAligned(c) ? x + c.宽度 - 5 - ListColumnChars(c) * kLetterWidth : x;
}

void HeaderParts(QPainter& dc, const ListViewModel& m, const Geometry& g, const ListColumn& c, int column, int& x)
{
    if (x < g.W && c.宽度 > 8) {
        const int n = ListColumnChars(c);
        if (c.排序方式 == 1 || c.排序方式 == 2) {
            // With 对齐 2 the caption is at the right, so the mark goes to the left end of the
            // column; otherwise it goes to the right end.
            const int mx = c.对齐 == 2 ? x : x + c.宽度 - 12;
            dc.drawImage(QPoint(mx, 5), ListSortMarks(), QRect(c.排序方式 == 2 ? 0 : 7, 0, 7, 8));
        }
        PaintText(dc, ColumnTextLeft(c, x), 3, FitText(c.名称, n, c.对齐), column == m.hoverColumn() ? Rgb(255, 0, 0) : 0, kNoColour,
                  9, kFace, false, false, false, false, 0);
    }
}

// x is the right edge after the column width has been added. Painting starts 3 pixels in, so x - 3
// comes within a pixel of the edge that ScanHeader tests.
void Dividers(QPainter& dc, const ListViewModel& m, const Geometry& g, int x, bool gridLine)
{
    DrawLine(dc, x - 4, 3, x - 4, 16, kGridLine, 1, PenSolid);
    DrawLine(dc, x - 3, 3, x - 3, 16, kWhite, 1, PenSolid);
    if (gridLine && m.显示网格()) DrawLine(dc, x - 4, 18, x - 4, g.H - 2, kGridLine, 1, PenSolid);
}

void HeaderBackground(QPainter& dc, const Geometry& g)
{
    if (g.W > 2) dc.drawImage(QRect(1, 1, g.W - 2, 17), ListHeaderStrip());
}

void Paint(QImage& image, const ListViewModel& m)
{
    const Geometry g = GeometryOf(m);
    QPainter dc(&image);
    dc.setPen(Qt::black);
    DrawBox(dc, 0, 0, g.W, g.H, m.背景色(), PenSolid, m.框线色());
    HeaderBackground(dc, g);
    // Three pixels per scroll step, as in the model's hit testing; the two must change together.
    int x = 3 - 3 * g.s;
    const auto& rows = m.rows();

    for (int i = g.first; i <= g.last; ++i) {
        const int k = i - g.v;
        ColorRef band = kNoColour;
        // The selection is a row number and is compared with i, while the hover is a window
        // position and is compared with k. A selected row keeps its own band when hovered.
        if (i == m.X_选中()) band = kSelectedBand;
        else if (k == m.hoverRow()) band = kHoverBand;
        if (band != kNoColour) DrawBox(dc, 1, 18 + k * g.h, g.W, 18 + (k + 1) * g.h, band, PenNull, 0);
        if (m.显示网格()) DrawLine(dc, 1, 17 + (k + 1) * g.h, g.W - 1, 17 + (k + 1) * g.h, kGridLine, 1, PenSolid);
    }

    if (m.显示选择()) {
        for (int i = g.first; i <= g.last; ++i) {
            const int k = i - g.v;
            const ListRow& row = rows[std::size_t(i)];
            const bool selected = i == m.X_选中();
            const int ty = TextTop(m, g, k);
            // White stands out on the selection band. Other rows use their text colour, or grey
            // for the box and black for the tick if none is set.
            const ColorRef box = selected ? kWhite : (row.文字色 == kNoColour ? Rgb(0x55, 0x55, 0x55) : row.文字色);
            DrawBox(dc, x, ty, x + 12, ty + 12, kNoColour, PenSolid, box);
            if (row.是否选择 != 0) {
                dc.setPen(ToQColor(selected ? kWhite : (row.文字色 == kNoColour ? 0 : row.文字色)));
                DrawFontText(dc, x - 4, ty - 6, "√", 14, "黑体", true, false, false, false, 0);
            }
        }
        x += 15;
    }

    if (m.显示图标()) {
        const McImageList* images = m.图像列表();
        // Without an image list nothing is drawn, but x still moves on by 18, because the model
        // reserves that width whenever icons are switched on.
        for (int i = g.first; images && i <= g.last; ++i) {
            const int icon = rows[std::size_t(i)].图标;
            if (icon < 0 || icon >= images->ImageCount()) continue;
            const ControlPicture pic = images->ListImages(icon);
            if (!pic.image.isNull()) dc.drawImage(QRect(x, 19 + (i - g.v) * g.h, 16, 16), pic.image);
        }
        x += 18;
    }

    const auto& columns = m.columns();
    for (std::size_t c = 0; c < columns.size(); ++c) {
        // Columns starting beyond the right edge cannot be seen, nor can those after them.
        if (x >= g.W) break;
        const ListColumn& col = columns[c];
        HeaderParts(dc, m, g, col, int(c), x);
        if (col.宽度 > 8) {
            const int n = ListCellChars(columns, c);
            // The indent applies to cell texts only; the caption above keeps its place.
            const int left = ColumnTextLeft(col, x) + ListCellIndent(columns, c);
            for (int i = g.first; i <= g.last; ++i) {
                const ListRow& row = rows[std::size_t(i)];
                const ColorRef colour = i == m.X_选中() ? kWhite : (row.文字色 == kNoColour ? 0 : row.文字色);
                dc.setPen(ToQColor(colour));
                // Indexes cells by column without a check, relying on the model to size each row
                // to its columns.
                DrawFontText(dc, left, TextTop(m, g, i - g.v), FitText(row.cells[c], n, col.对齐), 9, kFace, false,
                             false, false, false, 0);
            }
        }
        x += col.宽度;
        Dividers(dc, m, g, x, true);
    }
    // The frame is drawn again because bands and texts may have painted over the first one.
    DrawBox(dc, 0, 0, g.W, g.H, kNoColour, PenSolid, m.框线色());
}

}  // namespace

// A right-aligned text ends a pixel before the column's divider: filling the
// column to its width its last glyph would touch the divider.
int ListColumnChars(const ListColumn& column)
{
    // A width of 50 gives 48 / 6 = 8 characters, or 45 / 6 = 7 when right-aligned.
    return (column.宽度 - (RightAligned(column) ? 5 : 2)) / kLetterWidth;
}

int ListCellIndent(const std::vector<ListColumn>& columns, std::size_t index)
{
    // Two right-aligned neighbours need no indent, as the second text already starts away from the
    // divider.
    const bool afterRightAligned = index > 0 && RightAligned(columns[index - 1]);
    return afterRightAligned && !RightAligned(columns[index]) ? kIndentAfterRightAligned : 0;
}

int ListCellChars(const std::vector<ListColumn>& columns, std::size_t index)
{
    const ListColumn& column = columns[index];
    // The indent comes out of the text width so the cell does not run into the next column. A
    // left-aligned column of 50 after a right-aligned one holds 44 / 6 = 7 characters instead of
    // 8.
    return (column.宽度 - ListCellIndent(columns, index) - (RightAligned(column) ? 5 : 2)) / kLetterWidth;
}

const QImage& ListHeaderStrip()
{
    // Built on first use and then shared by all later paints, as is the image in ListSortMarks.
    static const QImage strip = MakeHeaderStrip();
    return strip;
}

const QImage& ListSortMarks()
{
    static const QImage marks = MakeSortMarks();
    return marks;
}

void PaintListView(QImage& image, const ListViewModel& model)
{
    // QPainter cannot draw on a null image, so an empty view is skipped.
    if (image.isNull()) return;
    Paint(image, model);
}

// Repaints only the header band over an image that already holds a full paint, for example when
// the hovered column changes.
void PaintListViewHeader(QImage& image, const ListViewModel& m)
{
    if (image.isNull()) return;
    const Geometry g = GeometryOf(m);
    QPainter dc(&image);
    HeaderBackground(dc, g);
    // The 15 and 18 must equal the steps Paint adds for check boxes and icons, or captions would
    // shift against their columns.
    int x = 3 - 3 * g.s + (m.显示选择() ? 15 : 0) + (m.显示图标() ? 18 : 0);
    const auto& columns = m.columns();
    for (std::size_t c = 0; c < columns.size(); ++c) {
        HeaderParts(dc, m, g, columns[c], int(c), x);
        x += columns[c].宽度;
        // No grid lines here, since the rows below are left untouched.
        Dividers(dc, m, g, x, false);
    }
}
