#pragma once
// The page view and the window around it as the editing handlers see them:
// the scroll bars, the page area, the status line, with the fallbacks of
// EditingHost for hooks the window left out.
#include "grid/EditingHost.h"

#include <string>

class PageView;
class QTimer;
class QWidget;

struct EditingContext {
    PageView& view;
    EditingHost& host;
    QWidget* window; // the main window: the candidate list and the menus live in it

    int VerticalValue() const;
    int VerticalMaximum() const;
    void SetVerticalValue(int value) const;
    int HorizontalValue() const;
    int HorizontalMaximum() const;
    void SetHorizontalValue(int value) const;
    QRect PageArea() const;   // Picture1
    int WindowWidth() const;  // the main window's inner width
    int DrawnRows() const;    // RowBottoms upper bound
    void ShowHint(const std::string& text) const; // Text2
    void SetWheelTarget(int target) const;
    // Starts the window's hover timer `number`, or `own` when the window has none.
    void StartHoverTimer(int number, QTimer& own) const;
};
