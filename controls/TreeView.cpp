#include "controls/TreeView.h"

#include "controls/InputCodes.h"
#include "controls/TreeViewPainter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

TreeView::TreeView(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    vbar_ = new QScrollBar(Qt::Vertical, this);
    hbar_ = new QScrollBar(Qt::Horizontal, this);
    vbar_->setRange(0, 100);
    hbar_->setRange(0, 500);
    vbar_->setPageStep(10);
    hbar_->setPageStep(10);
    connect(vbar_, &QScrollBar::valueChanged, this, [this](int v) { if (!syncing_) VerticalScrolled(v); });
    connect(hbar_, &QScrollBar::valueChanged, this, [this](int v) { if (!syncing_) HorizontalScrolled(v); });
}

void TreeView::RequestPaint()
{
    // The tree paints at once: the mouse works through the rows of the last paint.
    if (image_.size() != size()) image_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    PaintTreeView(image_, *this);
    update();
}

const QImage& TreeView::Image()
{
    if (viewWidth() != width() || viewHeight() != height()) SetViewSize(width(), height());
    if (image_.isNull()) RequestPaint();
    return image_;
}

void TreeView::ScrollBarsChanged()
{
    const TreeScrollBar& v = verticalBar();
    const TreeScrollBar& h = horizontalBar();
    syncing_ = true;
    vbar_->setRange(0, v.maximum);
    vbar_->setValue(v.value);
    hbar_->setRange(0, h.maximum);
    hbar_->setValue(h.value);
    syncing_ = false;
    const int w = width(), ht = height();
    if (v.visible && h.visible) {
        vbar_->setGeometry(w - 17, 1, 16, ht - 18);
        hbar_->setGeometry(1, ht - 17, w - 18, 16);
    } else if (v.visible) {
        vbar_->setGeometry(w - 17, 1, 16, ht - 2);
    } else if (h.visible) {
        hbar_->setGeometry(1, ht - 17, w - 2, 16);
    }
    vbar_->setVisible(v.visible);
    hbar_->setVisible(h.visible);
}

void TreeView::paintEvent(QPaintEvent*)
{
    if (image_.size() != size()) RequestPaint();
    QPainter p(this);
    p.drawImage(0, 0, image_);
}

void TreeView::resizeEvent(QResizeEvent*) { SetViewSize(width(), height()); }

void TreeView::mousePressEvent(QMouseEvent* e)
{
    PointerDown(ButtonCode(e->button()), ShiftMask(e->modifiers()), float(e->position().x()), float(e->position().y()));
}

void TreeView::mouseMoveEvent(QMouseEvent* e)
{
    PointerMove(ButtonMask(e->buttons()), ShiftMask(e->modifiers()), float(e->position().x()), float(e->position().y()));
}

void TreeView::mouseReleaseEvent(QMouseEvent* e)
{
    PointerUp(ButtonCode(e->button()), ShiftMask(e->modifiers()), float(e->position().x()), float(e->position().y()));
}

void TreeView::mouseDoubleClickEvent(QMouseEvent*) { DoubleClick(); }
