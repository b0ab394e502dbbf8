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

enum class EntryFormSaved {
    Saved,
    // Refused, a changed field its column's check refuses (a date that
    // names no date, a text that is no number or a number past the cell's
    // range), a customer or goods names no row (each with its message), or
    // the write failed (reported): page and book as they were.
    NotSaved,
    // Another computer changed or deleted the entry meanwhile: the page took
    // the book's row in its place (or dropped the entry), after telling so.
    EntryReplaced,
};

// Saves the field texts (index = column, 1..N) the user typed (`typed`, by
// column: the fields typed into since the entry was shown, not those the
// editor worked out from a formula) into entry `row`, each as its cell takes
// a value typed into it in the grid (TakeValueForCell); a field typed back to
// what its cell holds changes nothing. The formula cells that follow them
// are worked out by the row writer from the row as stored. `loaded`
// holds what the fields showed when the entry was loaded or last saved: a
// customer or goods field that still shows it keeps its cell unlooked-up.
// The locked fields (operator, time of change, balance) store nothing; a
// save in which no stored value changes writes nothing and records no step.
EntryFormSaved SaveEntryForm(int row, const std::vector<std::string>& texts, const std::vector<std::string>& loaded,
                             const std::vector<bool>& typed, bool allowModification);
