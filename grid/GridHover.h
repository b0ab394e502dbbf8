#pragma once
// Mouse moves over the entry grid: the hover box Shape1 over the cell under
// the mouse with its hint in the status line, the add-entry band under the
// last entry with its label Label1, and scrolling the page while the left or
// right button is held. Timer2 hides the marks once the mouse has left.
#include "grid/EditingContext.h"
#include "grid/OwnedWidgets.h"

#include <QTimer>

class HoverFrame;
class QLabel;
class QMouseEvent;

class GridHover {
public:
    explicit GridHover(EditingContext context);
    GridHover(const GridHover&) = delete;
    GridHover& operator=(const GridHover&) = delete;

    HoverFrame* Shape1;
    QLabel* Label1;
    QTimer Timer2;

    void Moved(QMouseEvent* event);
    void Hide();
    // The rows were drawn again: the add-entry band's marks go with the band.
    void RowsDrawn();

private:
    void Drag(QMouseEvent* event);
    void Tick();

    OwnedWidgets owned_;
    EditingContext context_;
};
