#pragma once
// The clipboard text of copied entries, written and read by these functions
// only:
//   "澄岚记簿8" CR
//   the 栏目名 of columns 1..N, one after another, CR
//   per entry: N values each followed by CR, then LF.
// Values by the column's type: "操作员" the entry's operator ID in decimal,
// "修改时间" its time of change as the page holds it, every other type the
// cell; every CR removed from a value (LF inside a value stays). There is no
// count, no closing line and no escaping.
// Customers and goods travel as row IDs: what a paste needs to take them
// into another category or book rides beside the text (EntryClipboardSource.h).
#include "pages/PageModel.h"

#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view EntryClipboardMarker = "澄岚记簿8";

// The 栏目名 of columns 1..N (elements 1..N) with nothing between them.
std::string ColumnSignature(const std::vector<ColumnRecord>& columns);

// The value column k of the entry contributes.
std::string EntryClipboardValue(const EntryRecord& entry, const std::vector<ColumnRecord>& columns, int k);

// Removes every CR from cells 1..N of the entry; true when a cell changed.
bool RemoveCarriageReturns(EntryRecord& entry, int columnCount);

// The text of the selected entries of a page (elements 1..n), in row order;
// only the marker and signature lines when none is selected. The cells are
// read as they stand: remove their CRs first.
std::string WriteEntryClipboardText(const std::vector<EntryRecord>& page, const std::vector<ColumnRecord>& columns);

// Reading a clipboard text for a category with these columns. The whole text
// is checked before anything is taken: it must begin with the marker line,
// carry the category's signature exactly (names and their order; letter case
// counts), hold whole groups of N values and an operator value that is a
// whole number. The entries come back normal, unselected and editable, with
// the copied operator and time of change and no row ID.
struct EntryClipboardReading {
    enum class Result { Entries, NoData, ColumnMismatch };
    Result result = Result::NoData;
    std::vector<EntryRecord> entries;
};
EntryClipboardReading ReadEntryClipboardText(std::string_view text, const std::vector<ColumnRecord>& columns);
