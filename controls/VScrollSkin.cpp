/*
 * Draws the skin picture from filled rectangles and tells callers which rectangle of it holds a
 * part. A palette per look colours one 17-pixel column, and the look's enum value is the column
 * index both in drawing and in lookup. The row numbers in drawColumn and VScrollSkinRect therefore
 * have to change together, as does the picture's size. The picture is made at the first request
 * and then shared.
 */
#include "controls/VScrollSkin.h"

#include <QPainter>
#include <QPolygon>

namespace {

constexpr int kColumn = 17;

struct Palette {
    QColor face;
    QColor border;
    QColor glyph;
    QColor track;
};

Palette paletteOf(VScrollLook look)
{
    switch (look) {
    case VScrollLook::Hover:
        return {QColor(226, 238, 252), QColor(128, 170, 226), QColor(24, 110, 232), QColor(248, 251, 255)};
    case VScrollLook::Pressed:
        return {QColor(58, 122, 218), QColor(34, 86, 170), QColor(255, 255, 255), QColor(228, 237, 250)};
    case VScrollLook::Disabled:
        return {QColor(214, 214, 214), QColor(168, 168, 168), QColor(112, 112, 112), QColor(243, 243, 243)};
    case VScrollLook::Normal:
    default:
        return {QColor(198, 219, 245), QColor(118, 148, 194), QColor(72, 100, 150), QColor(244, 248, 253)};
    }
}

// A rounded button face filling a 17-pixel cell column from row top.
void drawButton(QPainter& p, int x, int top, int height, const Palette& c)
{
    // The track colour fills the cell first because the border leaves three pixels open at each
    // corner, where the track has to show behind the rounded button. The face then covers the
    // inside, and the border goes on last, over the face's corner pixels.
    p.fillRect(x, top, kColumn, height, c.track);
    p.fillRect(x + 1, top + 1, kColumn - 2, height - 2, c.face);
    p.fillRect(x + 2, top, kColumn - 4, 1, c.border);
    p.fillRect(x + 2, top + height - 1, kColumn - 4, 1, c.border);
    p.fillRect(x, top + 2, 1, height - 4, c.border);
    p.fillRect(x + kColumn - 1, top + 2, 1, height - 4, c.border);
    p.fillRect(x + 1, top + 1, 1, 1, c.border);
    p.fillRect(x + kColumn - 2, top + 1, 1, 1, c.border);
    p.fillRect(x + 1, top + height - 2, 1, 1, c.border);
    p.fillRect(x + kColumn - 2, top + height - 2, 1, 1, c.border);
}

// A chevron pointing up (dir -1) or down (dir +1) with its tip at row tipY.
void drawChevron(QPainter& p, int x, int tipY, int dir, const QColor& glyph)
{
    const int cx = x + 8;
    for (int i = 0; i < 4; ++i) {
        // The arms run away from the tip, against dir. An up chevron with its tip at row 6 spans
        // columns 5 to 11 of its cell and rows 6 to 10, as each stroke is two pixels high.
        const int y = tipY - dir * i;
        p.fillRect(cx - i, y, 1, 2, glyph);
        p.fillRect(cx + i, y, 1, 2, glyph);
    }
}

void drawColumn(QPainter& p, VScrollLook look)
{
    const Palette c = paletteOf(look);
    const int x = int(look) * kColumn;
    // Up and down arrows.
    drawButton(p, x, 0, 17, c);
    drawChevron(p, x, 6, -1, c.glyph);
    drawButton(p, x, 17, 17, c);
    // The tip at cell row 9 puts this chevron on cell rows 6 to 10 as well, level with the one in
    // the up arrow.
    drawChevron(p, x, 17 + 9, 1, c.glyph);
    // Page buttons: two chevrons each.
    drawButton(p, x, 34, 17, c);
    drawChevron(p, x, 34 + 4, -1, c.glyph);
    drawChevron(p, x, 34 + 8, -1, c.glyph);
    drawButton(p, x, 51, 17, c);
    drawChevron(p, x, 51 + 8, 1, c.glyph);
    drawChevron(p, x, 51 + 12, 1, c.glyph);
    // Rows 68 and 69 are not used; the track fills 70..84.
    p.fillRect(x, 68, kColumn, 2, c.track);
    p.fillRect(x, 70, kColumn, 15, c.track);
    // The centre line is only slightly darker than the track. All 15 rows are alike, so stretching
    // them to the bar's height does not distort the line.
    p.fillRect(x + 8, 70, 1, 15, c.track.darker(104));
    // Thumb: top edge 85..87, body 88..98 (uniform, so it stretches), bottom 99..101.
    drawButton(p, x, 85, 17, c);
    // Grip: two horizontal lines on the thumb's face.
    p.fillRect(x, 102, kColumn, 5, c.face);
    // The grip is copied over the thumb at full width, so it has to carry the side borders itself
    // or it would cut a gap into them.
    p.fillRect(x, 102, 1, 5, c.border);
    p.fillRect(x + kColumn - 1, 102, 1, 5, c.border);
    p.fillRect(x + 5, 103, 7, 1, c.glyph);
    p.fillRect(x + 5, 105, 7, 1, c.glyph);
}

QImage drawSkin()
{
    // The last grip row is 106, hence the height of 107.
    QImage skin(4 * kColumn, 107, QImage::Format_RGB32);
    skin.fill(Qt::white);
    QPainter p(&skin);
    for (VScrollLook look : {VScrollLook::Normal, VScrollLook::Hover, VScrollLook::Pressed, VScrollLook::Disabled})
        drawColumn(p, look);
    return skin;
}

} // namespace

const QImage& VScrollSkin()
{
    // The reference handed out stays valid until the program ends.
    static const QImage skin = drawSkin();
    return skin;
}

QRect VScrollSkinRect(VScrollSkinPart part, VScrollLook look)
{
    const int x = int(look) * kColumn;
    switch (part) {
    case VScrollSkinPart::UpArrow: return {x, 0, 17, 17};
    case VScrollSkinPart::DownArrow: return {x, 17, 17, 17};
    case VScrollSkinPart::PageUp: return {x, 34, 17, 17};
    case VScrollSkinPart::PageDown: return {x, 51, 17, 17};
    case VScrollSkinPart::Track: return {x, 70, 17, 15};
    case VScrollSkinPart::Thumb: return {x, 85, 17, 17};
    // The three pieces split the 17 thumb rows into 3, 11 and 3; just the body is stretched, so
    // the rounded ends keep their shape.
    case VScrollSkinPart::ThumbTop: return {x, 85, 17, 3};
    case VScrollSkinPart::ThumbBody: return {x, 88, 17, 11};
    case VScrollSkinPart::ThumbBottom: return {x, 99, 17, 3};
    case VScrollSkinPart::Grip: return {x, 102, 17, 5};
    }
    // A value outside the enum gets an empty rectangle.
    return {};
}
