#include "controls/ListView.h"

#include "controls/InputCodes.h"
#include "controls/ListViewPainter.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

ListView::ListView(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    vbar_ = new QScrollBar(Qt::Vertical, this);
    hbar_ = new QScrollBar(Qt::Horizontal, this);
    for (QScrollBar* bar : {vbar_, hbar_}) {
        bar->hide();
        bar->setRange(0, 0);
        bar->setPageStep(10);
        bar->setSingleStep(1);
    }
    connect(vbar_, &QScrollBar::valueChanged, this, [this](int v) { if (!syncingBars_) VerticalScrolled(v); });
    connect(hbar_, &QScrollBar::valueChanged, this, [this](int v) { if (!syncingBars_) HorizontalScrolled(v); });
}

void ListView::RequestPaint()
{
    fullPaintDue_ = true;
    update();
}

void ListView::RequestHeaderPaint()
{
    headerPaintDue_ = true;
    update(0, 0, width(), 19);
}

void ListView::ScrollBarsChanged()
{
    const ListScrollBar& v = verticalBar();
    const ListScrollBar& h = horizontalBar();
    syncingBars_ = true;
    vbar_->setRange(0, v.maximum);
    vbar_->setValue(v.value);
    hbar_->setRange(0, h.maximum);
    hbar_->setValue(h.value);
    syncingBars_ = false;
    const int wc = std::max(width(), 50), hc = std::max(height(), 50);
    if (v.visible && h.visible) {
        vbar_->setGeometry(wc - 17, 1, 16, hc - 18);
        hbar_->setGeometry(1, hc - 17, wc - 2, 16);
    } else if (v.visible) {
        vbar_->setGeometry(wc - 17, 1, 16, hc - 2);
    } else if (h.visible) {
        hbar_->setGeometry(1, hc - 17, wc - 2, 16);
    }
    vbar_->setVisible(v.visible);
    hbar_->setVisible(h.visible);
}

void ListView::SetPointer(ListPointer pointer)
{
    switch (pointer) {
    case ListPointer::SizeWE: setCursor(Qt::SizeHorCursor); break;
    case ListPointer::Wait:
        if (!waitCursor_) QApplication::setOverrideCursor(Qt::WaitCursor);
        waitCursor_ = true;
        break;
    case ListPointer::Arrow:
        if (waitCursor_) QApplication::restoreOverrideCursor();  // only the hourglass the list set itself
        waitCursor_ = false;
        unsetCursor();
        break;
    }
}

void ListView::RenderIfDue()
{
    // A hidden widget gets its resize event only when shown.
    if (viewWidth() != width() || viewHeight() != height()) SetViewSize(width(), height());
    if (image_.size() != size()) {
        image_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        fullPaintDue_ = true;
    }
    if (fullPaintDue_) PaintListView(image_, *this);
    else if (headerPaintDue_) PaintListViewHeader(image_, *this);
    fullPaintDue_ = headerPaintDue_ = false;
}

const QImage& ListView::Image()
{
    RenderIfDue();
    return image_;
}

void ListView::paintEvent(QPaintEvent*)
{
    RenderIfDue();
    QPainter p(this);
    p.drawImage(0, 0, image_);
}

void ListView::resizeEvent(QResizeEvent*)
{
    SetViewSize(width(), height());
}

void ListView::mousePressEvent(QMouseEvent* e)
{
    pressed_ = true;
    PointerDown(ButtonCode(e->button()), ShiftMask(e->modifiers()), float(e->position().x()), float(e->position().y()));
}

void ListView::mouseMoveEvent(QMouseEvent* e)
{
    PointerMove(ButtonMask(e->buttons()), ShiftMask(e->modifiers()), float(e->position().x()), float(e->position().y()));
}

void ListView::mouseReleaseEvent(QMouseEvent* e)
{
    PointerUp(ButtonCode(e->button()), ShiftMask(e->modifiers()), float(e->position().x()), float(e->position().y()));
    if (pressed_ && e->buttons() == Qt::NoButton && rect().contains(e->position().toPoint())) RaiseClick();
    if (e->buttons() == Qt::NoButton) pressed_ = false;
}

void ListView::mouseDoubleClickEvent(QMouseEvent* e)
{
    mousePressEvent(e);
    RaiseDblClick();
}
