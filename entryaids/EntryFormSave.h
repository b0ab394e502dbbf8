#pragma once
// The entry editor's save ("修改"): the texts of its fields go into the shown
// entry of the page and into the book as one change. Every customer and
// goods field the user changed is looked up first, so a name that matches
// nothing changes nothing; then one undo step, the cells with their totals,
// formula columns, balances, operator and time of change, and the entry's
// row, all in one transaction: a failure leaves page and book as they were.
#include <string>
#include <vector>

// Whether entry `row` may be changed now; when not, the refusal is shown:
// the allow-modification refusal for an entry without its editable flag
// while the switch is off, the protection message for an entry protected
// at any level (状态 2 and up), as in the grid.
bool MayChangeEntry(int row, bool allowModification);

// Saves the field texts (index = column, 1..N) into entry `row`. `loaded`
// holds what the fields showed when the entry was loaded or last saved: a
// customer or goods field that still shows it keeps its cell unlooked-up.
// True when the entry was saved; false when it was refused, a changed date
// field names no date or a customer or goods names no row (the message
// shown), or the write failed (reported).
bool SaveEntryForm(int row, const std::vector<std::string>& texts, const std::vector<std::string>& loaded,
                   bool allowModification);
