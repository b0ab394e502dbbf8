/*
 * Lets other code draw at any time by keeping the picture in an image, from which paintEvent
 * copies the rectangle to be repainted. The image is brought up to the widget's size on a resize
 * and before the non-const surface() hands it out for drawing. Input events go straight out as
 * signals.
 */
#include "grid/PictureBox.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

PictureBox::PictureBox(const QString& name, ColorRef backColour, QWidget* parent)
    : QWidget(parent), back_(backColour)
{
    setObjectName(name);
    // Qt no longer clears the box before paintEvent, so the surface must cover the whole widget;
    // Grow sees to that.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

QImage& PictureBox::surface()
{
    Grow();
    return surface_;
}

void PictureBox::Cls()
{
    surface().fill(ToQColor(back_));
}

void PictureBox::Refresh()
{
    repaint();
}

void PictureBox::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.drawImage(event->rect(), surface_, event->rect());
}

void PictureBox::resizeEvent(QResizeEvent*)
{
    Grow();
}

void PictureBox::Grow()
{
    if (surface_.width() >= width() && surface_.height() >= height())
        return;
    // Taking the larger of both sizes loses nothing: a 300x200 surface in a 200x250 box becomes
    // 300x250.
    QImage grown(std::max(width(), surface_.width()), std::max(height(), surface_.height()), QImage::Format_RGB32);
    grown.fill(ToQColor(back_));
    if (!surface_.isNull()) {
        QPainter painter(&grown);
        painter.drawImage(0, 0, surface_);
    }
    surface_ = std::move(grown);
}

void PictureBox::mousePressEvent(QMouseEvent* event) { emit mousePressed(event); }
void PictureBox::mouseMoveEvent(QMouseEvent* event) { emit mouseMoved(event); }
void PictureBox::mouseReleaseEvent(QMouseEvent* event) { emit mouseReleased(event); }
void PictureBox::mouseDoubleClickEvent(QMouseEvent* event) { emit doubleClicked(event); }
void PictureBox::wheelEvent(QWheelEvent* event) { emit wheelTurned(event); }
void PictureBox::keyPressEvent(QKeyEvent* event) { emit keyPressed(event); }
void PictureBox::keyReleaseEvent(QKeyEvent* event) { emit keyReleased(event); }
void PictureBox::leaveEvent(QEvent*) { emit pointerLeft(); }
