#pragma once
// What the window-text test checks on one shown window, as a list of the
// problems found (empty: every text whole, nothing overlapping):
// - every visible label, button (ours and Qt's), check box, radio button and
//   frame caption draws its text whole within its own rectangle, at its font;
// - no visible child of a frame lies over that frame's caption;
// - every combo box shows its current text whole in its text area; a
//   drop-down list shows each of its items whole when chosen;
// - a label's text keeps a few pixels from a control beside it, and stays
//   inside its parent, clear of the window's edge;
// - a button or a read-only line (a hint) keeps clear of the window's edge;
// - every row of a drawn tree shows its text whole without scrolling;
// - a read-only line shows its text whole;
// - no two visible sibling controls overlap;
// - a window with a title bar is wide enough for its title;
// - a list shows its dates and times whole.
// Controls inside Qt's compound widgets (a list's viewport, a combo box's
// parts) are Qt's own layout and are not looked at.
#include <QStringList>

#include <string>
#include <vector>

class QWidget;

std::vector<std::string> WindowTextProblems(QWidget* window);

// Names controls of `window` (by object name) that lie over or under their
// siblings by design, e.g. a canvas running under the scroll bars that frame
// it. Their texts are still checked. Say why where a case calls it.
void AllowOverlapsByDesign(QWidget* window, const QStringList& objectNames);

// Names drop-down lists of `window` whose items are the machine's own names
// (mounted volumes), of any length: only the chosen item is checked.
void AllowItemsFromTheMachine(QWidget* window, const QStringList& objectNames);
