#pragma once
// Entries of the page that other computers added after its last row, and
// the page's own entries added after them. The book gives a new row the next
// row ID, after every row added elsewhere, so a page without a sort that
// appends entries of its own shows those others first, in the book's order:
// it takes them in before its own rows (the sync tick with its switch up
// leaves them away until then). Entries the user took off the page by hand
// stay off it where no other computer touched their rows.
#include <cstdint>

// Inside the transaction that appends the page's own entries (it holds the
// book for writing, so nothing lands in between): the entries of the page's
// query in rows other computers touched after the page's last row come onto
// the page before row `before`, with their totals and balances. Where every
// such raise touched only rows after the page's last row, the page is then
// as if read now, and the sync tick keeps it and its history. Returns how
// many came in.
int TakeInEntriesAddedAfterPage(int before);

// The first step of every append of the page's own entries (a new entry, a
// paste, an import), inside its transaction: the entries added elsewhere
// after the page come in at its end, and the own entries follow them, so
// that they take their defaults and balances from the entries above them
// as a fresh read shows them. Returns the row the first own entry takes.
int BeginOwnAppend();

// Whether entries of the page's query that the page does not show lie in
// rows other computers touched between the page's last row before its own
// first added row `firstAdded` and that row: its own entries would stand
// after entries it does not show.
bool UnseenEntriesBeforeOwnRows(std::int32_t firstAdded);

// Where a refused step keeps the page and its history: in a transaction of
// its own, a page that shows the book's entries of the page in the book's
// order (BookOrderCheck.h) takes in, at its end, those added or moved
// elsewhere after its rows, as an own append does. Whether the page then
// shows every entry of its query in the book's order; false when it cannot
// (rows up to its last were touched elsewhere, the book could not be read):
// the page then takes in nothing and is to be read again.
bool PageTakesInEntriesAddedAfterIt();
