/*
 * Connects the scroll bar's rules to Qt. Mouse, size and visibility events become calls on model_,
 * which answers through the callbacks set in the constructor: they emit the signals, run the
 * repeat timer and redraw. Drawing goes through surface_: redraw renders the model into it, and
 * paintEvent only copies it to the screen.
 */
#include "controls/VScroll.h"

#include "controls/InputCodes.h"
#include "controls/ControlSettings.h"
#include "controls/VScrollPainter.h"

#include <QMouseEvent>
#include <QPainter>

VScroll::VScroll(QWidget* parent)
    : QWidget(parent)
{
    setFixedWidth(VScrollModel::kWidth);
    setMinimumHeight(VScrollModel::kMinHeight);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);

    repeat_.setInterval(model_.repeatInterval());
    connect(&repeat_, &QTimer::timeout, this, [this] { model_.repeatTick(); });

    model_.events.change = [this] { emit Change(); };
    model_.events.repaint = [this] { redraw(); };
    model_.events.settingsChanged = [this](const char*) { emit settingsChanged(); };
    // The interval is set even while the timer runs, which is how a held arrow goes from its long
    // first wait to the fast steps. An active timer is not started a second time.
    model_.events.repeatTimer = [this](bool on, int interval) {
        repeat_.setInterval(interval);
        if (!on)
            repeat_.stop();
        else if (!repeat_.isActive())
            repeat_.start();
    };
    model_.setHeight(std::max(height(), int(VScrollModel::kMinHeight)));
    redraw();
}

// The image is reallocated only when the size changes. update() merely schedules a paint, so
// several redraws in a row may reach the screen as one.
void VScroll::redraw()
{
    const QSize size(VScrollModel::kWidth, model_.height());
    if (surface_.size() != size)
        surface_ = QImage(size, QImage::Format_RGB32);
    QPainter dc(&surface_);
    PaintVScroll(dc, model_);
    update();
}

void VScroll::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    dc.drawImage(0, 0, surface_);
}

void VScroll::resizeEvent(QResizeEvent*)
{
    model_.setHeight(std::max(height(), int(VScrollModel::kMinHeight)));
    redraw();
}

void VScroll::showEvent(QShowEvent*)
{
    redraw();
}

void VScroll::hideEvent(QHideEvent*)
{
    // A bar hidden (or its window closed) while an arrow is held never sees
    // the release: the repeat must not go on stepping the value.
    if (repeat_.isActive())
        model_.release();
    model_.pointerLeft();
}

// The platform reports the pointer's leave (also when a window comes over the
// bar or the pointer leaves the program): nothing runs while it rests on the bar.
void VScroll::leaveEvent(QEvent*)
{
    model_.pointerLeft();
}

void VScroll::mousePressEvent(QMouseEvent* event)
{
    model_.press(int(event->position().y()));
}

// Qt sends this in place of the second press of a quick pair, so without it that press would be
// lost.
void VScroll::mouseDoubleClickEvent(QMouseEvent* event)
{
    model_.doubleClick(int(event->position().y()));
}

void VScroll::mouseMoveEvent(QMouseEvent* event)
{
    model_.move(int(event->position().y()), ButtonMask(event->buttons()));
    // While a button is held Qt keeps sending moves from outside the widget and holds back the
    // leave event. This must follow move(), which marks the pointer as over the bar again.
    if (PointerOutside(*this, event->position()))
        model_.pointerLeft();
}

void VScroll::mouseReleaseEvent(QMouseEvent*)
{
    model_.release();
}

void VScroll::WriteSettings(ControlSettings& s) const
{
    s.writeInt("Max", model_.Max(), 100);
    s.writeInt("Min", model_.Min(), 1);
    s.writeInt("Value", model_.value(), 1);
    s.writeInt("滚动条大改", model_.滚动条大改(), 10);
    s.writeInt("滚动条小改", model_.滚动条小改(), 1);
    s.writeBool("Enabled", model_.Enabled(), true);
}

void VScroll::ReadSettings(const ControlSettings& s)
{
    // The bounds come before Value, because setValue clamps to the range in force: a saved 500
    // read while Max is still 100 would become 100.
    model_.setMax(s.readInt("Max", 100));
    model_.setMin(s.readInt("Min", 1));
    model_.setValue(s.readInt("Value", 1));
    model_.set滚动条小改(s.readInt("滚动条小改", 1));
    model_.set滚动条大改(s.readInt("滚动条大改", 10));
    model_.setEnabled(s.readBool("Enabled", true));
}
