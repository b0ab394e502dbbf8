#pragma once
// The workbook that entries are exchanged in: one worksheet "电脑记簿8" whose
// row 1 holds the field names and every row below one entry, every value a
// text cell. No widgets, no book: the commands (ExcelCommands.h) fill and read it.
#include "mainwindow/workbook/WorkbookProblem.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* ExcelSheetName = "电脑记簿8";
// Rows a sheet holds under its header row.
inline constexpr int MaxExcelTableRows = 65535;
// The filter of the open and save dialogs.
inline constexpr const char* ExcelFileFilter = "Microsoft Excel 2000|*.XLS";

struct ExcelExportTable {
    std::vector<std::string> fieldNames;
    // One list of texts per row, one text per field; "" = no value (no cell).
    std::vector<std::vector<std::string>> rows;
    // Read from a workbook: row by row, the fields whose text is a number
    // cell's (see WorkbookSheetReading); a row's marks may end before its
    // fields, and a table to be written has none.
    std::vector<std::vector<bool>> numberCells = {};
};

// Writes the table as a new workbook at `path`, replacing a file of that name
// only once the new one is complete. Throws WorkbookWriteError (from
// ExcelWorkbookFile.h) or Biff8LimitError (more than MaxExcelTableRows rows,
// 256 fields, or a text over 32,767 characters) before anything is written.
void WriteExcelExportTable(const std::string& path, const ExcelExportTable& table);

// A table read where its texts are kept (the page on screen): rowCount rows
// of one text per field, text(row, field) ("" = no value). The views must
// stay valid until the call returns.
struct ExcelTableView {
    const std::vector<std::string>& fieldNames;
    std::size_t rowCount = 0;
    std::function<std::string_view(std::size_t row, std::size_t field)> text;
};
void WriteExcelExportTable(const std::string& path, const ExcelTableView& table);

struct ExcelTableReading {
    WorkbookProblem problem = WorkbookProblem::None;
    ExcelExportTable table;
};

// Reads the sheet back: the field names are row 1's texts up to the last
// column that holds anything in any row (an unnamed column reads as an empty
// name); the rows are those below with at least one value, each with one text
// per field.
ExcelTableReading ReadExcelExportTable(const std::string& path);
ExcelTableReading ReadExcelExportTableBytes(const std::string& bytes);
