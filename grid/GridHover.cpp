/*
 * Follows the mouse over the grid and keeps the hover box, the add-entry label and the status hint
 * in step with it. Moved finds the row and column under the pointer, lets Drag scroll if a button
 * is held, then places the marks. RowsDrawn corrects the band's marks after a redraw, and Tick
 * takes all marks away once the pointer is outside. Row numbers on screen become entry numbers by
 * adding the vertical scroll value.
 */
#include "grid/GridHover.h"

#include "core/DateText.h"
#include "grid/CellHints.h"
#include "grid/GridGeometry.h"
#include "grid/HoverFrame.h"
#include "grid/PageView.h"
#include "pages/PageState.h"

#include <QCursor>
#include <QLabel>
#include <QMouseEvent>

#include <cmath>

GridHover::GridHover(EditingContext context) : context_(context)
{
    Shape1 = owned_.Keep(new HoverFrame("Shape1", context_.view.Picture6));
    Label1 = owned_.Keep(new QLabel(QString::fromUtf8(AddEntryLabelText), context_.view.Picture6));
    Label1->setObjectName("Label1");
    // Mouse moves over the label go through to the grid, so the band keeps being tracked beneath
    // its own text.
    Label1->setAttribute(Qt::WA_TransparentForMouseEvents);
    Label1->adjustSize();
    Label1->hide();
    Timer2.setInterval(100);
    // The timer is a member, so it dies with this object and the captured pointer does not outlive
    // it.
    QObject::connect(&Timer2, &QTimer::timeout, [this] { Tick(); });
}

void GridHover::Hide()
{
    Shape1->hide();
    Label1->hide();
}

// The band lies under the last entry: an entry added there, or the scroll
// bar's rule, moves it, and scrolling can take it out of the drawn rows. Its
// box and hint follow it, and go with it, never standing over an entry.
void GridHover::RowsDrawn()
{
    // A label that is not hidden is the sign that the band is the thing marked; a box over an
    // ordinary cell is left alone here.
    if (Label1->isHidden())
        return;
    const auto& bottoms = context_.view.RowBottoms;
    const int n = static_cast<int>(bottoms.size()) - 1;
    // The band exists only when the last drawn row is the last entry: scrolled past 5 with 20 rows
    // drawn, that means exactly 25 entries.
    if (n < 1 || context_.VerticalValue() + n != EntryCount()) {
        Hide();
        return;
    }
    const int top = bottoms[static_cast<std::size_t>(n)] + 1;
    Shape1->move(Shape1->x(), top);
    Label1->move(Label1->x(), top + 4);
}

// The mouse has left the grid area of the window: the marks go.
void GridHover::Tick()
{
    QWidget* window = context_.window;
    if (!window)
        return;
    // The cursor is polled because the grid receives no moves once the pointer is elsewhere.
    const QPoint at = window->mapFromGlobal(QCursor::pos());
    const int gridTop = context_.PageArea().y() + context_.view.Picture6->y();
    if (at.x() >= 39 && at.x() <= window->width() - 20 && at.y() >= gridTop && at.y() <= window->height() - 63)
        return;
    Timer2.stop();
    Hide();
}

void GridHover::Drag(QMouseEvent* event)
{
    const Qt::MouseButtons buttons = event->buttons();
    // Exactly one button must be held; left and right together do not scroll.
    if (buttons != Qt::LeftButton && buttons != Qt::RightButton)
        return;
    const QPointF at = event->position();
    const double dx = DragPoint.x() - at.x(), dy = DragPoint.y() - at.y();
    // One horizontal unit shifts the grid by 2 pixels, hence the half. A dx of 7 gives 3 units and
    // −7 gives −4, since floor rounds downwards. DragPoint keeps its x because the grid itself
    // moves under the pointer.
    const int step = static_cast<int>(std::floor(dx / 2));
    const int h = context_.HorizontalValue();
    if (dx > 0)
        context_.SetHorizontalValue(std::min(h + step, context_.HorizontalMaximum()));
    else if (dx < 0)
        context_.SetHorizontalValue(std::max(h + step, 0));
    const int v = context_.VerticalValue();
    // Vertically the page moves one entry for a pull of more than 20 pixels, and the y of
    // DragPoint is then reset so that the next entry needs a fresh pull.
    if (dy > 20) {
        DragPoint.setY(at.y());
        context_.SetVerticalValue(std::min(v + 1, context_.VerticalMaximum()));
    } else if (dy < -20) {
        context_.SetVerticalValue(std::max(v - 1, 0));
        DragPoint.setY(at.y());
    }
}

void GridHover::Moved(QMouseEvent* event)
{
    context_.SetWheelTarget(2);
    context_.StartHoverTimer(2, Timer2);
    const auto& bottoms = context_.view.RowBottoms;
    const int n = static_cast<int>(bottoms.size()) - 1;
    if (n < 1)
        return;
    const QPoint at = event->position().toPoint();
    const int top = context_.VerticalValue();
    int drawn = DrawnRowAt(bottoms, at.y());
    const int row = drawn == 0 ? 0 : drawn + top;
    const auto span = ColumnAtX(ColumnAttributes, at.x(), 4);
    Drag(event);
    if (!span || row == 0) {
        context_.ShowHint(OutsideCellsHint);
        Hide();
        return;
    }
    Shape1->show();
    Shape1->raise();
    if (row == EntryCount() + 1) {
        const int h = context_.HorizontalValue();
        // Here row − top − 1 is the last entry's drawn row, so y lies just under its bottom edge.
        const int y = bottoms[static_cast<std::size_t>(row - top - 1)] + 1;
        // The 2 * h cancels the grid's own shift, so the band stays still in the window: at h = 10
        // the grid's left is 16 and the box's 22, together 38 as for every h.
        Shape1->setGeometry(2 * h + 2, y, context_.PageArea().width() - 56, 20);
        Label1->move(Shape1->x() + (Shape1->width() - Label1->width()) / 2, Shape1->y() + 4);
        Label1->show();
        Label1->raise();
        context_.ShowHint(AddEntryBandHint);
        return;
    }
    // Keeps the index into PageEntries below within the page's entries.
    if (row > EntryCount() + 1)
        return;
    Label1->hide();
    const EntryRecord& entry = PageEntries[static_cast<std::size_t>(row)];
    const ColumnRecord& column = ColumnAttributes[static_cast<std::size_t>(span->column)];
    try {
        if (auto hint = GridCellHint(column.类型, entry.Cells[span->column], entry.修改时间, Today()))
            context_.ShowHint(*hint);
    } catch (const std::exception&) {
        // A hint that cannot be made leaves the status line as it was.
    }
    const int k = row - top;
    // The strip under the last drawn row can belong to an entry not drawn yet (k = n + 1). Its
    // hint is given, but RowBottoms has no lower edge for it, so the box is not moved.
    if (k < 1 || k > n)
        return;
    const int boxTop = bottoms[static_cast<std::size_t>(k - 1)] + 1;
    // With bottoms 20 and 40 the box covers y 21 to 39; a row without height still gets one pixel.
    const int height = std::max(1, bottoms[static_cast<std::size_t>(k)] - bottoms[static_cast<std::size_t>(k - 1)] - 1);
    // The first shown column's box starts one pixel further left: a span of 4 to 70 gives x 3 and
    // width 66, while a later one of 70 to 136 gives x 70 and width 65.
    if (span->left == 4)
        Shape1->setGeometry(3, boxTop, span->right - 4, height);
    else
        Shape1->setGeometry(span->left, boxTop, span->right - span->left - 1, height);
}
