/*
 * Converts the target's paper and printable sizes to page-picture pixels, then places the sheet in
 * the preview area at full size or reduced. The full-size sheet and printable area are worked out
 * in both views.
 */
#include "reporting/PreviewLayout.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double TwipsPerInch = 1440;
constexpr int FitMargin = 20;

// A size larger than its parent gives a negative corner, so it overhangs equally on both sides.
QRectF Centred(QSizeF size, QSizeF parent)
{
    return {QPointF((parent.width() - size.width()) / 2, (parent.height() - size.height()) / 2), size};
}

} // namespace

PreviewLayout LayOutSheet(const PrintTargetMetrics& metrics, bool fitView, QSize area)
{
    PreviewLayout layout;
    // A missing resolution counts as 96, which makes the ratio 1.
    const double dpi = std::nearbyint(metrics.dotsPerInch > 0 ? metrics.dotsPerInch : ScreenDotsPerInch);
    layout.ratio = dpi / ScreenDotsPerInch;
    const double twipsPerPixel = TwipsPerInch / dpi;
    const QSizeF sheet(std::nearbyint(metrics.paperTwips.width()) / twipsPerPixel,
                       std::nearbyint(metrics.paperTwips.height()) / twipsPerPixel);
    // At 600 dots per inch a twip count is divided by 2.4 and then by 6.25: 11906 twips become
    // 4960.8 target pixels and 793.7 here, rounded to 794 for the sheet.
    const QSizeF sheetOnScreen = sheet / layout.ratio;
    layout.sheet = QSize(static_cast<int>(std::lround(sheetOnScreen.width())),
                         static_cast<int>(std::lround(sheetOnScreen.height())));
    const QSizeF printable = QSizeF(metrics.printablePixels.size()) / layout.ratio;
    layout.printable = Centred(printable, layout.sheet);
    if (fitView) {
        // The larger quotient wins, so that the sheet fits in both directions.
        layout.reduction = std::max(sheetOnScreen.width() / (area.width() - FitMargin),
                                    sheetOnScreen.height() / (area.height() - FitMargin));
        layout.reducedSheet = sheetOnScreen / layout.reduction;
        layout.reducedPrintable = Centred(printable / layout.reduction, area);
        layout.sheetPlace = Centred(layout.sheet, area).topLeft().toPoint();
    } else {
        layout.reduction = 1;
        layout.reducedSheet = sheetOnScreen;
        layout.sheetPlace = QPoint(0, 0);
    }
    return layout;
}
