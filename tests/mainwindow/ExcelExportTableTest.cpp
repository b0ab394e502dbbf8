// The exchanged workbook as a unit: what an independent reader (xlrd) sees in
// the files we write, what we read from files an independent writer (xlwt)
// made, and a clear problem for every kind of bad file.
#include "ExcelPython.h"
#include "WorkbookStreams.h"
#include "mainwindow/workbook/Biff8Writer.h"
#include "mainwindow/ExcelExportTable.h"
#include "mainwindow/workbook/ExcelWorkbookFile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>

namespace {

std::string Repeat(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Texts that must come back exactly: Chinese, quotes, numbers and dates as
// written, customers with their number, and enough distinct texts (one of
// them longer than a record) for the string table to continue over many
// records.
ExcelExportTable SampleTable()
{
    ExcelExportTable table;
    table.fieldNames = {"日期", "客户", "摘要", "金额"};
    // The repeated text is 1,500 times three characters, 4,500 in all; at two bytes each that is
    // 9,000 bytes, more than the 8,224 a record may hold, so this one text has to be split. The
    // blanks stand in the middle of their rows, so a writer that closed up the gaps would shift
    // the amounts.
    table.rows = {
        {"2024-01-05", "0012_张三", "引号'\"*%_[]#中文", "1000"},
        {"2024-01-06", "", "It's", "-120.5"},
        {"2024-01-07", "李四商行", Repeat("长文本", 1500), "0.0001"},
        {"2024-01-08", "0012_张三", "", "9999.9999"},
    };
    // The date stays the same in each of these rows while customer, summary and amount change with
    // i, so the table mixes one much repeated text with thousands of distinct ones.
    for (int i = 0; i < 3000; ++i)
        table.rows.push_back({"2024-02-01", "客户" + std::to_string(i), "摘要第" + std::to_string(i) + "条", std::to_string(i)});
    return table;
}

// Each test gets its own instance and so its own empty folder, which goes away with the fixture. A
// test may therefore reuse simple file names and list the folder to see what a write left behind.
class ExcelFiles : public ::testing::Test {
protected:
    // Only builds the name and creates nothing. The text goes through QString as UTF-8, so Chinese
    // file names work too.
    std::string Path(const std::string& name) const { return dir.filePath(QString::fromStdString(name)).toStdString(); }
    QTemporaryDir dir;
};

TEST_F(ExcelFiles, IndependentReaderSeesTheSheetTheFieldsAndEveryTextExactly)
{
    const ExcelExportTable table = SampleTable();
    const std::string path = Path("一月.XLS");
    WriteExcelExportTable(path, table);

    // The answer holds the sheet names and, per row, cells as pairs of xlrd's type code and the
    // value: type 0 is an empty cell, type 1 a text.
    QJsonDocument seen = ReadWithXlrd(path);
    ASSERT_EQ(seen["sheets"].toArray(), QJsonArray({ExcelSheetName}));
    QJsonArray rows = seen["cells"].toArray();
    // One row more than the table, for the field names. It is an assertion because the loop below
    // indexes the rows by the table's size.
    ASSERT_EQ(rows.size(), static_cast<int>(table.rows.size()) + 1);
    // An assertion failing in this lambda leaves only the lambda, so the remaining rows are still
    // compared.
    auto expectRow = [](const QJsonArray& cells, const std::vector<std::string>& texts, int r) {
        ASSERT_LE(cells.size(), static_cast<int>(texts.size())) << "row " << r;
        for (std::size_t c = 0; c < texts.size(); ++c) {
            // A row may come back shorter than the table is wide; a cell past its end counts as
            // empty, type 0.
            QJsonArray cell = c < static_cast<std::size_t>(cells.size()) ? cells[static_cast<int>(c)].toArray()
                                                                          : QJsonArray({0, ""});
            if (texts[c].empty()) {
                EXPECT_EQ(cell[0].toInt(), 0) << "a cell where there is no value, row " << r << " column " << c;
            } else {
                // Type 1 is required for amounts as well: "1000" or "0.0001" stored as a number
                // would fail here even if it looked the same.
                EXPECT_EQ(cell[0].toInt(), 1) << "not a text cell, row " << r << " column " << c;
                EXPECT_EQ(cell[1].toString().toStdString(), texts[c]) << "row " << r << " column " << c;
            }
        }
    };
    expectRow(rows[0].toArray(), table.fieldNames, 0);
    for (std::size_t r = 0; r < table.rows.size(); ++r)
        expectRow(rows[static_cast<int>(r) + 1].toArray(), table.rows[r], static_cast<int>(r) + 1);
}

// The same table through our own reader, compared as whole vectors. This also checks that empty
// values come back as empty strings at their own place, though no cell was stored for them.
TEST_F(ExcelFiles, WhatWeWriteReadsBackWhole)
{
    const ExcelExportTable table = SampleTable();
    WriteExcelExportTable(Path("t.xls"), table);
    ExcelTableReading reading = ReadExcelExportTable(Path("t.xls"));
    ASSERT_EQ(reading.problem, WorkbookProblem::None);
    EXPECT_EQ(reading.table.fieldNames, table.fieldNames);
    EXPECT_EQ(reading.table.rows, table.rows);

    // A table without rows is valid: the field names alone make a sheet, and it reads back with no
    // problem and no rows.
    ExcelExportTable headerOnly{{"日期", "摘要"}, {}};
    WriteExcelExportTable(Path("empty.xls"), headerOnly);
    reading = ReadExcelExportTable(Path("empty.xls"));
    ASSERT_EQ(reading.problem, WorkbookProblem::None);
    EXPECT_EQ(reading.table.fieldNames, headerOnly.fieldNames);
    EXPECT_TRUE(reading.table.rows.empty());
}

TEST_F(ExcelFiles, ReadsNumbersDatesTextsAndBlanksOfAnIndependentWriter)
{
    const std::string path = Path("xlwt.xls");
    // The path goes into the JSON text unescaped, so file names used here must hold no quote or
    // backslash.
    WriteWithXlwt(R"({"path": ")" + path + R"(", "sheet": "电脑记簿8", "rows": [
        [{"s": "日期"}, {"s": "客户"}, {"s": "摘要"}, {"s": "金额"}],
        [{"d": "2024-03-05"}, {"s": "0012_张三"}, {"s": "It's 中文"}, {"n": 12.5}],
        [null, null, null, null],
        [{"b": ""}, null, {"s": "整数"}, {"n": 3}],
        [{"s": "2024-03-07"}, {"s": "李四"}, null, {"n": -0.0001}]]})");
    ExcelTableReading reading = ReadExcelExportTable(path);
    ASSERT_EQ(reading.problem, WorkbookProblem::None);
    EXPECT_EQ(reading.table.fieldNames, (std::vector<std::string>{"日期", "客户", "摘要", "金额"}));
    // Four rows follow the field names but three come back: the row of four nulls is dropped,
    // while the one with only its first two cells blank is kept. Numbers arrive in their shortest
    // form, 12.5 as "12.5" and 3 as "3", and the date cell as year-month-day.
    EXPECT_EQ(reading.table.rows, (std::vector<std::vector<std::string>>{
                                      {"2024-03-05", "0012_张三", "It's 中文", "12.5"},
                                      {"", "", "整数", "3"},
                                      {"2024-03-07", "李四", "", "-0.0001"},
                                  }));
}

TEST_F(ExcelFiles, ReadsTimesBooleansErrorsAndTheDatesOfEitherSystem)
{
    const std::string rows = R"([
        [{"s": "名"}, {"s": "值"}],
        [{"s": "时间"}, {"n": 45000.75, "format": "hh:mm:ss"}],
        [{"s": "经过"}, {"n": 1.5, "format": "[h]:mm"}],
        [{"s": "日期时间"}, {"n": 45000.5, "format": "yyyy-mm-dd hh:mm"}],
        [{"s": "内置日期"}, {"n": 61, "format": "M/D/YY"}],
        [{"s": "不存在的日"}, {"n": 60, "format": "yyyy-mm-dd"}],
        [{"s": "中文日期"}, {"n": 45000, "format": "yyyy\"年\"m\"月\"d\"日\""}],
        [{"s": "引号里的y"}, {"n": 2.5, "format": "\"y\"0.00"}],
        [{"s": "没有的日"}, {"n": -3, "format": "yyyy-mm-dd"}],
        [{"s": "大数"}, {"n": 123456789012}],
        [{"s": "百分之"}, {"n": 1.23}],
        [{"s": "真"}, {"bool": true}],
        [{"s": "假"}, {"bool": false}],
        [{"s": "错误"}, {"error": "#DIV/0!"}],
        [{"s": "无值"}, {"error": 42}],
        [{"s": "极小"}, {"n": 5.551115123125783e-17}],
        [{"s": "极大"}, {"n": 1e20}]])";
    const std::string path1900 = Path("1900.xls"), path1904 = Path("1904.xls");
    // Both files hold the same rows and serial numbers; only the date system differs, so any
    // difference in the results comes from that flag.
    WriteWithXlwt(R"({"path": ")" + path1900 + R"(", "sheet": "电脑记簿8", "rows": )" + rows + "}");
    WriteWithXlwt(R"({"path": ")" + path1904 + R"(", "sheet": "电脑记簿8", "dates1904": true, "rows": )" + rows + "}");

    // The rows that differ between the systems: the date and time, the
    // built-in date, the day that only the 1900 system has, the Chinese date.
    auto expected = [](const char* dateTime, const char* builtIn, const char* day60, const char* chinese) {
        // Formats with only time parts show the fraction of the day: 45000.75 gives 18:00:00, and
        // 1.5 under [h]:mm gives 12:00:00, not 36 hours. A y inside quotes is literal text, so 2.5
        // stays a number, and so does -3, which is no day in either system. Error code 42 is #N/A.
        return std::vector<std::vector<std::string>>{
            {"时间", "18:00:00"}, {"经过", "12:00:00"}, {"日期时间", dateTime}, {"内置日期", builtIn},
            {"不存在的日", day60}, {"中文日期", chinese}, {"引号里的y", "2.5"}, {"没有的日", "-3"},
            {"大数", "123456789012"}, {"百分之", "1.23"}, {"真", "1"}, {"假", "0"}, {"错误", "#DIV/0!"},
            {"无值", "#N/A"}, {"极小", "5.551115123125783e-17"}, {"极大", "1e+20"},
        };
    };
    // The cells read from a number that no date or time format shows are
    // marked: a number column takes them by their value.
    auto expectNumbersMarked = [](const ExcelExportTable& table) {
        // Booleans, errors, dates and times are left out on purpose: they come from cells that are
        // not texts either, yet must not be marked as numbers.
        const std::set<std::string> numbers = {"引号里的y", "没有的日", "大数", "百分之", "极小", "极大"};
        for (std::size_t r = 0; r < table.rows.size(); ++r) {
            // The marks may be shorter than the rows, or a row's marks shorter than its columns;
            // whatever is not there counts as unmarked.
            const std::vector<bool> marks = r < table.numberCells.size() ? table.numberCells[r] : std::vector<bool>{};
            EXPECT_FALSE(!marks.empty() && marks[0]) << table.rows[r][0];
            EXPECT_EQ(marks.size() > 1 && marks[1], numbers.count(table.rows[r][0]) == 1) << table.rows[r][0];
        }
    };
    ExcelTableReading reading = ReadExcelExportTable(path1900);
    ASSERT_EQ(reading.problem, WorkbookProblem::None);
    // Serial 60 is 29 February 1900, a day the calendar never had but the 1900 system counts, so
    // 61 is 1 March.
    EXPECT_EQ(reading.table.rows, expected("2023-03-15 12:00:00", "1900-03-01", "1900-02-29", "2023-03-15"));
    expectNumbersMarked(reading.table);
    reading = ReadExcelExportTable(path1904);
    ASSERT_EQ(reading.problem, WorkbookProblem::None);
    // The 1904 system starts 1,462 days later, so 45000 moves from 2023-03-15 to 2027-03-16.
    // Serial 60 is an ordinary day here, 1 March 1904.
    EXPECT_EQ(reading.table.rows, expected("2027-03-16 12:00:00", "1904-03-02", "1904-03-01", "2027-03-16"));
    expectNumbersMarked(reading.table);
}

// --- bad files ---

std::string SmallStream()
{
    // Two rows of two texts, valid as it stands. The functions below each change a copy of it in
    // one respect, so that a refusal can be put down to that change.
    return BuildBiff8Workbook(ExcelSheetName, {{"日期", "摘要"}, {"2024-01-05", "期初"}});
}

// A password record after the globals' BOF (the sheet moves along).
std::string EncryptedStream()
{
    std::string stream = SmallStream();
    // Record 0x002F with a body of six zero bytes. The explicit length of 10 is needed because the
    // literal contains zeros and would otherwise end at the second byte.
    const std::string filePass("\x2F\x00\x06\x00\x00\x00\x00\x00\x00\x00", 10);
    // The BOF record takes 20 bytes, a header of four and a body of 16, so this lands right behind
    // it.
    stream.insert(20, filePass);
    ForEachRecord(stream, [&](std::size_t at, std::uint32_t id) {
        if (id == 0x0085)
            Set32(stream, at + 4, Get16(stream, at + 4) + static_cast<std::uint32_t>(filePass.size()));
    });
    return stream;
}

// Changes the declared area and leaves the cells alone, so the declaration can exceed the format's
// limits or be smaller than what the sheet really holds.
std::string StreamDeclaring(std::uint32_t rows, std::uint32_t columns)
{
    std::string stream = SmallStream();
    ForEachRecord(stream, [&](std::size_t at, std::uint32_t id) {
        if (id == 0x0200) {
            // The body of record 0x0200 has the first row, then the row after the last, four bytes
            // each, then the same pair for columns in two bytes each. Behind the four header bytes
            // the two ends are at 8 and 14.
            Set32(stream, at + 8, rows);
            Set16(stream, at + 14, columns);
        }
    });
    return stream;
}

// The first shared string claims more characters than its table holds (a
// reader that trusts the length copies past the record).
std::string StreamWithOverlongString()
{
    std::string stream = SmallStream();
    ForEachRecord(stream, [&](std::size_t at, std::uint32_t id) {
        if (id == 0x00FC)
            Set16(stream, at + 4 + 8, 0xFFFF);
    });
    return stream;
}

// A copy of a record of the sheet right after it (a cell stored twice, the
// area declared twice).
std::string StreamRepeating(std::uint32_t recordId)
{
    std::string stream = SmallStream();
    std::size_t at = 0, length = 0;
    ForEachRecord(stream, [&](std::size_t position, std::uint32_t id) {
        // Position 0 is the stream's BOF, so zero can mean "not found yet", and only the first
        // record with this id is taken. If there is none, the length stays zero and the stream is
        // returned unchanged.
        if (id == recordId && at == 0) {
            at = position;
            length = 4 + Get16(stream, position + 2);
        }
    });
    // Putting the copy in front of the record gives the same bytes as putting it behind. The ids
    // used below belong to the sheet, after its BOF, so the position kept in record 0x0085 needs
    // no change; repeating a record of the globals would need it.
    stream.insert(at, stream.substr(at, length));
    return stream;
}

// Two cells far apart: the rows and columns between them would all be held.
std::string StreamWithCellsFarApart()
{
    // A number cell in the last row and last column of the format, with format index 15 and the
    // eight bytes of a floating-point zero.
    std::string number = Body16({65535, 255, 15}) + std::string(8, '\0');
    // The declared area is raised to the full 65,536 by 256, so the new cell is neither outside it
    // nor beyond the limits. What remains to refuse is the size: 16,777,216 places for five cells.
    return WithRecordsInSheet(StreamDeclaring(65536, 256), 0x0200, Record(0x0203, number));
}

// A string table of millions of empty strings after the sheet's four: a few
// bytes each in the file, a place in the list each in memory.
std::string StreamWithManyEmptyStrings(std::uint32_t count)
{
    // 2,741 times three is 8,223, so each continuation record ends between two strings and none is
    // split.
    constexpr std::uint32_t PerRecord = 2741; // three bytes each, within a record's 8,224
    std::string continued;
    for (std::uint32_t left = count; left > 0;) {
        const std::uint32_t here = std::min(left, PerRecord);
        // An empty string is a two-byte length and a flags byte, all zero. For 9,000,000 strings
        // this makes 3,283 full records and a last one of 1,297 strings.
        continued += Record(0x003C, std::string(3 * here, '\0'));
        left -= here;
    }
    std::string stream = SmallStream();
    std::size_t sstEnd = 0;
    ForEachRecord(stream, [&](std::size_t at, std::uint32_t id) {
        if (id == 0x00FC) {
            // Both counts of the table, all uses and distinct strings, are raised to match what is
            // appended; otherwise the added strings would not be declared. The low half is enough
            // for the old count, which is tiny.
            const std::uint32_t strings = Get16(stream, at + 8) + count;
            Set32(stream, at + 4, strings);
            Set32(stream, at + 8, strings);
            sstEnd = at + 4 + Get16(stream, at + 2);
        }
    });
    // Inserted only after the walk, directly behind the string table record, since continuation
    // records must follow the record they continue.
    stream.insert(sstEnd, continued);
    ForEachRecord(stream, [&](std::size_t at, std::uint32_t id) {
        if (id == 0x0085) {
            // The sheet lies behind the string table and moves by the whole insertion, about 27
            // million bytes here, so the position is handled in all its 32 bits.
            const std::uint32_t position = Get16(stream, at + 4) | (Get16(stream, at + 6) << 16);
            Set32(stream, at + 4, position + static_cast<std::uint32_t>(continued.size()));
        }
    });
    return stream;
}

// The same long text in every cell of a column: little file, much text.
class OneTextEverywhere : public Biff8Cells {
public:
    // 9,000 rows of 10,000 characters come to 90 million characters once each cell holds its own
    // copy.
    std::size_t Rows() const override { return 9000; }
    std::size_t Columns(std::size_t) const override { return 1; }
    // The view points into this object, which must therefore outlive the building of the workbook;
    // a temporary passed as argument does.
    std::string_view Text(std::size_t, std::size_t) const override { return text; }
    std::string text = Repeat("长", 10000);
};

// One case of the test below: a name used for the file and in failure messages, a function that
// puts the file at the given path or leaves nothing there, and the problem the reader must report.
struct BadFile {
    const char* what;
    std::function<void(const std::string& path)> make;
    WorkbookProblem problem;
};

TEST_F(ExcelFiles, EveryBadFileIsRefusedWithItsOwnProblem)
{
    const std::string good = Path("good.xls");
    WriteExcelExportTable(good, SampleTable());
    const std::string goodBytes = ReadBytes(good);
    const std::string xlwtRow = R"([{"s": "日期"}, {"s": "摘要"}])";

    // Some cases differ only in one detail: "Book" and "BOOK" wrap the same stream that reads well
    // under its proper name, so the name alone makes them the older format, in either case. The
    // functions capture goodBytes and xlwtRow by reference, so both must live as long as this
    // list.
    const std::vector<BadFile> cases = {
        {"missing", [](const std::string&) {}, WorkbookProblem::Unreadable},
        {"text", [](const std::string& p) { WriteBytes(p, "日期,摘要\n2024-01-05,期初\n"); }, WorkbookProblem::NotCompoundFile},
        {"empty", [](const std::string& p) { WriteBytes(p, ""); }, WorkbookProblem::NotCompoundFile},
        {"no workbook", [](const std::string& p) { WriteCompoundFile(p, "Contents", SmallStream()); }, WorkbookProblem::NoWorkbook},
        {"older format", [](const std::string& p) { WriteCompoundFile(p, "Book", SmallStream()); }, WorkbookProblem::NotBiff8},
        {"older format in capitals", [](const std::string& p) { WriteCompoundFile(p, "BOOK", SmallStream()); }, WorkbookProblem::NotBiff8},
        {"truncated", [&](const std::string& p) { WriteBytes(p, goodBytes.substr(0, goodBytes.size() / 2)); }, WorkbookProblem::Damaged},
        {"cut stream", [](const std::string& p) { WriteWorkbookFile(p, SmallStream().substr(0, 300)); }, WorkbookProblem::Damaged},
        {"encrypted", [](const std::string& p) { WriteWorkbookFile(p, EncryptedStream()); }, WorkbookProblem::Encrypted},
        {"overlong string", [](const std::string& p) { WriteWorkbookFile(p, StreamWithOverlongString()); }, WorkbookProblem::Damaged},
        {"other sheet", [](const std::string& p) { WriteWorkbookFile(p, BuildBiff8Workbook("Sheet1", {{"日期"}})); }, WorkbookProblem::NoSheet},
        {"rows beyond", [](const std::string& p) { WriteWorkbookFile(p, StreamDeclaring(70000, 2)); }, WorkbookProblem::BeyondLimits},
        {"columns beyond", [](const std::string& p) { WriteWorkbookFile(p, StreamDeclaring(2, 300)); }, WorkbookProblem::BeyondLimits},
        {"cells far apart", [](const std::string& p) { WriteWorkbookFile(p, StreamWithCellsFarApart()); }, WorkbookProblem::TooLarge},
        {"too much text", [](const std::string& p) { WriteWorkbookFile(p, BuildBiff8Workbook(ExcelSheetName, OneTextEverywhere())); }, WorkbookProblem::TooLarge},
        {"too many shared strings", [](const std::string& p) { WriteWorkbookFile(p, StreamWithManyEmptyStrings(9'000'000)); }, WorkbookProblem::TooLarge},
        {"chart without its end", [](const std::string& p) {
             // A BOF of type 0x0020 opens a chart inside the sheet with no EOF of its own, which
             // leaves the stream one EOF short.
             WriteWorkbookFile(p, WithRecordsInSheet(SmallStream(), 0x0200, Record(0x0809, Body16({0x0600, 0x0020, 0, 0, 0, 0, 0, 0}))));
         }, WorkbookProblem::Damaged},
        {"cells outside", [](const std::string& p) { WriteWorkbookFile(p, StreamDeclaring(1, 2)); }, WorkbookProblem::Damaged},
        {"huge file", [](const std::string& p) { QFile f(QString::fromStdString(p)); f.open(QIODevice::WriteOnly); f.resize(MaxWorkbookFileBytes + 1); }, WorkbookProblem::TooLarge},
        {"two areas", [](const std::string& p) { WriteWorkbookFile(p, StreamRepeating(0x0200)); }, WorkbookProblem::Damaged},
        {"a cell twice", [](const std::string& p) { WriteWorkbookFile(p, StreamRepeating(0x00FD)); }, WorkbookProblem::Damaged},
        {"formula", [&](const std::string& p) {
             WriteWithXlwt(R"({"path": ")" + p + R"(", "sheet": "电脑记簿8", "rows": [)" + xlwtRow + R"(, [{"s": "x"}, {"f": "1+2"}]]})");
         }, WorkbookProblem::Formula},
        {"merged", [&](const std::string& p) {
             // The merged area is row 1, columns 0 to 1, below the field names.
             WriteWithXlwt(R"({"path": ")" + p + R"(", "sheet": "电脑记簿8", "rows": [)" + xlwtRow + R"(, [{"s": "x"}, null]], "merge": [1, 1, 0, 1]})");
         }, WorkbookProblem::Merged},
    };
    for (const BadFile& bad : cases) {
        const std::string path = Path(std::string("bad-") + bad.what + ".xls");
        bad.make(path);
        ExcelTableReading reading = ReadExcelExportTable(path);
        EXPECT_EQ(reading.problem, bad.problem) << bad.what;
        // A refused file must hand over nothing, even when the fault comes after good cells, as
        // with the formula in the second row.
        EXPECT_TRUE(reading.table.fieldNames.empty() && reading.table.rows.empty()) << bad.what;
        EXPECT_FALSE(WorkbookProblemText(bad.problem).empty());
    }
}

TEST_F(ExcelFiles, ASheetBeyondTheFormatIsRefusedBeforeAnyFileIsTouched)
{
    const std::string path = Path("old.xls");
    WriteBytes(path, "the user's old file");

    ExcelExportTable tooManyRows{{"摘要"}, std::vector<std::vector<std::string>>(MaxExcelTableRows + 1, {"x"})};
    // One row over the limit, and below one character over it in a single cell. Both must throw
    // before the existing file is replaced.
    EXPECT_THROW(WriteExcelExportTable(path, tooManyRows), Biff8LimitError);
    ExcelExportTable tooLongText{{"摘要"}, {{std::string(Biff8Limit::CellCharacters + 1, 'x')}}};
    EXPECT_THROW(WriteExcelExportTable(path, tooLongText), Biff8LimitError);
    EXPECT_EQ(ReadBytes(path), "the user's old file");
    // The old file must be the only one in the folder, so a write that fails may not leave its
    // partial output either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"old.xls"})) << "no temporary file left";

    EXPECT_THROW(WriteExcelExportTable(Path("no-such-folder/x.xls"), SampleTable()), WorkbookWriteError);

    // Exactly the limit is still accepted and replaces the old file. Each row needs a value,
    // because a wholly blank row would be dropped on reading and the count would not match.
    ExcelExportTable fullSheet{{"摘要"}, std::vector<std::vector<std::string>>(MaxExcelTableRows, {"x"})};
    WriteExcelExportTable(path, fullSheet);
    ExcelTableReading reading = ReadExcelExportTable(path);
    ASSERT_EQ(reading.problem, WorkbookProblem::None);
    EXPECT_EQ(reading.table.rows.size(), static_cast<std::size_t>(MaxExcelTableRows));
}

} // namespace
