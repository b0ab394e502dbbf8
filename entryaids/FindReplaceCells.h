#pragma once
// How find and replace reads and changes the cells of the page on screen.
// Rows are entries of PageEntries (1..n), columns positions in
// ColumnAttributes (2..m).
#include "grid/RowText.h"
#include "pages/ArrivingCellValues.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// The book's names, each read once for the time of one command (a command
// reads the customer, goods and operator cells of every entry).
class CommandNameLookup : public NameLookup {
public:
    std::string GoodsText(std::int64_t id) override;
    std::string CustomerText(std::int64_t id) override;
    std::string UserName(std::int64_t id) override;

private:
    BookNameLookup book_;
    std::unordered_map<std::int64_t, std::string> goods_, customers_, users_;
};

// The text a cell shows to the user, as the cell editor opens on it:
// customers, goods and operators by name (a missing one reads empty), the
// time of change, the balance as a plain decimal, any other cell as stored.
std::string 取内容(int row, int column);
std::string 取内容(int row, int column, NameLookup& names);

// How a replacement in one cell ended.
enum class CellReplacementResult {
    Changed, // the cell holds the new text (or the ID of the named row)
    Same,    // the text (or the row, date or number it names) was the cell's already
    Refused, // a column the program fills itself (operator, time of change,
             // balance), or a value the column's check refuses (`why`)
};

struct CellReplacementOutcome {
    CellReplacementResult result = CellReplacementResult::Same;
    // Why the column refused the value: a customer or goods name that
    // matches no row, a text a date cell cannot store (it would be stored as
    // today), a text that is no number or a number past the range of a number
    // cell. None for the columns the program fills itself.
    CellRefusal why = CellRefusal::None;
    // A Changed text cell holds the text cut to what its field stores.
    bool cut = false;
};

// Puts a new text into one cell of an entry in memory: a customer or goods
// name (or "number_name") becomes that row's ID, any other text is taken as
// every arriving value is (TakeArrivingValue: a number as the book stores it,
// a text cut to what its field keeps), with the operator and the time of
// change following, and the entry becomes editable. Only a Changed cell
// touches the entry. Nothing is written to the book: the caller stores the
// entry once all its cells are done, handing the row writer the cells
// replaced (the formula cells that follow them are worked out there), and the
// balances and totals then follow what was stored (StoredNumbers.h). Throws
// on a failing lookup.
CellReplacementOutcome 替换操作(int row, int column, const std::string& text);
