// Shared string tables in the legal forms other programs write, which our own
// writer never makes: an empty string, formatting runs that go on in the next
// record, and a string whose characters go on over three records. Each
// workbook imports its exact texts, also from a stream no longer than the
// compound file's small-block limit.
#include "mainwindow/workbook/Biff8Writer.h"
#include "mainwindow/ExcelExportTable.h"
#include "mainwindow/workbook/ExcelWorkbookFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

std::uint32_t Get16(const std::string& s, std::size_t at)
{
    return static_cast<std::uint8_t>(s[at]) | (static_cast<std::uint8_t>(s[at + 1]) << 8);
}
std::uint32_t Get32(const std::string& s, std::size_t at) { return Get16(s, at) | (Get16(s, at + 2) << 16); }
void Put16(std::string& s, std::uint32_t v)
{
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& s, std::uint32_t v)
{
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}
void Set32(std::string& s, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
std::string Record(std::uint32_t id, const std::string& body)
{
    std::string record;
    Put16(record, id);
    Put16(record, static_cast<std::uint32_t>(body.size()));
    return record + body;
}

// Characters as UTF-16 units, two bytes each.
std::string Wide(const std::u16string& text)
{
    std::string bytes;
    for (char16_t unit : text)
        Put16(bytes, unit);
    return bytes;
}
// A string header: character count and flags.
std::string Header(std::size_t characters, std::uint8_t flags)
{
    std::string bytes;
    Put16(bytes, static_cast<std::uint32_t>(characters));
    bytes += static_cast<char>(flags);
    return bytes;
}

// The stream our writer makes for `rows`, its shared string table replaced by
// an SST record with `bodies[0]` after the counts and CONTINUE records with
// the other bodies. The strings must be those the writer numbered, in its
// order (the order of first use, row by row).
std::string WithSharedStrings(const std::vector<std::vector<std::string>>& rows, std::uint32_t count,
                              const std::vector<std::string>& bodies)
{
    std::string stream = BuildBiff8Workbook(ExcelSheetName, rows);
    std::size_t sstAt = 0, sstEnd = 0, sheetPositionAt = 0;
    for (std::size_t at = 0; at + 4 <= stream.size() && Get16(stream, at) != 0; at += 4 + Get16(stream, at + 2)) {
        const std::uint32_t id = Get16(stream, at);
        if (id == 0x0085)
            sheetPositionAt = at + 4;
        if (id == 0x00FC)
            sstAt = at;
        if (sstAt != 0 && (id == 0x00FC || id == 0x003C || id == 0x00FF))
            sstEnd = at + 4 + Get16(stream, at + 2);
        if (id == 0x000A)
            break;
    }
    std::string table;
    std::string first;
    Put32(first, count);
    Put32(first, count);
    table += Record(0x00FC, first + bodies[0]);
    for (std::size_t i = 1; i < bodies.size(); ++i)
        table += Record(0x003C, bodies[i]);
    stream.replace(sstAt, sstEnd - sstAt, table);
    const std::int64_t moved = static_cast<std::int64_t>(table.size()) - static_cast<std::int64_t>(sstEnd - sstAt);
    Set32(stream, sheetPositionAt, static_cast<std::uint32_t>(Get32(stream, sheetPositionAt) + moved));
    // As other programs write it: padded to the compound file's small-block
    // limit and no further.
    if (moved > 0)
        stream.resize(std::max<std::size_t>(stream.size() - static_cast<std::size_t>(moved), 4096));
    return stream;
}

struct Form {
    const char* what;
    std::vector<std::vector<std::string>> rows; // what the writer lays out
    std::uint32_t count;
    std::vector<std::string> bodies;
    std::vector<std::vector<std::string>> expected; // the rows read back below the field names
};

TEST(SharedStringForms, EachLegalFormImportsItsExactTexts)
{
    const std::u16string note300 = [] {
        std::u16string text;
        for (int i = 0; i < 300; ++i)
            text += static_cast<char16_t>(u'一' + i);
        return text;
    }();
    std::string note300Utf8;
    for (char16_t unit : note300) {
        note300Utf8 += static_cast<char>(0xE0 | (unit >> 12));
        note300Utf8 += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
        note300Utf8 += static_cast<char>(0x80 | (unit & 0x3F));
    }
    // Strings 0 "日期", 1 "摘要", 2 "2024-01-05", 3 the row's note.
    const std::string fields = Header(2, 1) + Wide(u"日期") + Header(2, 1) + Wide(u"摘要") + Header(10, 0) + "2024-01-05";
    std::string runs;
    for (std::uint32_t value : {0u, 1u, 2u, 0u})
        Put16(runs, value); // two formatting runs: (character 0, font 1), (character 2, font 0)
    const std::vector<Form> forms = {
        {"an empty string",
         {{"日期", "摘要"}, {"2024-01-05", "x"}},
         4,
         {fields + Header(0, 0)},
         {{"2024-01-05", ""}}},
        {"formatting runs going on in the next record",
         {{"日期", "摘要"}, {"2024-01-05", "x"}, {"2024-01-05", "y"}},
         5,
         {fields + Header(4, 0x09) + std::string("\x02\x00", 2) + Wide(u"红字黑字") + runs.substr(0, 6),
          runs.substr(6) + Header(2, 1) + Wide(u"之后")},
         {{"2024-01-05", "红字黑字"}, {"2024-01-05", "之后"}}},
        {"formatting runs all in the next record",
         {{"日期", "摘要"}, {"2024-01-05", "x"}, {"2024-01-05", "y"}},
         5,
         {fields + Header(4, 0x09) + std::string("\x02\x00", 2) + Wide(u"红字黑字"), runs + Header(2, 1) + Wide(u"之后")},
         {{"2024-01-05", "红字黑字"}, {"2024-01-05", "之后"}}},
        {"characters and formatting runs going on in the next record",
         {{"日期", "摘要"}, {"2024-01-05", "x"}, {"2024-01-05", "y"}},
         5,
         {fields + Header(4, 0x09) + std::string("\x02\x00", 2) + Wide(u"红字"),
          std::string("\x01", 1) + Wide(u"黑字") + runs + Header(2, 1) + Wide(u"之后")},
         {{"2024-01-05", "红字黑字"}, {"2024-01-05", "之后"}}},
        {"formatting runs and phonetic bytes going on in the next record",
         {{"日期", "摘要"}, {"2024-01-05", "x"}, {"2024-01-05", "y"}},
         5,
         {fields + Header(4, 0x0D) + std::string("\x02\x00\x06\x00\x00\x00", 6) + Wide(u"红字黑字") + runs.substr(0, 3),
          runs.substr(3) + std::string("\x01\x00\x02\x00\x00\x00", 6) + Header(2, 1) + Wide(u"之后")},
         {{"2024-01-05", "红字黑字"}, {"2024-01-05", "之后"}}},
        {"an empty string beside a private-use character",
         {{"日期", "摘要"}, {"2024-01-05", "x"}, {"2024-01-05", "y"}},
         5,
         {fields + Header(0, 0) + Header(1, 1) + Wide(u"\uE000")},
         {{"2024-01-05", ""}, {"2024-01-05", "\uE000"}}},
        {"300 characters over three records",
         {{"日期", "摘要"}, {"2024-01-05", "x"}},
         4,
         {fields + Header(300, 1) + Wide(note300.substr(0, 100)), std::string("\x01", 1) + Wide(note300.substr(100, 100)),
          std::string("\x01", 1) + Wide(note300.substr(200))},
         {{"2024-01-05", note300Utf8}}},
    };
    QTemporaryDir dir;
    for (const Form& form : forms) {
        SCOPED_TRACE(form.what);
        const std::string path = dir.filePath(QString::fromUtf8(form.what) + ".xls").toStdString();
        WriteWorkbookFile(path, WithSharedStrings(form.rows, form.count, form.bodies));
        const ExcelTableReading reading = ReadExcelExportTable(path);
        EXPECT_EQ(reading.problem, WorkbookProblem::None) << WorkbookProblemText(reading.problem);
        EXPECT_EQ(reading.table.fieldNames, (std::vector<std::string>{"日期", "摘要"}));
        EXPECT_EQ(reading.table.rows, form.expected);
    }
}

} // namespace
