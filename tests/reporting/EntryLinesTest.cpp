// One entry as printed lines: fields by column type, wrapping, and the names
// behind reference cells read once per run.
#include "core/ErrorReport.h"
#include "reporting/EntryLines.h"
#include "reporting/PrintNames.h"
#include "PrintTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The names the cases print.
FakeNames Names()
{
    // Names are keyed by kind and ID. Customer 77 is left out on purpose: it plays the removed
    // customer, whose field prints blank.
    FakeNames names;
    names.names = {{{"customer", 1}, "张三公司"}, {{"goods", 2}, "大米"}, {{"user", 1}, "老板"}};
    return names;
}

// Builds a printing column named after its type. Alignment 0 sets the text to the left, and the
// number cases pass 2 for the right.
ColumnRecord Column(const char* type, int width, int decimals = 0, int alignment = 0)
{
    ColumnRecord column;
    column.栏目名 = type;
    column.类型 = type;
    column.显示字数 = width;
    column.打印 = FlagTrue;
    column.小数点 = decimals;
    column.对齐方式 = alignment;
    return column;
}

// Runs one cell through 显示转换 as a single-column page. Columns and cells count from 1, hence the
// empty record in front. The operator and the time of change come from the entry's own fields, so
// those cases leave the cell empty.
EntryLines LinesOf(const ColumnRecord& column, const std::string& cell, NameLookup& names, int serial = 1)
{
    EntryRecord entry;
    entry.Cells[1] = cell;
    entry.操作员 = 1;
    entry.修改时间 = "2024-01-05 10:00:00";
    return 显示转换(serial, entry, {ColumnRecord{}, column}, names);
}

struct LineCase {
    const char* name;
    ColumnRecord column;
    std::string cell;
    std::string line1, line2, line3;
    int serial = 1;
};

TEST(EntryLinesTest, FieldsByTypeAndWrapping)
{
    const LineCase cases[] = {
        {"exactly w bytes", Column("文本", 4), "abcd", "abcd ", "     ", "     "},
        {"one byte more wraps", Column("文本", 4), "abcde", "abcd ", "e    ", "     "},
        {"a double-byte cut takes one byte less", Column("文本", 4), "a中文", "a中  ", "文   ", "     "},
        {"a comma pulls the character before it", Column("文本", 4), "中文，好", "中   ", "文， ", "好   "},
        {"over three lines ends in ...", Column("文本", 4), "abcdefghijklmnop", "abcd ", "efgh ", "i... "},
        {"width 1", Column("文本", 1), "abc", ". ", "  ", "  "},
        {"width 2", Column("文本", 2), "abc", ".. ", "   ", "   "},
        {"serial 10000 wraps its fifth digit", Column("序号", 0), "", "1000 ", "0    ", "     ", 10000},
        {"serial as four digits", Column("序号", 30), "", "0007 ", "     ", "     ", 7},
        {"customer 0", Column("客户", 8), "0", "         ", "         ", "         "},
        {"customer removed", Column("客户", 8), "77", "         ", "         ", "         "},
        {"customer", Column("客户", 8), "1", "张三公司 ", "         ", "         "},
        {"goods", Column("物品", 4), "2", "大米 ", "     ", "     "},
        {"operator", Column("操作员", 8), "", "老板     ", "         ", "         "},
        {"time of change", Column("修改时间", 19), "", "2024-01-05 10:00:00 ", std::string(20, ' '), std::string(20, ' ')},
        {"number with decimals", Column("数字", 10, 2, 2), "1234.5", "  1,234.50 ", std::string(11, ' '), std::string(11, ' ')},
        // A number text is read up to its first character that is no part of a number.
        {"a comma ends the number", Column("数字", 10, 2, 2), "1,2", "      1.00 ", std::string(11, ' '), std::string(11, ' ')},
        {"leading number", Column("数字", 8, 0, 0), "12abc", "12       ", std::string(9, ' '), std::string(9, ' ')},
        {"number left-aligned", Column("数字", 8, 0, 0), "12", "12       ", std::string(9, ' '), std::string(9, ' ')},
    };
    FakeNames names = Names();
    for (const LineCase& c : cases) {
        const EntryLines lines = LinesOf(c.column, c.cell, names, c.serial);
        EXPECT_EQ(lines[1], c.line1) << c.name;
        EXPECT_EQ(lines[2], c.line2) << c.name;
        EXPECT_EQ(lines[3], c.line3) << c.name;
    }
}

TEST(EntryLinesTest, ColumnsThatDoNotPrintTakeNoCells)
{
    // A column is skipped either by its print flag or by a width of 0. Skipped columns still use
    // up their cell index, so the shown column must read cell 3, and they leave not even a
    // separating blank behind.
    ColumnRecord hidden = Column("文本", 6);
    hidden.打印 = FlagFalse;
    ColumnRecord zero = Column("文本", 0);
    ColumnRecord shown = Column("文本", 3);
    EntryRecord entry;
    entry.Cells[1] = "隐藏";
    entry.Cells[2] = "零";
    entry.Cells[3] = "abc";
    const EntryLines lines = 显示转换(1, entry, {ColumnRecord{}, hidden, zero, shown}, *std::make_unique<FakeNames>(Names()));
    EXPECT_EQ(lines[1], "abc ");
}

TEST(EntryLinesTest, ExtraHeightFollowsTheNonBlankLines)
{
    // The first line never adds height, and a line of blanks counts as empty. Rounding to the even
    // neighbour happens after each added line, not once at the end: two lines of 14.5 give 28,
    // where rounding their sum would give 29.
    EntryLines lines{"", "a ", "  ", "  "};
    EXPECT_EQ(ExtraLinesHeight(lines, 14.5), 0);
    lines[2] = "b ";
    EXPECT_EQ(ExtraLinesHeight(lines, 14.5), 14);   // 14.5 to the even neighbour
    lines[3] = "c ";
    EXPECT_EQ(ExtraLinesHeight(lines, 14.5), 28);   // 14.5 + 14 = 28.5 -> 28
    EXPECT_EQ(ExtraLinesHeight(lines, 15.5), 32);   // 16, then 31.5 -> 32
}

// Fifty entries with the same customer must ask the source once. With the source failing, twenty
// different customers each print a blank field, yet the run leaves a single report.
TEST(PrintNamesTest, EachNameIsReadOnceAndAFailingReadIsReportedOnce)
{
    FakeNames source = Names();
    // The recorded reports are shared by the whole process, so older ones would spoil the count of
    // one below.
    ClearRecordedErrorReports();
    const ErrorReportSink saved = SetErrorReportSink([](const ErrorReportRecord&) {});
    {
        PrintNames names(source, {"480", "Form18", "显示转换"});
        for (int entry = 0; entry < 50; ++entry)
            EXPECT_EQ(LinesOf(Column("客户", 8), "1", names)[1], "张三公司 ");
        EXPECT_EQ(source.questions.size(), 1u);
    }
    source.failing = true;
    {
        // A fresh PrintNames is needed, since the one above already remembers customer 1 and
        // wouldn't ask for it.
        PrintNames names(source, {"480", "Form18", "显示转换"});
        for (int entry = 1; entry <= 20; ++entry)
            EXPECT_EQ(LinesOf(Column("客户", 8), std::to_string(entry), names)[1], std::string(9, ' '));
        EXPECT_TRUE(names.Failed());
    }
    // Restored before the ASSERT, which leaves the test at once when it fails and would keep the
    // silent sink in place for later tests.
    SetErrorReportSink(saved);
    ASSERT_EQ(RecordedErrorReports().size(), 1u);
    EXPECT_EQ(RecordedErrorReports()[0].context.place, "Form18");
    EXPECT_EQ(RecordedErrorReports()[0].context.title, "显示转换");
}

} // namespace
