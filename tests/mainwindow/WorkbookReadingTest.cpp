// Workbooks that Excel and other programs write, once refused although
// readable: any code page, the workbook stream's name in any case, a chart
// embedded in the sheet read or in another, records of other sheets that the
// sheet read never needs (formulas of any length, merged cells, cells far out,
// damaged cells), and shared strings of any length. Each reads as the sheet
// it holds.
#include "WorkbookStreams.h"
#include "mainwindow/ExcelExportTable.h"
#include "mainwindow/workbook/Biff8Writer.h"
#include "mainwindow/workbook/ExcelWorkbookFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

const std::vector<std::vector<std::string>> SheetRows = {{"日期", "摘要", "金额"}, {"2024-01-05", "期初", "12.5"}};

std::string SheetStream() { return BuildBiff8Workbook(ExcelSheetName, SheetRows); }

std::string Dimensions(std::uint32_t rows, std::uint32_t columns)
{
    return Record(0x0200, Body16({0, 0, rows & 0xFFFF, rows >> 16, 0, columns, 0}));
}
std::string Number(std::uint32_t row, std::uint32_t column) { return Record(0x0203, Body16({row, column, 15}) + std::string(8, '\x11')); }
std::string Bytes(std::uint32_t id, std::size_t length) { return Record(id, std::string(length, '\x01')); }

// Records the sheet read refuses or takes as damaged, and one cell out of
// place: all of them only ever on another sheet or inside a chart here.
std::string RecordsNotForTheSheetRead()
{
    return Dimensions(60000, 26) + Number(59999, 25) + Number(59999, 25) + Number(60001, 0) + Bytes(0x0006, 26) +
           Bytes(0x04BC, 15) + Bytes(0x0221, 19) + Bytes(0x0236, 16) + Record(0x00E5, Body16({1, 0, 1, 0, 1})) +
           Bytes(0x00FD, 3) + Bytes(0x0200, 2);
}

struct Readable {
    const char* what;
    std::function<void(const std::string& path)> make;
};

TEST(WorkbookReading, OtherSheetsChartsCodePagesAndStreamNamesLeaveTheSheetAsItIs)
{
    const std::vector<Readable> cases = {
        {"code page 1252", [](const std::string& p) {
             std::string stream = SheetStream();
             ForEachRecord(stream, [&](std::size_t at, std::uint32_t id) { if (id == 0x0042) Set16(stream, at + 4, 1252); });
             WriteWorkbookFile(p, stream);
         }},
        {"code page 936", [](const std::string& p) {
             std::string stream = SheetStream();
             ForEachRecord(stream, [&](std::size_t at, std::uint32_t id) { if (id == 0x0042) Set16(stream, at + 4, 936); });
             WriteWorkbookFile(p, stream);
         }},
        {"no code page", [](const std::string& p) {
             std::string stream = SheetStream();
             ForEachRecord(stream, [&](std::size_t at, std::uint32_t id) { if (id == 0x0042) Set16(stream, at, 0x0043); });
             WriteWorkbookFile(p, stream);
         }},
        {"a chart in the sheet read", [](const std::string& p) {
             WriteWorkbookFile(p, WithRecordsInSheet(SheetStream(), 0x0200, Substream(0x0020, RecordsNotForTheSheetRead())));
         }},
        {"a chart holding a chart in the sheet read", [](const std::string& p) {
             const std::string inner = Substream(0x0020, RecordsNotForTheSheetRead());
             WriteWorkbookFile(p, WithRecordsInSheet(SheetStream(), 0x0200, Substream(0x0020, inner + Number(0, 0))));
         }},
        {"a chart in another sheet", [](const std::string& p) {
             const std::string chart = Substream(0x0020, RecordsNotForTheSheetRead());
             WriteWorkbookFile(p, WithSheetAdded(SheetStream(), "Chart", Substream(0x0010, Dimensions(1, 1) + chart)));
         }},
        {"a chart sheet", [](const std::string& p) {
             WriteWorkbookFile(p, WithSheetAdded(SheetStream(), "Chart1", Substream(0x0020, RecordsNotForTheSheetRead()), 2));
         }},
        {"formulas, merged cells, a far cell and damaged records on another sheet", [](const std::string& p) {
             WriteWorkbookFile(p, WithSheetAdded(SheetStream(), "Other", Substream(0x0010, RecordsNotForTheSheetRead())));
         }},
        {"another sheet listed past the stream's end", [](const std::string& p) {
             std::string stream = WithSheetAdded(SheetStream(), "Gone", "");
             WriteWorkbookFile(p, stream);
         }},
        {"another sheet of the same name after it", [](const std::string& p) {
             WriteWorkbookFile(p, WithSheetAdded(SheetStream(), ExcelSheetName, Substream(0x0010, RecordsNotForTheSheetRead())));
         }},
        {"the stream named WORKBOOK", [](const std::string& p) { WriteCompoundFile(p, "WORKBOOK", SheetStream()); }},
        {"the stream named workbook", [](const std::string& p) { WriteCompoundFile(p, "workbook", SheetStream()); }},
    };
    QTemporaryDir dir;
    for (const Readable& readable : cases) {
        SCOPED_TRACE(readable.what);
        const std::string path = dir.filePath(QString::fromUtf8(readable.what) + ".xls").toStdString();
        readable.make(path);
        const WorkbookSheetReading reading = ReadWorkbookSheet(path, ExcelSheetName);
        EXPECT_EQ(reading.problem, WorkbookProblem::None) << WorkbookProblemText(reading.problem);
        EXPECT_EQ(reading.rows, SheetRows);
    }
}

TEST(WorkbookReading, SharedStringsOfAnyLengthReadWhole)
{
    auto repeat = [](const std::string& piece, int times) {
        std::string text;
        for (int i = 0; i < times; ++i)
            text += piece;
        return text;
    };
    // Over three records, over three records of one-byte characters, and the
    // longest a cell holds, over eight.
    const std::vector<std::string> texts = {repeat("长", 9000), repeat("a", 20000), repeat("记", 32767)};
    QTemporaryDir dir;
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.size());
        const std::string path = dir.filePath("long.xls").toStdString();
        const ExcelExportTable table{{"摘要", "金额"}, {{text, "1"}, {"短", "2"}, {"尾" + text.substr(0, text.size() - 3), "3"}}};
        WriteExcelExportTable(path, table);
        const ExcelTableReading reading = ReadExcelExportTable(path);
        ASSERT_EQ(reading.problem, WorkbookProblem::None) << WorkbookProblemText(reading.problem);
        EXPECT_EQ(reading.table.rows, table.rows);
    }
}

} // namespace
