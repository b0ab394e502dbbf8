/*
 * Two overlays that start hidden: one paints an outline, the other a tinted copy of what the grid
 * has drawn.
 */
#include "grid/HoverFrame.h"

#include "grid/PictureBox.h"

#include <QPainter>

HoverFrame::HoverFrame(const QString& name, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void HoverFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QColor(0, 0, 0));
    // A one-pixel pen draws its far line at x + width, so a box 20 wide needs 19 to stay inside.
    painter.drawRect(0, 0, width() - 1, height() - 1);
}

RowTint::RowTint(const QString& name, PictureBox* grid, ColorRef colour) : QWidget(grid), grid_(grid), colour_(colour)
{
    setObjectName(name);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void RowTint::paintEvent(QPaintEvent*)
{
    // The tint is a child of the grid, so its geometry is already in the grid's coordinates.
    QImage beneath = grid_->surface().copy(geometry()).convertToFormat(QImage::Format_RGB32);
    {
        QPainter mask(&beneath);
        mask.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        mask.fillRect(beneath.rect(), ToQColor(colour_));
    }
    QPainter painter(this);
    painter.drawImage(0, 0, beneath);
}
