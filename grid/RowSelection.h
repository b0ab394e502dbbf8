#pragma once
// Selecting entries on the row strip: a click on a row number selects or
// deselects it and moves the anchor, Shift-click selects the range from the
// anchor, and dragging gives every row passed over the anchor's state.
#include "pages/PageModel.h"

#include <vector>

// The anchor of Shift ranges (0 = none); kept while the window lives.
extern int SelectionAnchor;

// A click on row `row`'s number (entries 1..n; element 0 is never selected).
// With `shiftOnly` (Shift and no other modifier) and an anchor on the page,
// exactly the rows from the anchor to the clicked one are selected.
void ClickRowNumber(std::vector<EntryRecord>& entries, int row, bool shiftOnly, int& anchor);

// The mouse passes over row `row` with a button down: the row takes the
// anchor entry's selection (no anchor: deselected). True when it changed.
bool DragOverRow(std::vector<EntryRecord>& entries, int row, int& anchor);
