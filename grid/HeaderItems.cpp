/*
 * Turns mouse events on the header's small widgets into signals and draws the filter icon. The
 * labels pass on the raw event, while the icon reports only a finished click.
 */
#include "grid/HeaderItems.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

HeaderItemLabel::HeaderItemLabel(const QString& name, QWidget* parent) : QLabel(parent)
{
    setObjectName(name);
    // Moves are reported even with no button held.
    setMouseTracking(true);
    setCursor(Qt::SizeAllCursor);
}

// QLabel's own handler is not called, so the event stays accepted and does not go on to the
// parent.
void HeaderItemLabel::mousePressEvent(QMouseEvent* event) { emit mousePressed(event); }
void HeaderItemLabel::mouseMoveEvent(QMouseEvent* event) { emit mouseMoved(event); }
void HeaderItemLabel::mouseReleaseEvent(QMouseEvent* event) { emit mouseReleased(event); }

FilterIcon::FilterIcon(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Image2"));
    setFixedSize(16, 16);
    setCursor(Qt::PointingHandCursor);
}

void FilterIcon::paintEvent(QPaintEvent*)
{
    // A funnel: a wide mouth narrowing to a short spout.
    QPainter painter(this);
    const QPolygon funnel({QPoint(1, 2), QPoint(14, 2), QPoint(9, 8), QPoint(9, 14), QPoint(6, 12), QPoint(6, 8)});
    painter.setPen(QColor(40, 40, 40));
    painter.setBrush(QColor(250, 250, 250));
    painter.drawPolygon(funnel);
}

void FilterIcon::mousePressEvent(QMouseEvent* event) { event->accept(); }

void FilterIcon::mouseReleaseEvent(QMouseEvent* event)
{
    // The release arrives here even when the pointer has left the icon, so leaving it before
    // letting go cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}
