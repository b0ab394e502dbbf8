#pragma once
// Workbook files: the record stream of a workbook (see Biff8Writer.h) inside
// an OLE2 compound file under the stream name "Workbook", written and taken
// apart with libgsf; the stream's globals (Biff8Globals.h) and the cells of
// the sheet read (Biff8SheetCells.h) are read by our own code.
#include "mainwindow/workbook/WorkbookProblem.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// A workbook that could not be written; what() is the reason.
class WorkbookWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes the compound file under a temporary name in the target's folder and
// moves it over `path` only once it is complete, so a failure leaves an
// existing file as it was. Throws WorkbookWriteError.
void WriteWorkbookFile(const std::string& path, const std::string& workbookStream);

// Files larger than this are not read.
inline constexpr std::int64_t MaxWorkbookFileBytes = std::int64_t{64} << 20;

struct WorkbookSheetReading {
    WorkbookProblem problem = WorkbookProblem::None;
    // The sheet's rows from row 0 to the last holding a value, each up to its
    // last value; every cell as text ("" = none): texts as stored, numbers
    // as the shortest text that reads back as the number (NumberText: "12.5",
    // "1e+20"), dates "yyyy-mm-dd", times "hh:mm:ss", error values as shown
    // ("#N/A").
    std::vector<std::vector<std::string>> rows;
    // Row by row, the cells of `rows` read from a number (and not shown as a
    // date or time); a row's marks may end before its cells.
    std::vector<std::vector<bool>> numberCells = {};
};

// Reads the worksheet of that name (the first of that name); other sheets
// are not read. Memory stays bounded by MaxWorkbookFileBytes, MaxSheetCells
// and MaxWorkbookTextMemory whatever the file holds.
WorkbookSheetReading ReadWorkbookSheet(const std::string& path, const std::string& sheetName);
// The same for the bytes of a file.
WorkbookSheetReading ReadWorkbookSheetBytes(const std::string& bytes, const std::string& sheetName);
