/*
 * Small images are painted from a table of characters and colours, with a few shapes drawn by
 * hand. ToolPicture takes a button's index, finds its table row and either writes the character or
 * hands the colour to a shape routine. PinPicture stands apart from the table.
 */
#include "mainwindow/ToolPictures.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace {

struct Glyph {
    // UTF-8; empty for a button drawn as a shape, whose row still gives its colour and keeps later
    // rows at their index.
    const char* text;
    QColor colour;
};

// One glyph per button, in button order; the lock (8) and the sync switch
// (24) are drawn as shapes.
const Glyph Glyphs[ToolButtonCount] = {
    {"帐", QColor(0, 90, 160)},   {"客", QColor(0, 120, 60)},  {"用", QColor(120, 60, 0)},
    {"物", QColor(150, 90, 0)},   {"醒", QColor(190, 40, 40)}, {"统", QColor(90, 60, 150)},
    {"文", QColor(0, 110, 110)},  {"筛", QColor(60, 60, 160)}, {"", QColor(150, 110, 0)},
    {"↶", QColor(0, 0, 0)},       {"↷", QColor(0, 0, 0)},      {"✂", QColor(120, 0, 0)},
    {"⧉", QColor(0, 60, 120)},    {"▣", QColor(0, 100, 0)},    {"✕", QColor(200, 0, 0)},
    {"▲", QColor(0, 90, 160)},    {"▼", QColor(0, 90, 160)},   {"＋", QColor(0, 120, 0)},
    {"✎", QColor(90, 60, 0)},     {"印", QColor(60, 60, 60)},  {"找", QColor(0, 80, 140)},
    {"选", QColor(100, 100, 100)}, {"算", QColor(0, 100, 100)}, {"关", QColor(160, 0, 0)},
    {"", QColor(0, 120, 60)},
};

void DrawLock(QPainter& p, const QColor& colour)
{
    p.setPen(QPen(colour, 1.5));
    p.setBrush(Qt::NoBrush);
    // Qt counts angles in sixteenths of a degree from three o'clock, so this is the upper half of
    // the ellipse. It ends at y 5.5, where the two lines carry the shackle down to the body at y
    // 7.
    p.drawArc(QRectF(4, 1.5, 7, 8), 0, 180 * 16);
    p.drawLine(QPointF(4, 5.5), QPointF(4, 7));
    p.drawLine(QPointF(11, 5.5), QPointF(11, 7));
    p.setBrush(colour);
    p.drawRect(QRectF(2.5, 7, 10, 6.5));
}

void DrawSync(QPainter& p, const QColor& colour)
{
    p.setPen(QPen(colour, 1.5));
    p.setBrush(Qt::NoBrush);
    // The arcs run from 30 to 180 and from 210 to 360 degrees, leaving two 30-degree gaps for the
    // arrowheads.
    p.drawArc(QRectF(2, 2, 11, 11), 30 * 16, 150 * 16);
    p.drawArc(QRectF(2, 2, 11, 11), 210 * 16, 150 * 16);
    p.setBrush(colour);
    p.drawPolygon(QPolygonF({QPointF(12.5, 2.5), QPointF(13, 7), QPointF(9, 5.5)}));
    // The first arrowhead turned half round the centre (7.5, 7.5): each point is 15 minus the
    // other, so (12.5, 2.5) becomes (2.5, 12.5).
    p.drawPolygon(QPolygonF({QPointF(2.5, 12.5), QPointF(2, 8), QPointF(6, 9.5)}));
}

} // namespace

QImage ToolPicture(int index)
{
    QImage image(ToolPictureSize, ToolPictureSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels until it is filled.
    image.fill(Qt::transparent);
    // An index such as -1 or 25 gives a blank picture and never reaches the table.
    if (index < 0 || index >= ToolButtonCount)
        return image;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const Glyph& glyph = Glyphs[index];
    if (index == 8) {
        DrawLock(p, glyph.colour);
    } else if (index == 24) {
        DrawSync(p, glyph.colour);
    } else {
        QFont font(QStringLiteral("WenQuanYi Micro Hei Mono"));
        // A size in pixels keeps the glyph within the 15-pixel square whatever the screen's
        // resolution.
        font.setPixelSize(12);
        font.setBold(true);
        p.setFont(font);
        p.setPen(glyph.colour);
        p.drawText(QRect(0, 0, ToolPictureSize, ToolPictureSize), Qt::AlignCenter, QString::fromUtf8(glyph.text));
    }
    return image;
}

QImage PinPicture()
{
    QImage image(ToolPictureSize, ToolPictureSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour(180, 30, 30);
    p.setPen(QPen(QColor(90, 90, 90), 1.5));
    // Drawn first, so that the collar covers its upper end.
    p.drawLine(QPointF(7.5, 9), QPointF(7.5, 14)); // the needle
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRectF(3.5, 1, 8, 5));           // the head
    p.drawRect(QRectF(5.5, 5, 4, 3));
    p.drawRect(QRectF(3, 8, 9, 1.5));              // the collar
    return image;
}
