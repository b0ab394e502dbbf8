#pragma once
// The globals of a workbook's record stream (BIFF8), walked once from the
// stream's first record to the globals' EOF: what the cells of the sheet to
// be read refer to (the shared strings, the cell formats, the date system)
// and where that sheet starts. Only what the reader takes is judged: records
// running past the stream, an older format, a password, a damaged sheet list,
// string table or number format. Every other record is stepped over; so are
// the other sheets, which are never read.
#include "mainwindow/workbook/Biff8CellFormats.h"
#include "mainwindow/workbook/Biff8RecordWalk.h"
#include "mainwindow/workbook/WorkbookProblem.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The most memory the texts read from a workbook take: the shared string
// table's entries and the sheet's cells together (see TextMemory).
inline constexpr std::size_t MaxWorkbookTextMemory = std::size_t{256} << 20;

struct Biff8Globals {
    std::vector<std::string> strings; // the shared string table, UTF-8
    std::size_t stringsMemory = 0;    // what the table takes, at most MaxWorkbookTextMemory
    Biff8CellFormats formats;
    bool dates1904 = false;
    std::size_t sheetPosition = 0; // of the BOF record of the sheet to read
};

// The globals, and the first worksheet named `sheetName` (NoSheet when there is none).
WorkbookProblem ReadBiff8Globals(std::string_view stream, const std::string& sheetName, Biff8Globals& globals);

// A substream's BOF record: BIFF8 (else NotBiff8) and, unless
// `substreamType` is 0, of that type.
WorkbookProblem CheckBiff8Bof(const Biff8Walk::Record& record, std::uint32_t substreamType);
