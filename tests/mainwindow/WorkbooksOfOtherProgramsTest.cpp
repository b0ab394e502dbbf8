// Workbooks that other programs wrote, each once refused although readable:
// a code page other than UTF-16 (Perl Spreadsheet::WriteExcel), the workbook
// stream named in capitals, a chart inside the sheet read or inside another
// sheet, an array formula, a far-out cell and a long text on other sheets.
// The sheet "电脑记簿8" of each reads cell by cell as xlrd reads it.
#include "ExcelPython.h"
#include "mainwindow/ExcelExportTable.h"
#include "mainwindow/workbook/ExcelWorkbookFile.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// xlrd's cells of one sheet: [ctype, value, date tuple or null] per cell, an
// error value by its text.
const char* SheetScript = R"(
import sys, json, xlrd
book = xlrd.open_workbook(sys.argv[1].split("|")[0])
sheet = book.sheet_by_name(sys.argv[1].split("|")[1])
def cell(r, c):
    kind, value = sheet.cell_type(r, c), sheet.cell_value(r, c)
    if kind == xlrd.XL_CELL_ERROR:
        value = xlrd.error_text_from_code.get(value, "#N/A")
    when = None
    if kind == xlrd.XL_CELL_DATE:
        try:
            when = list(xlrd.xldate_as_tuple(value, book.datemode))
        except xlrd.xldate.XLDateError:
            pass
    return [kind, value, when]
cells = [[cell(r, c) for c in range(sheet.ncols)] for r in range(sheet.nrows)]
sys.stdout.buffer.write(json.dumps({"rows": sheet.nrows, "columns": sheet.ncols, "cells": cells}, ensure_ascii=False).encode("utf-8"))
)";

std::string Seed(const std::string& file) { return std::string(JIBU_EXCEL_FUZZ_SEEDS) + "/" + file; }

std::string Two(int value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// Whether our text of a cell is what xlrd read there. A date cell is read as
// a date, a time or both by its format, each the parts xlrd gives; one
// without a day (xlrd's year 0) or before 1900-03-01 (which xlrd leaves
// undecided) as its number or time.
bool SameCell(const std::string& ours, const QJsonArray& theirs)
{
    const int kind = theirs[0].toInt();
    const QJsonValue value = theirs[1];
    switch (kind) {
    case 1: // text
        return ours == value.toString().toStdString();
    case 2: // number
        return !ours.empty() && std::strtod(ours.c_str(), nullptr) == value.toDouble();
    case 3: { // date
        if (!theirs[2].isArray())
            return !ours.empty();
        const QJsonArray when = theirs[2].toArray();
        const std::string date =
            std::to_string(when[0].toInt()) + "-" + Two(when[1].toInt()) + "-" + Two(when[2].toInt());
        const std::string time = Two(when[3].toInt()) + ":" + Two(when[4].toInt()) + ":" + Two(when[5].toInt());
        if (when[0].toInt() == 0)
            return ours == time || std::strtod(ours.c_str(), nullptr) == value.toDouble();
        return ours == date || ours == time || ours == date + " " + time;
    }
    case 4: // boolean
        return ours == (value.toInt() != 0 ? "1" : "0");
    case 5: // error
        return ours == value.toString().toStdString();
    default: // empty, blank
        return ours.empty();
    }
}

struct OtherProgramsFile {
    const char* file;
    int rows, columns; // of 电脑记簿8, as xlrd gives them
};

TEST(WorkbooksOfOtherPrograms, EachSheetReadsCellByCellAsXlrdReadsIt)
{
    const OtherProgramsFile files[] = {
        {"codepage-1252-spreadsheet-writeexcel.xls", 100, 6},
        {"stream-named-WORKBOOK.xls", 100, 6},
        {"chart-inside-the-sheet.xls", 7, 2},
        {"chart-inside-another-sheet.xls", 7, 2},
        {"array-formula-on-another-sheet-libreoffice.xls", 20, 2},
        {"stray-cell-far-out-on-another-sheet.xls", 2, 1},
        {"long-text-on-another-sheet.xls", 1, 2},
        {"reads-past-its-buffer.xls", 0, 0},
    };
    for (const OtherProgramsFile& file : files) {
        SCOPED_TRACE(file.file);
        const WorkbookSheetReading ours = ReadWorkbookSheet(Seed(file.file), ExcelSheetName);
        ASSERT_EQ(ours.problem, WorkbookProblem::None) << WorkbookProblemText(ours.problem);
        const PythonRun run = RunPython(SheetScript, Seed(file.file) + "|" + ExcelSheetName);
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        const QJsonObject theirs = QJsonDocument::fromJson(QByteArray::fromStdString(run.output)).object();
        ASSERT_EQ(theirs["rows"].toInt(), file.rows);
        ASSERT_EQ(theirs["columns"].toInt(), file.columns);

        EXPECT_EQ(ours.rows.size(), static_cast<std::size_t>(file.rows));
        std::size_t columns = 0;
        for (const auto& row : ours.rows)
            columns = std::max(columns, row.size());
        EXPECT_EQ(columns, static_cast<std::size_t>(file.columns));
        const QJsonArray cells = theirs["cells"].toArray();
        int compared = 0;
        for (int r = 0; r < file.rows; ++r)
            for (int c = 0; c < file.columns; ++c) {
                const std::size_t row = static_cast<std::size_t>(r), column = static_cast<std::size_t>(c);
                const std::string text = row < ours.rows.size() && column < ours.rows[row].size() ? ours.rows[row][column] : "";
                const QJsonArray cell = cells[r].toArray()[c].toArray();
                EXPECT_TRUE(SameCell(text, cell)) << "row " << r << " column " << c << ": ours \"" << text
                                                  << "\", xlrd " << QJsonDocument(cell).toJson().toStdString();
                ++compared;
            }
        EXPECT_EQ(compared, file.rows * file.columns);
    }
}

// Values checked by hand against what the writing program was told to write.
TEST(WorkbooksOfOtherPrograms, ValuesOfEveryKindReadAsWritten)
{
    const WorkbookSheetReading sheet = ReadWorkbookSheet(Seed("codepage-1252-spreadsheet-writeexcel.xls"), ExcelSheetName);
    ASSERT_EQ(sheet.problem, WorkbookProblem::None) << WorkbookProblemText(sheet.problem);
    auto cell = [&sheet](std::size_t row) { return sheet.rows.at(row).at(1); };
    EXPECT_EQ(cell(2), "现金收入：办公用品");
    EXPECT_EQ(cell(3), "𠀀𠀁𪚥 ok");
    EXPECT_EQ(cell(9), "café ü ß ©");
    EXPECT_EQ(cell(18), "-2147483648");
    EXPECT_EQ(cell(24), "1234.56");
    EXPECT_EQ(cell(47), "2024-01-15");
    EXPECT_EQ(cell(69), "2024-01-16 00:00:00"); // 45306.9999999: a date and time rounds to the second
    EXPECT_EQ(cell(71), "23:59:59");
    EXPECT_EQ(cell(72), "2024-01-15");          // a Chinese date format
    EXPECT_EQ(sheet.rows.at(98), (std::vector<std::string>{"mulrk", "1", "2", "3.5", "-4", "12.34"}));

    const WorkbookSheetReading chart = ReadWorkbookSheet(Seed("chart-inside-the-sheet.xls"), ExcelSheetName);
    ASSERT_EQ(chart.problem, WorkbookProblem::None) << WorkbookProblemText(chart.problem);
    EXPECT_EQ(chart.rows, (std::vector<std::vector<std::string>>{{"月份", "金额"}, {"1月", "100.5"}, {"2月", "201"},
                                                                 {"3月", "301.5"}, {"4月", "402"}, {"5月", "502.5"},
                                                                 {"6月", "603"}}));
}

} // namespace
