/*
 * Paints the customer manager's pictures in code, so no image files are needed. Each picture
 * starts as a transparent 16 by 16 image from Blank, which a painter then fills with plain shapes.
 * Figure is shared by the customer icons and the 新建 button, Sheet by 复制 and 更名. Nothing is cached:
 * a call draws a new image and returns it.
 */
#include "customers/CustomerPictures.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int Size = 16;

QImage Blank()
{
    QImage image(Size, Size, QImage::Format_ARGB32);
    // A QImage made from a size and a format holds undefined pixels, so it must be filled before
    // painting.
    image.fill(Qt::transparent);
    return image;
}

void Figure(QPainter& p, const QColor& colour)
{
    p.setPen(colour.darker(150));
    p.setBrush(colour);
    p.drawEllipse(QRectF(5, 1, 6, 6));
    QPainterPath body;
    // Both control points lie at height 8, so the curve peaks at (15+3*8+3*8+15)/8 = 9.75, below
    // the head, which ends at 7.
    body.moveTo(2, 15);
    body.cubicTo(2, 8, 14, 8, 14, 15);
    body.closeSubpath();
    p.drawPath(body);
}

void Sheet(QPainter& p)
{
    p.setPen(QColor(80, 80, 80));
    p.setBrush(Qt::white);
    p.drawRect(3, 1, 9, 13);
}

} // namespace

QImage CustomerIcon(int index)
{
    static const QColor Colours[CustomerIconCount] = {
        {40, 100, 200}, {200, 60, 40},  {40, 150, 60},  {220, 150, 30}, {130, 60, 170},
        {30, 150, 160}, {190, 60, 130}, {110, 110, 110}, {150, 100, 50}, {90, 130, 220},
        {230, 100, 100}, {100, 180, 100}, {240, 200, 60}, {170, 120, 200}, {60, 60, 60}};
    QImage image = Blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A number outside the table, such as -1 or 15, gets the first colour instead of reading past
    // the array.
    Figure(p, Colours[index < 0 || index >= CustomerIconCount ? 0 : index]);
    return image;
}

QImage CustomerToolPicture(int button)
{
    QImage image = Blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor blue(30, 80, 200), red(200, 40, 40), green(30, 140, 60);
    switch (button) {
    case 0: // 新建: a figure and a plus
        Figure(p, QColor(90, 130, 220));
        p.setPen(QPen(green, 2));
        p.drawLine(12, 2, 12, 8);
        p.drawLine(9, 5, 15, 5);
        break;
    case 1: // 打开: an open folder
        p.setPen(QColor(150, 110, 20));
        p.setBrush(QColor(240, 200, 80));
        p.drawRect(1, 4, 12, 10);
        p.setBrush(QColor(250, 225, 120));
        p.drawPolygon(QPolygon({{3, 8}, {15, 8}, {13, 14}, {1, 14}}));
        break;
    case 2: // 信息: an "i" in a circle
        p.setPen(blue);
        p.setBrush(QColor(210, 225, 250));
        p.drawEllipse(1, 1, 14, 14);
        p.setPen(QPen(blue, 2));
        p.drawPoint(8, 4);
        p.drawLine(8, 7, 8, 12);
        break;
    case 3: // 复制: two sheets
        p.translate(-2, 0);
        Sheet(p);
        // Translations add up: -2 and then 4 leave the second sheet 2 to the right and 2 down,
        // partly covering the first.
        p.translate(4, 2);
        Sheet(p);
        break;
    case 4: // 更名: a sheet and a pen
        Sheet(p);
        p.setPen(QPen(blue, 2));
        p.drawLine(6, 12, 14, 4);
        break;
    case 5: // 打印: a printer
        p.setPen(QColor(70, 70, 70));
        p.setBrush(Qt::white);
        p.drawRect(4, 1, 8, 5);
        p.setBrush(QColor(170, 170, 170));
        p.drawRect(1, 6, 14, 6);
        p.setBrush(Qt::white);
        // Painted last, so that the sheet coming out lies over the printer's body.
        p.drawRect(4, 10, 8, 5);
        break;
    case 6: // 删除: a red cross
        p.setPen(QPen(red, 3));
        p.drawLine(3, 3, 13, 13);
        p.drawLine(13, 3, 3, 13);
        break;
    case 7: // 统计: bars
        // Without an outline the bars keep their exact width; each ends at 15 (8+7, 4+11, 1+14).
        p.setPen(Qt::NoPen);
        p.setBrush(blue);
        p.drawRect(2, 8, 3, 7);
        p.setBrush(green);
        p.drawRect(7, 4, 3, 11);
        p.setBrush(red);
        p.drawRect(12, 1, 3, 14);
        break;
    default: // 帮助: a question mark
        p.setPen(green);
        p.setBrush(QColor(215, 240, 215));
        p.drawEllipse(1, 1, 14, 14);
        p.setPen(green.darker(130));
        p.setFont(QFont(QStringLiteral("WenQuanYi Micro Hei Mono"), 9, QFont::Bold));
        p.drawText(QRect(1, 1, 14, 14), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    return image;
}
