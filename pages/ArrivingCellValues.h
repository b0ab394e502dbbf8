#pragma once
// Values that reach a page's cells — typed or pasted into the cell editor or
// the entry editor, put there by a replacement or a batch fill, a workbook's
// cells on import, copied entries pasted into a category whose columns have
// the same names — checked against the column they land in, by this one
// check. The book holds what the value shows, or the value is refused by
// name and nothing changes:
//   "数字"  a plain number: digits (full-width ones too), at most one "." or
//           "。", a leading "-" or "－", blanks around it; stored rounded to
//           money as the book rounds it, within ±999,999,999,999 (the most a
//           number cell's twelve typed characters reach). Empty stays empty
//           (no number). Any other text — a Chinese numeral, "1-2", "--5", a
//           date, an error value such as "#DIV/0!" — is no number;
//   "日期"  empty (today), a day of this month in digits alone, or a text that
//           reads as a date (see IsStorableDateText);
//   "文本"  any text, cut to what its field stores (200 GBK bytes of whole
//           characters), so the page and its undo copies hold what the book holds.
// Other column types take their values elsewhere (customers and goods by
// name) and are left alone here.
#include "core/Currency.h"
#include "pages/PageModel.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The largest amount, either way, that a number cell takes.
inline constexpr Currency LargestCellNumber = Currency::fromInteger(999'999'999'999);

// Why a cell cannot take a value.
enum class CellRefusal {
    None,
    NotANumber,
    BeyondNumberRange,
    NotADate,
    NoSuchName, // a customer or goods name that names no row
    FormulaBeyondRange, // a formula column's result past the range of a number cell
};

// Makes `value` the cell a column of type `columnType` holds for it (see
// above). On a refusal the value stays as it was, to be named.
CellRefusal TakeArrivingValue(std::string& value, std::string_view columnType);

// The warnings the cell editor gives a character a number or date cell
// refuses; a whole value such a cell refuses is told with them too.
std::string NumberCellWarning();
std::string DateCellWarning();

// The words naming one refused value of a column: "［金额］：“abc”不是数字".
std::string RefusedValueText(const ColumnRecord& column, std::string_view text, CellRefusal why);

// A value the user gives one cell of `column` (typed into the cell editor or
// the entry editor, pasted there, or put there by a replacement): taken as
// TakeArrivingValue takes it, unless it is the cell's own text, which stays as
// it is. A refusal is told here — a date as every date cell tells it, a
// number with the number cell's warning and the column named — and leaves the
// value as it was: false then. Customer, goods and system-filled columns take
// their values elsewhere and are left alone.
bool TakeValueForCell(const ColumnRecord& column, std::string& value, const std::string& cell);

// A cell that cannot take its value: the entry's number among those arriving
// (from 1), the column's number, the value and why.
struct RefusedCell {
    std::size_t entry = 0;
    int column = 0;
    std::string text;
    CellRefusal why = CellRefusal::None;
};

// The lines naming the first five refused cells, one per line after a line
// break ("\r\n第 2 条帐目的［金额］：“abc”不是数字"), then "……" when there are
// more. Values longer than 20 characters are shown cut, with "…".
std::string RefusedCellLines(const std::vector<RefusedCell>& refused, const std::vector<ColumnRecord>& columns);

// The same lines for text cells whose value was cut to what the field
// stores, each naming the cell and the value it was given ("\r\n第 2 条帐目的
// ［摘要］：“XXXXXXXXXXXXXXXXXXXX…”); `why` is not read.
std::string CutCellLines(const std::vector<RefusedCell>& cut, const std::vector<ColumnRecord>& columns);
