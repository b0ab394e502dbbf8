/*
 * Turns twip measures into whole pixels, gives dialogs their fixed frame and size by the same
 * conversion, and paints their picture.
 */
#include "core/dialogs/DialogLayout.h"

#include "core/Twips.h"
#include <QDialog>
#include <QPainter>
#include <cmath>

int TwipsToPixelsHalfEven(int twips)
{
    // Dividing as double keeps the fraction for nearbyint: at 15 twips to a pixel, 113 gives 7.53
    // and so 8, where integer division would give 7.
    return static_cast<int>(std::nearbyint(twips / static_cast<double>(TwipsPerPixel)));
}

QRect TwipsRect(int left, int top, int width, int height)
{
    // Each value is rounded by itself, so edges can shift: left 7 and width 7 both give 0, though
    // 14 twips would round to 1.
    return QRect(TwipsToPixelsHalfEven(left), TwipsToPixelsHalfEven(top), TwipsToPixelsHalfEven(width), TwipsToPixelsHalfEven(height));
}

void MakeFixedDialog(QDialog& dialog, int clientWidthTwips, int clientHeightTwips)
{
    // This replaces the whole set of flags and hides a dialog already shown, so call it before
    // showing.
    dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    dialog.setFixedSize(TwipsToPixelsHalfEven(clientWidthTwips), TwipsToPixelsHalfEven(clientHeightTwips));
}

// A closed account book: a blue cover with a light spine and two ruled lines.
void PaintDialogPicture(QPainter& painter)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF cover(14, 10, 44, 54);
    painter.setPen(QPen(QColor(20, 60, 120), 2));
    painter.setBrush(QColor(52, 110, 190));
    painter.drawRoundedRect(cover, 4, 4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 220, 245));
    painter.drawRect(QRectF(18, 12, 6, 50));
    painter.setPen(QPen(QColor(230, 240, 255), 2));
    painter.drawLine(QPointF(30, 26), QPointF(52, 26));
    painter.drawLine(QPointF(30, 34), QPointF(48, 34));
    painter.restore();
}
