/*
 * Maps mouse events on the strip to entries: y gives a drawn row through RowBottoms, the scroll
 * value turns it into an entry, and x splits the strip at 12 between status mark and number. A
 * press on a number updates SelectionAnchor, and a move with a button down spreads the anchor
 * entry's state. Changes are followed by a redraw of the view.
 */
#include "grid/RowStripMouse.h"

#include "core/BusyPointer.h"
#include "grid/GridGeometry.h"
#include "grid/HoverFrame.h"
#include "grid/PageView.h"
#include "grid/RowSelection.h"
#include "pages/CellCommit.h"
#include "pages/EditingPort.h"
#include "pages/PageState.h"
#include "pages/StatusCycle.h"

#include <QCursor>
#include <QMouseEvent>

namespace {

constexpr const char* kRowNumberHint = "单击序号数字，【选取】或【取消选取】该帐目，用 Shift键或鼠标拖动 连续选取。";
constexpr const char* kStatusMarkHint = "单击序号数字前的符号，【注销】→【保护】→【取消】→【注销】该帐目";

} // namespace

RowStripMouse::RowStripMouse(EditingContext context) : context_(context)
{
    Shape2 = owned_.Keep(new HoverFrame("Shape2", context_.view.Picture2));
    Timer3.setInterval(100);
    // The connection ends with Timer3, a member, so the captured this cannot outlive the object.
    QObject::connect(&Timer3, &QTimer::timeout, [this] { Tick(); });
}

void RowStripMouse::Tick()
{
    QWidget* strip = context_.view.Picture2;
    // Polls the cursor rather than waiting for an event; the strip's lowest 40 pixels count as
    // outside.
    const QPoint at = strip->mapFromGlobal(QCursor::pos());
    if (at.x() >= 0 && at.x() <= strip->width() && at.y() >= 0 && at.y() <= strip->height() - 40)
        return;
    Timer3.stop();
    Shape2->hide();
}

// The entry under a y of the strip; 0 for none.
int RowStripMouse::RowAt(int y) const
{
    const auto& bottoms = context_.view.RowBottoms;
    const int drawn = DrawnRowAt(bottoms, y);
    if (drawn < 1 || drawn >= static_cast<int>(bottoms.size()))
        return 0; // above the rows, or the band under the last one
    // Drawn row 2 with a scroll value of 10 is entry 12; the range is tested again because the
    // entries may have changed since the drawing.
    const int row = drawn + context_.VerticalValue();
    return row >= 1 && row <= EntryCount() ? row : 0;
}

void RowStripMouse::Pressed(QMouseEvent* event)
{
    if (context_.DrawnRows() < 1)
        return;
    const QPoint at = event->position().toPoint();
    const int row = RowAt(at.y());
    if (row == 0)
        return;
    if (at.x() > 12) {
        // Ctrl+Shift+click is not a range click: it toggles the row like a plain one.
        const bool shiftOnly = (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
            == Qt::ShiftModifier;
        ClickRowNumber(PageEntries, row, shiftOnly, SelectionAnchor);
        context_.view.显示();
        return;
    }
    BusyPointer busy;
    // A text typed in the open cell is committed first: refused, it stays in
    // view (or is shown) and the click changes nothing, for the page may have
    // been read again under the row the pointer named.
    if (!OpenCellCommitted())
        return;
    const StatusClickResult result = ClickStatusMark(row, EditPort().AllowModificationChecked());
    if (result.kind != StatusClickResult::Kind::Ignored && result.kind != StatusClickResult::Kind::Refused) {
        if (entryStatusChanged)
            entryStatusChanged(row);
        context_.view.显示栏目();
        context_.view.显示();
    }
}

void RowStripMouse::Moved(QMouseEvent* event)
{
    context_.SetWheelTarget(2);
    context_.StartHoverTimer(3, Timer3);
    if (hideGridHover)
        hideGridHover();
    const QPoint at = event->position().toPoint();
    const int row = context_.DrawnRows() < 1 ? 0 : RowAt(at.y());
    if (row == 0) {
        Shape2->hide();
        return;
    }
    // Undoes the sum in RowAt, so i is at least 1: entry 12 at scroll value 10 gives i 2, and the
    // box starts 2 below the rule of drawn row 1.
    const int i = row - context_.VerticalValue();
    const int top = context_.view.RowBottoms[static_cast<std::size_t>(i - 1)] + 2;
    if (at.x() > 12)
        Shape2->setGeometry(10, top, 25, 18);
    else
        Shape2->setGeometry(0, top, 12, 18);
    Shape2->show();
    Shape2->raise();
    context_.ShowHint(at.x() > 12 ? kRowNumberHint : kStatusMarkHint);
    // DragOverRow is true on a change alone, so moving about within one row does not redraw the
    // grid again.
    if (event->buttons() != Qt::NoButton && DragOverRow(PageEntries, row, SelectionAnchor))
        context_.view.显示();
}
