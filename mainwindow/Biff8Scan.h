#pragma once
// A check of a workbook's record stream (BIFF8) before it is read: it walks
// every record once, bounded by the stream's own length, and finds what the
// reader must not be given — records running past the end, encryption, an
// older format, worksheets beyond the format's limits or too many cells to
// hold, and, in the sheet to be read, formulas and merged cells.
#include "mainwindow/WorkbookProblem.h"

#include <cstddef>
#include <string>
#include <string_view>

// At most this many cells over all worksheets (rows × columns as each
// declares them) are read into memory; a sheet's declared area may exceed
// the cells it holds only within a margin (see Biff8Scan.cpp).
inline constexpr std::size_t MaxWorkbookCells = std::size_t{1} << 22;

struct Biff8ScanResult {
    WorkbookProblem problem = WorkbookProblem::None;
    std::size_t sheetPosition = 0; // of the sheet checked as the one to read, when there is no problem
};
Biff8ScanResult ScanBiff8Workbook(std::string_view stream, const std::string& sheetName);
