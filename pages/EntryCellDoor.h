#pragma once
// The one door of an entry's cells into the book. Every statement that
// writes cells of a category's entry table takes each cell it writes through
// the column's one check of a value (TakeArrivingValue, ArrivingCellValues.h)
// here: the row writer (RowWrite.h), which every command of the page uses,
// the customer copy and the old-book conversion. So no path, whatever it
// checked on its own, stores a value its column refuses: "1,234" or "一千"
// in a number cell, a number past the range, a text that is no date in a date
// cell. A refused cell stops the write before anything of it is stored and
// throws EntryCellRefused, which the path tells (TellWriteFailure,
// WriteFailure.h) in the words the cell editor uses for a refused value.
// The checks a path makes itself stay, for the messages they give.
#include "core/storage/BookError.h"
#include "core/storage/FieldValue.h"
#include "pages/ArrivingCellValues.h"
#include "pages/PageModel.h"

#include <string>
#include <string_view>

// A cell that its column refuses, named: nothing of the write was stored.
class EntryCellRefused : public BookError {
public:
    EntryCellRefused(const ColumnRecord& column, const std::string& text, CellRefusal why);
    const std::string& column() const { return column_; }
    const std::string& text() const { return text_; }
    CellRefusal why() const { return why_; }

private:
    std::string column_;
    std::string text_;
    CellRefusal why_;
};

// Takes one cell of `column` as its field stores it, in place (a number as
// the book keeps it, a text cut to its field); the cells of the other types
// (customers, goods, the program's own) pass as they are. Throws
// EntryCellRefused when the column refuses the cell, which then stays as it was.
void TakeEntryCell(const ColumnRecord& column, std::string& cell);

// Whether the cell holds a value of its column already in the form its field
// stores and gives back (a number as the book writes it, within the range; a
// date as written; a text that fits its field): the door takes it as it is,
// so a cell that is only carried (moved, undone) is not read again.
bool CellAsStored(const ColumnRecord& column, std::string_view cell);

// A field value of a column of type `type` named `name` that a write copies
// into an entry table rather than taking it from a cell (a copy of stored
// rows): taken as its text would be, as above, in place (a text cut to its
// field); a stored date or an empty field passes as it is. Throws
// EntryCellRefused.
void AdmitEntryField(std::string_view type, const std::string& name, FieldValue& value);

// Tells a refused cell: the warning of its kind of cell, then the words
// naming the column, the value and why ("［金额］：“1,234”不是数字").
void TellRefusedCell(const EntryCellRefused& refusal);
