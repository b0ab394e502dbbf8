/*
 * Draws the list from the model's state without changing it. PaintVList fills the background, lays
 * the tiles over it, then hands over to one painter chosen by style, which turns the scroll value
 * into the first item and pixel positions. In each row or cell the box is drawn before the icon
 * and text, so it lies beneath them. The helpers share one PaintContext, and the list's font must
 * be set on the painter before they draw text. MakeIconSheet works ahead of the painting: drawIcon
 * copies the sheet as it is and relies on its clear pixels.
 */
#include "controls/VListPainter.h"

#include "core/Drawing.h"

#include <QPainter>

namespace {

// Lives for one PaintVList call, as it refers to that call's arguments. fontHeight is in pixels;
// the row painters subtract it from a text's foot to get the top that drawText takes.
struct PaintContext {
    QPainter& dc;
    const VListModel& model;
    const VListLook& look;
    int fontHeight;
};

void drawText(const PaintContext& p, int x, int top, const QString& text, ColorRef colour)
{
    const QPen saved = p.dc.pen();
    p.dc.setPen(ToQColor(colour));
    DrawCellText(p.dc, x, top, text.toStdString());
    p.dc.setPen(saved);
}

int textWidth(const PaintContext& p, const QString& text)
{
    return TextWidth(text.toStdString(), p.fontHeight);
}

// Draws icon cell n of the sheet into the square (x, y, size, size); a cell
// that lies off the sheet copies nothing.
void drawIcon(const PaintContext& p, std::int32_t icon, int x, int y, int size)
{
    if (p.look.iconSheet.isNull() || icon < 0)
        return;
    // The sheet holds ten cells to a row: icon 23 is column 3 of row 2, cut from (96, 64). A cell
    // that lies only partly on the sheet is skipped too.
    const QRect source(32 * (icon % 10), 32 * (icon / 10), 32, 32);
    if (p.look.iconSheet.rect().contains(source))
        p.dc.drawImage(QRect(x, y, size, size), p.look.iconSheet, source);
}

// Rows make room for an icon whenever the sheet is set and the item names one.
bool hasIcon(const PaintContext& p, int i)
{
    return !p.look.iconSheet.isNull() && p.model.item(i).图标 != -1;
}

bool isHighlighted(const VListModel& m, int i)
{
    return i == m.hoverIndex() && m.hoverState() != VListHover::None;
}

bool isMarked(const VListModel& m, int i)
{
    return i == m.ListIndex() || m.item(i).Selected;
}

// The hover, pressed or selection box of an item, outlined; nothing when the
// item is neither highlighted nor marked.
void drawItemBox(const PaintContext& p, int i, int x1, int y1, int x2, int y2)
{
    // Hover and press win over selection, so a selected item under the pointer shows the hover or
    // pressed fill.
    ColorRef fill = kNoColour;
    if (isHighlighted(p.model, i))
        fill = p.model.hoverState() == VListHover::Pressed ? kVListPressedFill : kVListHoverFill;
    else if (isMarked(p.model, i))
        fill = kVListSelectionFill;
    if (fill != kNoColour)
        DrawBox(p.dc, x1, y1, x2, y2, fill, PenSolid, kVListBoxOutline);
}

void paintBackgroundTiles(const PaintContext& p)
{
    const QImage& tile = p.look.backgroundTile;
    if (tile.isNull() || tile.width() <= 0 || tile.height() <= 0)
        return;
    const int tw = tile.width();
    const int th = tile.height();
    // One tile more than fits whole, to cover the remainder: a width of 200 with 64-pixel tiles
    // gives 3 + 1 = 4 columns.
    const int across = p.model.width() / tw + 1;
    const int down = std::max(0, p.model.height() - 4) / th + 1;
    for (int i = 1; i <= across; ++i)
        for (int j = 1; j <= down; ++j)
            p.dc.drawImage(tw * (i - 1), th * (j - 1), tile);
}

// Calls paintRow(j, i) for each row that fits and has an item: the j-th row
// shown (from 1), holding item i.
template <typename PaintRow>
void forEachShownRow(const VListModel& m, PaintRow&& paintRow)
{
    for (int j = 1; j <= m.rowsShown(); ++j) {
        // With the bar at 5, row 1 holds item 5. The first row past the last item ends the walk,
        // since later rows would be empty too.
        const int i = m.scrollBar().value + j - 1;
        if (i > m.ListCount() - 1)
            return;
        paintRow(j, i);
    }
}

// An item's icon (when it has one) at the row's left, from y down, and the
// text after it, its foot at textBottom.
void drawIconAndText(const PaintContext& p, int i, int y, int iconSize, int textBottom, const QString& text)
{
    const bool icon = hasIcon(p, i);
    if (icon)
        drawIcon(p, p.model.item(i).图标, 4, y, iconSize);
    // Text starts at x = 22 after a 16-pixel icon, at 38 after a 32-pixel one and at 6 without. An
    // icon number off the sheet still moves the text, though drawIcon paints nothing.
    drawText(p, icon ? 4 + iconSize + 2 : 6, textBottom - p.fontHeight, text, p.look.textColour);
}

void paintRows19(const PaintContext& p)
{
    const VListModel& m = p.model;
    const int rt = m.highlightRight();
    forEachShownRow(m, [&](int j, int i) {
        // Row 1 has y = 4 and a box from 1 to 21, row 2 has y = 23 and a box from 20 to 40.
        // Neighbouring boxes overlap, the lower row's being drawn later.
        const int y = 19 * j - 15;
        drawItemBox(p, i, 1, y - 3, rt, y + 17);
        drawIconAndText(p, i, y, 16, y + 13, m.item(i).Text);
    });
}

void paintRows18(const PaintContext& p)
{
    const VListModel& m = p.model;
    const int rt = m.highlightRight();
    forEachShownRow(m, [&](int j, int i) {
        const int g = 18 * j;
        // The order of the cases matters: pressed comes first, then hovered and marked together. A
        // row that is only hovered gets a smaller box without outline, while a marked one keeps
        // its outline under the pointer and changes only its fill.
        if (isHighlighted(m, i) && m.hoverState() == VListHover::Pressed)
            DrawBox(p.dc, 1, g - 17, rt, g + 2, kVListPressedFill, PenSolid, kVListBoxOutline);
        else if (isHighlighted(m, i) && isMarked(m, i))
            DrawBox(p.dc, 1, g - 17, rt, g + 2, kVListHoverFill, PenSolid, kVListBoxOutline);
        else if (isHighlighted(m, i))
            DrawBox(p.dc, 1, g - 15, rt, g, kVListHoverFill, PenNull, 0);
        else if (isMarked(m, i))
            DrawBox(p.dc, 1, g - 17, rt, g + 2, kVListSelectionFill, PenSolid, kVListBoxOutline);
        const std::int32_t colour = m.item(i).图标;
        drawText(p, 4, g - 2 - p.fontHeight, m.item(i).Text, colour != -1 ? colour : p.look.textColour);
    });
}

void paintRows38(const PaintContext& p)
{
    const VListModel& m = p.model;
    const int rt = m.highlightRight();
    forEachShownRow(m, [&](int j, int i) {
        // Row 1 has y = 4, its icon from 4 to 36, the text's foot at 36 and a box from 1 to 42.
        const int y = 38 * j - 34;
        const QString line = m.columns().count() > 0 ? m.columns().layOutRow(m.item(i).Text)
                                                     : m.item(i).Text;
        drawItemBox(p, i, 1, y - 3, rt, y + 38);
        drawIconAndText(p, i, y, 32, y + 32, line);
    });
}

void paintGrid(const PaintContext& p)
{
    const VListModel& m = p.model;
    const int c = m.gridColumns();
    // The bar counts rows of cells here, not items: at value 2 with 4 columns, drawing starts at
    // item 8.
    int i = m.scrollBar().value * c;
    // Kept at 1 or more because it divides the cell width below.
    const int narrow = std::max(1, textWidth(p, QStringLiteral("A")));
    for (int k = 1; k <= m.gridRowsShown(); ++k) {
        for (int l = 1; l <= c; ++l, ++i) {
            if (i > m.ListCount() - 1)
                return;
            QString text = m.item(i).Text.section(QLatin1Char('\t'), 0, 0);
            int width = textWidth(p, text);
            if (width > VListModel::kCellWidth) {
                // The limit is counted in widths of "A": if that is 6 pixels, 75 / 6 gives 12. The
                // shortened text is measured again because the centring below needs its new width.
                text = FixedWidthText(text, VListModel::kCellWidth / narrow, 0);
                width = textWidth(p, text);
            }
            // The first cell has its box from x = 1 to 79, its icon from 23 to 55 and its text
            // centred on 42, so a 40-pixel text starts at 22.
            drawItemBox(p, i, 75 * l - 74, 55 * k - 54, 75 * l + 4, 55 * k + 4);
            drawIcon(p, m.item(i).图标, 75 * l - 52, 55 * k - 51, 32);
            drawText(p, 75 * l - 33 - width / 2, 55 * k - 16, text, p.look.textColour);
        }
    }
}

} // namespace

QImage MakeIconSheet(const QImage& sheet)
{
    if (sheet.isNull())
        return {};
    // Works on a copy with an alpha channel; the caller's sheet stays unchanged.
    QImage clear = sheet.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < clear.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(clear.scanLine(y));
        for (int x = 0; x < clear.width(); ++x)
            if ((line[x] & 0xFFFFFF) == (kVListTransparent & 0xFFFFFF))
                line[x] = 0;
    }
    return clear;
}

void PaintVList(QPainter& dc, const VListModel& model, const VListLook& look)
{
    // Qt reports a pixel size of -1 for a font set in points, so its height is then worked out
    // from the point size.
    const int fontHeight = look.font.pixelSize() > 0 ? look.font.pixelSize() : FontPixelHeight(look.font.pointSizeF());
    const PaintContext p{dc, model, look, fontHeight};
    DrawBox(dc, 0, 0, model.width() + 2, model.height() + 3, TranslateColour(look.backColour), PenNull, 0);
    paintBackgroundTiles(p);
    const QFont savedFont = dc.font();
    dc.setFont(look.font);
    if (model.ListCount() > 0) {
        // Any style other than 0, 1 and 3 is painted as 38-pixel rows.
        switch (model.样式()) {
        case 0: paintGrid(p); break;
        case 1: paintRows19(p); break;
        case 3: paintRows18(p); break;
        default: paintRows38(p); break;
        }
    }
    dc.setFont(savedFont);
}
