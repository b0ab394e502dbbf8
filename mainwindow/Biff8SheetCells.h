#pragma once
// The cells of one worksheet of a workbook's record stream (BIFF8), read as
// texts: the sheet's declared area (its DIMENSIONS record) row by row, every
// cell "" unless a cell record fills it. Texts come as stored (UTF-8),
// numbers as Biff8NumberTexts.h gives them by the cell's format, booleans as
// "1" or "0"; error values (#DIV/0! and the like) hold no value and read as "".
// Every index a record holds — row, column, string, format — is checked
// against the record, the area and the workbook's tables before it is used.
#include "mainwindow/WorkbookProblem.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The sheet whose BOF record lies at `sheetPosition`. Damaged for a record
// the scan (Biff8Scan.h) refuses too; the scan bounds the area's size.
WorkbookProblem ReadBiff8SheetCells(std::string_view stream, std::size_t sheetPosition,
                                    std::vector<std::vector<std::string>>& rows);
