#pragma once
// Clicks as a user's click arrives: through the top-level window that holds
// the control, at the control's position, so whatever the window does with a
// press (a pop-up taking the release, a box over the control) happens as on
// screen.
#include "support/TopLevelClick.h"

#include <QPoint>
#include <Qt>

class Form1;
class QAction;
class QMenu;
class QWidget;

// A click on the item of an open pop-up menu, through the menu's own window.
void ClickMenuItem(QMenu* menu, QAction* item);

// Points of the main window's page view: the name of shown column `column` in
// the column header (Picture3), and a cell of drawn row `drawnRow` (1 = the
// top row on screen) in the grid (Picture6).
QPoint ColumnNamePoint(Form1& window, int column);
QPoint CellPoint(Form1& window, int column, int drawnRow);

// A click on node `index` of the page tree, brought into view first.
void ClickTreeNode(Form1& window, int index, Qt::MouseButton button = Qt::LeftButton);
