#pragma once
// What may be typed over a date cell. The row write turns a date cell into a
// stored date; text that names no date would silently become today there and
// the entry's date would be lost, so the commit refuses it first.
#include <string>

struct ColumnRecord;

// Whether `typed` can be stored in a date cell: empty or blank (the row write
// gives today), one or two digits (blanks around them) naming a day of the
// current month, or a text that reads as a date ("2026-2-28", "2024/3/7").
bool IsStorableDateText(const std::string& typed);

// For a date column: when `typed` differs from the cell and is not storable,
// shows the message naming the text and returns true (nothing may change).
bool RefuseUnstorableDate(const ColumnRecord& column, const std::string& typed, const std::string& cell);
