/*
 * Paints the print window's caption frame and its two page views. PreviewArea scales a page into a
 * given rectangle on grey, while PagePicture shows it pixel for pixel and can be dragged. The
 * setters only store their values and call update(); the drawing happens later in paintEvent.
 */
#include "reporting/PrintPreviewWidgets.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

const QColor AreaGrey(192, 192, 192);

void DottedFrame(QPainter& painter, const QRectF& frame)
{
    if (frame.isEmpty())
        return;
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen draws the right and bottom lines just outside the rectangle, so it is made
    // one pixel smaller to keep them inside.
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
}

} // namespace

CaptionFrame::CaptionFrame(const QString& caption, QWidget* parent) : QWidget(parent), caption_(caption)
{
    setAutoFillBackground(true);
}

void CaptionFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFontMetrics metrics(font());
    // The top border runs through the middle of the caption: with a text height of 16 it lies at y
    // = 8.
    const int middle = metrics.height() / 2;
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(QRect(0, middle, width() - 1, height() - middle - 1));
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(QRect(1, middle + 1, width() - 3, height() - middle - 3));
    const QRect captionRect(8, 0, metrics.horizontalAdvance(caption_) + 4, metrics.height());
    // Clears the border lines behind the caption, so it must come after both rectangles and before
    // the text.
    painter.fillRect(captionRect, palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(captionRect, Qt::AlignCenter, caption_);
}

PreviewArea::PreviewArea(QWidget* parent) : QWidget(parent) {}

void PreviewArea::ShowReduced(const QImage& page, const QRectF& sheet, const QRectF& printable)
{
    page_ = page;
    sheet_ = sheet;
    printable_ = printable;
    update();
}

void PreviewArea::ClearReduced()
{
    // The null image alone makes paintEvent stop after the grey; the old rectangles stay stored
    // but are not used.
    page_ = QImage();
    update();
}

void PreviewArea::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), AreaGrey);
    if (page_.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Stretches the page to the sheet rectangle, whatever the image's own size.
    painter.drawImage(sheet_, page_);
    DottedFrame(painter, printable_);
}

PagePicture::PagePicture(QWidget* parent) : QWidget(parent) {}

void PagePicture::SetPage(const QImage& page)
{
    page_ = page;
    update();
}

void PagePicture::SetPrintableFrame(const QRectF& frame)
{
    frame_ = frame;
    update();
}

void PagePicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!page_.isNull())
        painter.drawImage(QPointF(0, 0), page_);
    // Drawn last, so that the page does not cover the frame.
    DottedFrame(painter, frame_);
}

void PagePicture::mousePressEvent(QMouseEvent* event) { dragStart_ = event->position(); }

void PagePicture::mouseMoveEvent(QMouseEvent* event)
{
    // An equality test, not a mask: dragging pauses while another button is held as well.
    if (event->buttons() != Qt::LeftButton)
        return;
    const QPointF by = event->position() - dragStart_;
    // Event positions are relative to this widget, which moves along, so dragStart_ stays as it
    // was. Pressed at x = 50 and moved to 60, the widget goes 10 to the right and the pointer is
    // over 50 again.
    move(pos() + by.toPoint());
}
