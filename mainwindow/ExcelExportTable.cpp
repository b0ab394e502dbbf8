/*
 * Turns entry tables into workbooks and worksheets back into tables. Both writers check the row
 * limit, build the whole workbook as a value and then hand it to WriteWorkbookFile; one takes a
 * table that owns its texts, the other a view asked cell by cell. Both readers pass their sheet
 * through TableFromSheet, which settles the width, drops blank rows and keeps the number marks in
 * step.
 */
#include "mainwindow/ExcelExportTable.h"

#include "mainwindow/workbook/Biff8Writer.h"
#include "mainwindow/workbook/ExcelWorkbookFile.h"

#include <algorithm>

namespace {

ExcelTableReading TableFromSheet(WorkbookSheetReading sheet)
{
    if (sheet.problem != WorkbookProblem::None)
        return {sheet.problem, {}};
    std::size_t fields = 0;
    // Each row is scanned from its right end down to the width found so far, so two header names
    // above a row whose fourth cell is filled give four fields.
    for (const auto& row : sheet.rows)
        for (std::size_t c = row.size(); c > fields; --c)
            if (!row[c - 1].empty()) {
                fields = c;
                break;
            }
    ExcelTableReading reading;
    if (sheet.rows.empty())
        return reading;
    auto& header = sheet.rows.front();
    header.resize(fields);
    reading.table.fieldNames = std::move(header);
    reading.table.rows.reserve(sheet.rows.size() - 1);
    for (std::size_t r = 1; r < sheet.rows.size(); ++r) {
        auto& row = sheet.rows[r];
        row.resize(fields);
        if (std::none_of(row.begin(), row.end(), [](const std::string& text) { return !text.empty(); }))
            continue;
        reading.table.rows.push_back(std::move(row));
        // Marks are indexed by the rows kept, not by sheet rows: for a text row, a blank row and a
        // row with a number cell, the resize to 2 adds an empty list for the first.
        if (r < sheet.numberCells.size() && !sheet.numberCells[r].empty()) {
            reading.table.numberCells.resize(reading.table.rows.size());
            reading.table.numberCells.back() = std::move(sheet.numberCells[r]);
        }
    }
    return reading;
}

// The view as the workbook's cells: row 0 the field names.
class ViewCells : public Biff8Cells {
public:
    explicit ViewCells(const ExcelTableView& table) : table_(table) {}
    std::size_t Rows() const override { return table_.rowCount + 1; }
    std::size_t Columns(std::size_t) const override { return table_.fieldNames.size(); }
    std::string_view Text(std::size_t r, std::size_t c) const override
    {
        return r == 0 ? std::string_view(table_.fieldNames[c]) : table_.text(r - 1, c);
    }

private:
    const ExcelTableView& table_;
};

} // namespace

void WriteExcelExportTable(const std::string& path, const ExcelTableView& table)
{
    if (table.rowCount > static_cast<std::size_t>(MaxExcelTableRows))
        throw Biff8LimitError("帐目超过 65535 条，一个 Excel 工作表放不下。");
    // The temporary ViewCells lives until this statement ends, so its reference to `table` holds
    // through the build.
    WriteWorkbookFile(path, BuildBiff8Workbook(ExcelSheetName, ViewCells(table)));
}

void WriteExcelExportTable(const std::string& path, const ExcelExportTable& table)
{
    if (table.rows.size() > static_cast<std::size_t>(MaxExcelTableRows))
        throw Biff8LimitError("帐目超过 65535 条，一个 Excel 工作表放不下。");
    WriteWorkbookFile(path, BuildBiff8Workbook(ExcelSheetName, table.fieldNames, table.rows));
}

ExcelTableReading ReadExcelExportTable(const std::string& path)
{
    return TableFromSheet(ReadWorkbookSheet(path, ExcelSheetName));
}

ExcelTableReading ReadExcelExportTableBytes(const std::string& bytes)
{
    return TableFromSheet(ReadWorkbookSheetBytes(bytes, ExcelSheetName));
}
