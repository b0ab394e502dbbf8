#pragma once
// The numbers the page derives, after a write: the running balances and the
// column totals come from the cells the row writer stored. The writer hands
// every row it stores back into the page's entry (its formula cells computed,
// its cells normalised), so whatever the page computed before the write is
// settled again here, once the rows are stored: every command that stores
// entries ends here, and the page shows, and prints, what the book holds.
// Nothing here reads or writes the book.
#include "pages/PageModel.h"

#include <vector>

// One entry stored at `row`: what the page counted of it in the column
// totals before (`counted`; nullptr for an entry the totals never held)
// leaves them and what was stored enters them; its balance is settled from
// its stored cells, and the change carried into the later entries (they
// follow the balance the entry showed before). Balances or totals that
// cannot be carried (past the range of money) keep their values.
void FollowStoredEntry(int row, const EntryRecord* counted);

// What a write of several entries did to the page from row `first` on.
struct StoredRows {
    // An entry the write stored at `row`, and what the column totals counted
    // of the entry that stood there before (nullptr: none, a row added).
    struct Stored {
        int row = 0;
        const EntryRecord* counted = nullptr;
    };
    int first = 1;                        // the first row whose contents or place changed
    std::vector<Stored> stored;           // in any order
    std::vector<const EntryRecord*> gone; // entries taken off the page, as the totals counted them
    bool moved = false;                   // the rows from `first` on took other contents or places
};

// Entries from row `first` on stored, moved, brought back or taken off the
// page: the column totals move by what the stored rows hold against what
// they counted and by the entries gone (money is whole ten-thousandths, so
// the differences are exact; contents that only move through the rows change
// no total), or are summed again over the page where most rows changed or a
// difference leaves the range. The balances from `first` on are settled in
// page order from their stored cells. A row is drawn again where it was
// stored, its balance changed, or (`moved`) the rows moved.
void FollowStoredRows(const StoredRows& write);

// Entries from row `first` to the last added to the page and stored (pasted,
// imported): their balances settled, and their stored numbers counted into
// the column totals.
void FollowAddedRows(int first);
