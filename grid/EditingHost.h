#pragma once
// What the in-place editing (cell editor, row strip, column header, grid
// hover) asks of the main window besides the page view's own hooks. Every
// hook is optional: an absent reader falls back to the installed editing port
// (pages/EditingPort.h) or reads 0, an absent action does nothing.
#include <QPoint>
#include <QPointF>
#include <QRect>

#include <functional>
#include <string>

// The last press in the page view that a horizontal drag is measured from
// (shared with the page header's drags and the page tree).
extern QPointF DragPoint;
// What the mouse wheel scrolls: 1 the page tree, 2 the grid.
extern int WheelTarget;

struct EditingHost {
    // VScroll1: setting the value runs its change handler (显示 draws the rows);
    // a hidden bar keeps its value, so a caller reads back where the rows are.
    std::function<int()> verticalMaximum;
    std::function<void(int)> setVerticalValue;
    // HScroll1: setting the value moves the grid and redraws the strips.
    std::function<int()> horizontalMaximum;
    std::function<void(int)> setHorizontalValue;
    // Picture1, the page-view container, in the main window's client pixels.
    std::function<QRect()> pageArea;
    // A command of the main window's command table, run as a click on its
    // menu item; whether it is enabled now (absent: disabled).
    std::function<void(const std::string& name)> runCommand;
    std::function<bool(const std::string& name)> commandEnabled;
    // One wheel step over the page tree (WheelTarget 1): -1 up, +1 down.
    std::function<void(int step)> scrollTree;
    // The window keeps WheelTarget itself (absent: the global below is used).
    std::function<void(int target)> setWheelTarget;
    // The window's hover timer 2 (grid), 3 (row strip) or 4 (column header)
    // starts; it calls the editing's hide functions once the mouse has left.
    // Absent: the editing's own timers run.
    std::function<void(int timer)> startHoverTimer;
};
