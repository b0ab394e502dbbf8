/*
 * Answers each question from a window hook if one is set and otherwise from a fallback. Current
 * scroll values and the window size come through the page view's hooks, while maxima and setters
 * come through the editing hooks, so a window must fill both sets for scrolling to work as a
 * whole.
 */
#include "grid/EditingContext.h"

#include "grid/PageView.h"
#include "pages/EditingPort.h"

#include <QTimer>
#include <QWidget>

QPointF DragPoint;
int WheelTarget = 0;

int EditingContext::VerticalValue() const
{
    return view.host.verticalValue ? view.host.verticalValue() : EditPort().VerticalScrollValue();
}

int EditingContext::VerticalMaximum() const
{
    return host.verticalMaximum ? host.verticalMaximum() : EditPort().VerticalScrollMaximum();
}

void EditingContext::SetVerticalValue(int value) const
{
    if (host.setVerticalValue)
        host.setVerticalValue(value);
}

int EditingContext::HorizontalValue() const
{
    return view.host.horizontalValue ? view.host.horizontalValue() : EditPort().HorizontalScrollValue();
}

int EditingContext::HorizontalMaximum() const
{
    return host.horizontalMaximum ? host.horizontalMaximum() : EditPort().HorizontalScrollMaximum();
}

void EditingContext::SetHorizontalValue(int value) const
{
    if (host.setHorizontalValue)
        host.setHorizontalValue(value);
}

// The fallback is the geometry of the grid surface's parent, or an empty rectangle when it has
// none.
QRect EditingContext::PageArea() const
{
    if (host.pageArea)
        return host.pageArea();
    return view.Picture6->parentWidget() ? view.Picture6->parentWidget()->geometry() : QRect();
}

int EditingContext::WindowWidth() const
{
    if (view.host.clientSize)
        return view.host.clientSize().width();
    return window ? window->width() : 0;
}

// The size is cast before subtracting, so an empty RowBottoms gives -1 instead of wrapping round;
// callers therefore test for less than 1.
int EditingContext::DrawnRows() const { return static_cast<int>(view.RowBottoms.size()) - 1; }

void EditingContext::ShowHint(const std::string& text) const
{
    if (view.host.showHint)
        view.host.showHint(text);
}

// The global changes only when the window has no hook, so with a hook it may not show the current
// target.
void EditingContext::SetWheelTarget(int target) const
{
    if (host.setWheelTarget)
        host.setWheelTarget(target);
    else
        WheelTarget = target;
}

void EditingContext::StartHoverTimer(int number, QTimer& own) const
{
    if (host.startHoverTimer)
        host.startHoverTimer(number);
    else
        own.start();
}
