#pragma once
// The mouse on the row strip Picture2: a click on a row number selects (Shift
// for a range, dragging for the rows passed over), a click on a status mark
// moves the entry through the status cycle; the hover box Shape2 and the
// strip's hints. Timer3 hides Shape2 once the mouse has left the strip.
#include "grid/EditingContext.h"
#include "grid/OwnedWidgets.h"

#include <QTimer>

#include <functional>

class HoverFrame;
class QMouseEvent;

class RowStripMouse {
public:
    explicit RowStripMouse(EditingContext context);
    RowStripMouse(const RowStripMouse&) = delete;
    RowStripMouse& operator=(const RowStripMouse&) = delete;

    HoverFrame* Shape2;
    QTimer Timer3;

    void Pressed(QMouseEvent* event);
    void Moved(QMouseEvent* event);

    // The grid's hover marks are hidden while the mouse is over the strip.
    std::function<void()> hideGridHover;
    // The editor on entry `row` (if any) takes the entry's new lock.
    std::function<void(int row)> entryStatusChanged;

private:
    int RowAt(int y) const;
    void Tick();

    OwnedWidgets owned_;
    EditingContext context_;
};
