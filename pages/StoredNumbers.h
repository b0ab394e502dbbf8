#pragma once
// The numbers the page derives, after a write: the running balances and the
// column totals come from the cells the row writer stored. The writer hands
// every row it stores back into the page's entry (its formula cells computed,
// its cells normalised), so whatever the page computed before the write is
// settled again here, once the rows are stored: every command that stores
// entries ends here, and the page shows, and prints, what the book holds.
// Nothing here reads or writes the book.
#include "pages/PageModel.h"

// One entry stored at `row`: what the page counted of it in the column
// totals before (`counted`; nullptr for an entry the totals never held)
// leaves them and what was stored enters them; its balance is settled from
// its stored cells, and the change carried into the later entries (they
// follow the balance the entry showed before). Balances or totals that
// cannot be carried (past the range of money) keep their values.
void FollowStoredEntry(int row, const EntryRecord* counted);

// Entries from row `first` on stored, moved, brought back or taken off the
// page: their balances settled in page order from their stored cells, their
// rows drawn again, and every column total summed again over the page.
void FollowStoredRows(int first);

// Entries from row `first` to the last added to the page and stored (pasted,
// imported): their balances settled, and their stored numbers counted into
// the column totals.
void FollowAddedRows(int first);
