#pragma once
// The book itself judges the order of a write that changes which entries are
// live or where they stand: inside the write's transaction, the live rows of
// the book between the least and the greatest row ID it touched (and, around
// an entry made live again, its neighbours on the page) must be the rows the
// page shows there (on a page of part of the book, the rows there its filter
// selects), and those the record of content moves cannot vouch for must hold
// what the page shows; on a page of part of the book, no entry it does not
// show may have been moved across that range, nor past the row of an entry
// made live again, elsewhere since the page was read. Rows the write added
// itself are its own.
//
// A write that only makes entries live again (an undo of a delete, a redo
// of new or pasted entries) moves no other entry: each goes back into its
// own row. It is refused only where a move elsewhere after its step was last
// applied carried an entry past such a row (or the record of moves no longer
// reaches back to then), or where a neighbour the page shows beside it was
// moved elsewhere and the record cannot tell that the page still shows it
// in its place (see RequireRevivedInPlace in the source).
#include "pages/OrderChanges.h"

// Throws RowWriteRefused: AddedElsewhere when the book holds a live row there
// the page does not show, Reordered when a row the page shows there no longer
// holds what it shows.
void RequirePageOrderInBook(const NotedOrderChanges& changes);

// Whether the page shows the book's entries of the page in the book's order,
// as far as the record of content moves (PageOrder.h) can vouch for it: every
// row of the page that another computer moved contents through, deleted or
// brought back since the page was read still holds what the page shows; no
// row the page does not show that such a raise touched holds an entry the
// page's query selects (an entry added, brought back or carried there); and
// a page without a sort shows its rows in row ID order. Reads the book's
// count of content moves first. Entries the user took off the page by hand
// stay off it where no other computer touched their rows, and a field
// changed elsewhere moves no entry (the sync tick shows it). Rows after the
// last row of a page without a sort are not looked at: what was added there
// elsewhere stands after everything the page shows, and comes in with the
// sync tick while its switch is down.
bool PageShowsBookOrder();
