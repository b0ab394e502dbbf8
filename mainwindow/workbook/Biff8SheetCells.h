#pragma once
// The cells of the worksheet to be read in a workbook's record stream
// (BIFF8), walked once from its BOF to its EOF and read as texts: texts as
// stored (UTF-8), numbers as Biff8NumberTexts.h gives them by the cell's
// format (those read as numbers marked, for columns that take a value), booleans as "1" or "0", error values as the cell shows them
// ("#DIV/0!", "#N/A" and the like), so a column that takes no such text can
// name them. The walk judges what it reads, each record where it
// is read: every index a record holds — row, column, string, format — against
// the record, the sheet's declared area (its DIMENSIONS record) and the
// globals; a cell given twice; formulas and merged cells, which are not read.
// A substream embedded in the sheet (a chart: its own BOF … EOF with its own
// area and data) is stepped over whole.
#include "mainwindow/workbook/Biff8Globals.h"
#include "mainwindow/workbook/WorkbookProblem.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Memory follows the values a sheet holds, not the area it declares: at most
// this many cells (the rows up to the last holding a value times the columns
// up to the last holding one) are read, and their texts with the shared
// string table's take at most MaxWorkbookTextMemory; a sheet beyond either is
// TooLarge.
inline constexpr std::size_t MaxSheetCells = std::size_t{1} << 22;

// The sheet whose BOF record lies at globals.sheetPosition: `rows` from row 0
// to the last row holding a value, each up to its own last value ("" for a
// cell without one), and `numberCells` marking, row by row, the cells read
// as a number's text (NumberText; a row's marks may end before its cells).
// Both empty on a problem.
WorkbookProblem ReadBiff8SheetCells(std::string_view stream, const Biff8Globals& globals,
                                    std::vector<std::vector<std::string>>& rows,
                                    std::vector<std::vector<bool>>& numberCells);
