/*
 * Builds the bar from stretched copies of skin regions. The geometry is taken from the model once
 * per paint, and each copy asks for its look by part name. Copies run back to front, track,
 * buttons, then thumb and grip, because later ones must cover earlier ones.
 */
#include "controls/VScrollPainter.h"

#include <QPainter>
#include <cmath>

namespace {

int rounded(float v) { return int(std::lround(v)); }

void copyPart(QPainter& dc, const VScrollModel& m, const QString& name, VScrollSkinPart part,
              int y, int height)
{
    // A thumb body whose two ends round to the same row has nothing to draw.
    if (height <= 0)
        return;
    dc.drawImage(QRect(0, y, VScrollModel::kWidth, height), VScrollSkin(),
                 VScrollSkinRect(part, VScrollPartLook(m, name)));
}

} // namespace

VScrollLook VScrollPartLook(const VScrollModel& model, const QString& partName)
{
    if (!model.Enabled())
        return VScrollLook::Disabled;
    // Whole names are compared, so the state 上上 lights the page button and leaves the arrow 上
    // normal.
    if (model.partState() == partName)
        return VScrollLook::Hover;
    if (model.partState() == partName + VScrollModel::kPressed)
        return VScrollLook::Pressed;
    return VScrollLook::Normal;
}

void PaintVScroll(QPainter& dc, const VScrollModel& m)
{
    const VScrollGeometry g = m.geometry();
    const int h = g.height;
    copyPart(dc, m, VScrollModel::kTrack, VScrollSkinPart::Track, 0, h);
    copyPart(dc, m, VScrollModel::kUp, VScrollSkinPart::UpArrow, 0, 17);
    copyPart(dc, m, VScrollModel::kDown, VScrollSkinPart::DownArrow, h - 17, 17);
    if (g.longLayout) {
        copyPart(dc, m, VScrollModel::kPageUp, VScrollSkinPart::PageUp, 17, 17);
        copyPart(dc, m, VScrollModel::kPageDown, VScrollSkinPart::PageDown, h - 34, 17);
    }
    if (!g.thumbShown)
        return;
    const QString& thumb = VScrollModel::kThumb;
    if (g.threePieceThumb) {
        copyPart(dc, m, thumb, VScrollSkinPart::ThumbTop, rounded(g.topEdgeY), 3);
        copyPart(dc, m, thumb, VScrollSkinPart::ThumbBottom, rounded(g.bottomEdgeY), 3);
        const int bodyTop = rounded(g.bodyY);
        // Both ends are rounded, not the height: 20.4 plus 10.4 ends at row 31, giving 11 rows
        // from 20, where a rounded height of 10 would stop one row short.
        copyPart(dc, m, thumb, VScrollSkinPart::ThumbBody, bodyTop, rounded(g.bodyY + g.bodyHeight) - bodyTop);
    } else {
        copyPart(dc, m, thumb, VScrollSkinPart::Thumb, g.onePieceTop, 17);
    }
    copyPart(dc, m, thumb, VScrollSkinPart::Grip, g.gripTop, 5);
}
