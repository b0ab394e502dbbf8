/*
 * Draws a month's days and turns the mouse into a hover box or a click signal. Redraw paints the
 * days into an image, and paintEvent copies that image and lays the oval, the today link and the
 * hover box over it, so moving the mouse does not paint the days again. Redraw therefore has to
 * run after the model's month or the widget's size changes. Layout and hit tests work in twips;
 * drawing converts them to pixels and mouse positions go the other way.
 */
#include "entryaids/MonthGridView.h"

#include "core/Drawing.h"
#include "entryaids/Twips.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr const char* kGridFace = "宋体";

void PaintDay(QPainter& dc, const DayCell& cell, const DayLabel& label)
{
    const QPoint number = TwipsToPixelsHalfAway(DayNumberPosition(cell));
    PaintText(dc, number.x(), number.y(), label.number, Rgb(0, 0, 0), kNoColour, 10, kGridFace, false, false,
              false, false, 0);
    const QPoint lunar = TwipsToPixelsHalfAway(LunarTextPosition(cell));
    PaintText(dc, lunar.x(), lunar.y(), label.lunar, label.lunarColour, kNoColour, 9, kGridFace, false, false,
              false, false, 0);
    if (label.isToday) {
        const QPoint centre = TwipsToPixelsHalfAway(TodayMarkCentre(cell));
        // The painter is shared by all days of the month, so pen, brush and render hint are put
        // back for the next cell.
        dc.save();
        dc.setRenderHint(QPainter::Antialiasing, false);
        dc.setPen(ToQColor(kTodayMarkColour));
        dc.setBrush(Qt::NoBrush);
        dc.drawEllipse(QPointF(centre), kTodayMarkRadius / double(TwipsPerPixel),
                       kTodayMarkRadius * kTodayMarkAspect / TwipsPerPixel);
        dc.restore();
    }
}

QPoint TwipsOf(const QPointF& pixels)
{
    // Scaled before the cut to int, so a fractional pixel position keeps its part in twips.
    return QPoint(int(pixels.x() * TwipsPerPixel), int(pixels.y() * TwipsPerPixel));
}

} // namespace

MonthGridView::MonthGridView(const DatePickerModel& model, QWidget* parent) : QWidget(parent), model_(model)
{
    // Without tracking, Qt sends move events only while a button is held, and hovering would show
    // nothing.
    setMouseTracking(true);
    setAutoFillBackground(false);
}

void MonthGridView::Redraw()
{
    // The old box may belong to a cell of the month shown before.
    hoverVisible_ = false;
    // At least 1 by 1 pixel, because a QPainter cannot open on the null image an empty size gives.
    days_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    days_.fill(ToQColor(SystemColour(SysButtonFace)));
    QPainter dc(&days_);
    const MonthLayout layout = model_.Layout();
    // CellOfDay is dereferenced unchecked: the layout must hold a cell for each day from 1 to
    // dayCount.
    for (int day = 1; day <= layout.dayCount; ++day)
        PaintDay(dc, *CellOfDay(layout, day), LabelOfDay(layout, day, model_.Today()));
    dc.end();
    update();
}

void MonthGridView::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    dc.drawImage(0, 0, days_);
    dc.setPen(ToQColor(kTodayOvalColour));
    dc.setBrush(Qt::NoBrush);
    // One pixel less each way, since a one-pixel outline reaches one pixel beyond the rectangle's
    // width and height.
    dc.drawEllipse(TwipsToPixelsHalfAway(TodayOvalRect()).adjusted(0, 0, -1, -1));
    const QRect link = TwipsToPixelsHalfAway(TodayLinkRect());
    PaintText(dc, link.x(), link.y(), model_.TodayLinkText(), Rgb(0, 0, 0), kNoColour, 10.5, kGridFace, false,
              false, false, false, 0);
    if (hoverVisible_) {
        const QRect box = TwipsToPixelsHalfAway(hoverBox_);
        // QRect::right() and bottom() name the last pixel inside, hence the + 1 for the far edges.
        DrawBox(dc, box.left(), box.top(), box.right() + 1, box.bottom() + 1, kNoColour, PenSolid, Rgb(0, 0, 0));
    }
}

void MonthGridView::ShowHoverBox(const QRect& twips)
{
    // Moves within one cell arrive in numbers and need no repaint.
    if (hoverVisible_ && hoverBox_ == twips)
        return;
    hoverBox_ = twips;
    hoverVisible_ = true;
    update();
}

void MonthGridView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = TwipsOf(event->position());
    if (TodayLinkRect().contains(at)) {
        ShowHoverBox(TodayLinkHoverBox());
        return;
    }
    const MonthLayout layout = model_.Layout();
    // Off the days nothing is cleared, so the box stays on the last day or link touched.
    if (const auto day = DayAt(layout, at.x(), at.y()))
        ShowHoverBox(HoverBoxOfDay(layout, *day));
}

void MonthGridView::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = TwipsOf(event->position());
    if (TodayLinkRect().contains(at)) {
        // The link is a label over the grid: it answers a left click, never a day pick.
        if (event->button() == Qt::LeftButton)
            emit todayLinkClicked();
        return;
    }
    // Any mouse button picks a day, unlike the link above.
    if (const auto day = DayAt(model_.Layout(), at.x(), at.y()))
        emit dayClicked(*day);
}
