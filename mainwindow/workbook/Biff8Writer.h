#pragma once
// The record stream of an Excel 97–2000 workbook (BIFF8) holding one
// worksheet of text cells. Every text goes through the shared string table,
// so Chinese and any other characters are stored as UTF-16 where needed.
// The stream becomes a workbook file once it is put into a compound file
// (ExcelWorkbookFile.h).
#include <stdexcept>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Limits of the format: a worksheet holds rows 0..65535 and columns 0..255,
// a cell at most 32,767 characters.
namespace Biff8Limit {
inline constexpr int Rows = 65536;
inline constexpr int Columns = 256;
inline constexpr int CellCharacters = 32767;
} // namespace Biff8Limit

// A sheet beyond those limits.
class Biff8LimitError : public std::length_error {
public:
    using std::length_error::length_error;
};

// The rows of the sheet from row 0, each a list of cell texts (UTF-8) from
// column 0; an empty text leaves the cell out. Throws Biff8LimitError.
std::string BuildBiff8Workbook(const std::string& sheetName, const std::vector<std::vector<std::string>>& rows);
// The same with row 0 given apart from the rows below it.
std::string BuildBiff8Workbook(const std::string& sheetName, const std::vector<std::string>& firstRow,
                               const std::vector<std::vector<std::string>>& rowsBelow);

// The texts of a sheet read where they are kept: Text(r, c) for rows
// 0..Rows()-1 and columns 0..Columns(r)-1, "" for no cell. The views stay
// valid while the workbook is built; each cell is read twice.
class Biff8Cells {
public:
    virtual ~Biff8Cells() = default;
    virtual std::size_t Rows() const = 0;
    virtual std::size_t Columns(std::size_t row) const = 0;
    virtual std::string_view Text(std::size_t row, std::size_t column) const = 0;
};
std::string BuildBiff8Workbook(const std::string& sheetName, const Biff8Cells& cells);

// Whether the writer lays a string of that many characters (two bytes each
// when `wide`) within two records of the shared string table: a string that
// would otherwise go on over three starts in a record of its own.
bool Biff8StringFitsTwoRecords(std::size_t characters, bool wide);

