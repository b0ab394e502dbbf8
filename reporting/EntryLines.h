#pragma once
// One entry as the lines of a printed table row: every printed column owns
// its print width + 1 half-width cells on each of three lines; a text longer
// than its column wraps onto lines 2 and 3.
#include "core/Currency.h"
#include "pages/PageModel.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

class NameLookup;

// Lines 1..3 (element 0 unused), all of the same width.
using EntryLines = std::array<std::string, 4>;

// Cells a column takes on paper: its 显示字数 when it prints (4 for the row
// number), 0 when it does not print.
int PrintWidth(const ColumnRecord& column);

// The lines of the entry at `serial` (its row number on paper). Reference
// cells are named through `names`.
EntryLines 显示转换(int serial, const EntryRecord& entry, const std::vector<ColumnRecord>& columns, NameLookup& names);

bool IsBlankLine(const std::string& line);

// Height the entry adds below its first line (each further non-blank line is
// one text height lower, taken to whole pixels, halves to even).
double ExtraLinesHeight(const EntryLines& lines, double textHeight);
