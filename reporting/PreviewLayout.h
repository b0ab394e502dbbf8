#pragma once
// Where the sheet of the current print target lies in the print window's
// preview area: at 1:1 (96 pixels per inch of paper) or reduced to fit.
#include "reporting/PrintTarget.h"

#include <QPoint>
#include <QRectF>
#include <QSize>

inline constexpr double ScreenDotsPerInch = 96;

struct PreviewLayout {
    double ratio = 1;          // target pixels per page-picture pixel
    double reduction = 1;      // 1 at 1:1; the fit view's reduction otherwise
    QSize sheet;               // the page picture: the sheet at 96 pixels per inch
    QRectF printable;          // the printable area, centred on the page picture
    QPoint sheetPlace;         // the page picture's place in the preview area
    QSizeF reducedSheet;       // the sheet as the fit view shows it
    QRectF reducedPrintable;   // the printable area there, centred in the preview area
};

// The layout for the target's measures, the view and the preview area's size.
PreviewLayout LayOutSheet(const PrintTargetMetrics& metrics, bool fitView, QSize previewArea);
