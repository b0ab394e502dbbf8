/*
 * Replays a finished paint plan onto an image: it clears the area to white, then draws the
 * operations strictly in list order, so later ones cover earlier ones.
 */
#include "controls/TreeViewPainter.h"

#include "core/Drawing.h"

#include <QImage>
#include <QPainter>

namespace {

void paintExpandBox(QPainter& dc, const TreeDrawOp& op)
{
    constexpr ColorRef black = Rgb(0, 0, 0);
    DrawBox(dc, op.x1, op.y1, op.x2, op.y2, op.fill, PenSolid, op.border);
    // The box is nine pixels high, so offset 4 is its centre: a box starting at y 10 has its minus
    // sign at y 14.
    const int middleY = op.y1 + 4;
    DrawLine(dc, op.x1 + 1, middleY, op.x2 - 1, middleY, black, 1, PenSolid);
    if (op.collapsed)
        DrawLine(dc, op.x1 + 4, op.y1 + 1, op.x1 + 4, op.y2 - 1, black, 1, PenSolid);
}

} // namespace

void PaintTreePlan(QImage& surface, const TreePaintPlan& plan, ColorRef textColour)
{
    QPainter dc(&surface);
    dc.setBackgroundMode(Qt::TransparentMode);
    dc.setBrush(Qt::NoBrush);
    DrawBox(dc, 0, 0, plan.clearRight, plan.clearBottom, Rgb(255, 255, 255), PenNull, 0);
    dc.setPen(ToQColor(textColour));
    for (const TreeDrawOp& op : plan.ops) {
        switch (op.kind) {
        case TreeDrawOp::Band:
            // kNoColour is a marker and not a drawable colour, so a band without a border switches
            // the pen off and passes 0 in its place.
            DrawBox(dc, op.x1, op.y1, op.x2, op.y2, op.fill, op.border == kNoColour ? PenNull : PenSolid,
                    op.border == kNoColour ? 0 : op.border);
            break;
        case TreeDrawOp::Label:
            DrawFontText(dc, op.x1, op.y1, op.text.toStdString(), 9, "宋体", false, false, false, false, 0);
            break;
        case TreeDrawOp::Line:
            DrawLine(dc, op.x1, op.y1, op.x2, op.y2, op.fill, 1, PenSolid);
            break;
        case TreeDrawOp::ExpandBox:
            paintExpandBox(dc, op);
            break;
        }
    }
}
