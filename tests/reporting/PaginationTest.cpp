// Cutting the print range into pages, with the measures given (H 10, L 15)
// so every break can be worked out by hand: the first row starts at
// T + 50 s + L and a page takes entries while their top lies above
// B = printable height - (50 s + T) - free lines × L and, on every target,
// the entry, the totals row (L) and the footer ((L + H) / 2) end on the sheet.
#include "PrintTestSupport.h"
#include "reporting/Pagination.h"

#include "grid/RowText.h"

#include <gtest/gtest.h>

namespace {

constexpr PageMetrics Measures{10, 15, 5};

struct PaginationCase {
    const char* name;
    int entries = 100;
    std::vector<int> voided{};
    std::string text = "abc";   // column width 4: "abcdefg" wraps onto a second line
    double scale = 1;
    int offsetTop = 5;
    int linesLeftFree = 0;
    int first = 1;
    int last = 100;
    double printableHeight = 1123;
    std::vector<PageMeasure> targets = {{Measures, 1}};
    std::vector<int> ends;
};

TEST(PaginationTest, BreaksFromTheMeasures)
{
    const PaginationCase cases[] = {
        // A0 = 18.9 + 50 + 15 = 83.9, B = 1123 - 68.9 = 1054.1: 65 rows a page.
        {.name = "plain", .ends = {0, 65, 100}},
        // B less 4 × 15: 61 rows.
        {.name = "lines left free", .linesLeftFree = 4, .ends = {0, 61, 100}},
        // Header 100: A0 = 133.9, B = 1004.1: 59 rows.
        {.name = "scale 2", .scale = 2, .ends = {0, 59, 100}},
        // T = 0: A0 = 65, B = 1073: 68 rows.
        {.name = "no top offset", .offsetTop = 0, .ends = {0, 68, 100}},
        // Each entry 15 + 10 high: 39 rows.
        {.name = "wrapped entries", .text = "abcdefg", .ends = {0, 39, 78, 100}},
        {.name = "range", .first = 11, .last = 30, .ends = {10, 30}},
        // Serials 2 and 4 take no room: 65 rows end at serial 67.
        {.name = "voided entries", .voided = {2, 4}, .ends = {0, 67, 100}},
        {.name = "all voided", .entries = 3, .voided = {1, 2, 3}, .last = 3, .ends = {0, 3}},
        // B = 31.1 lies above the first row: page 1 stays empty, then one entry a page.
        {.name = "no room", .entries = 3, .last = 3, .printableHeight = 100, .ends = {0, 0, 1, 2, 3}},
        // H 20, L 30, T = 0: B = 1073 would take 34 rows, but below the 32nd
        // row (ending at 80 + 32 × 30 = 1040) only the totals and the footer fit.
        {.name = "room for the totals and the footer", .offsetTop = 0, .targets = {{{20, 30, 10}, 1}}, .ends = {0, 32, 64, 96, 100}},
        // A printer whose text stands taller (H 12, L 18 in page-picture
        // pixels): its rows end at 86.9 + 55 × 18 = 1076.9, 1090 at most.
        {.name = "taller text on the printer", .targets = {{Measures, 1}, {{24, 36, 10}, 2}}, .ends = {0, 55, 100}},
        // Two wrapped lines need 35: the 28th row still starts above B and
        // ends at 1063.9, its totals and footer at 1091.4.
        {.name = "three lines", .text = "abcdefghij", .ends = {0, 28, 56, 84, 100}},
    };
    FakeNames names;
    for (const PaginationCase& c : cases) {
        ColumnRecord column;
        column.类型 = "文本";
        column.显示字数 = 4;
        column.打印 = FlagTrue;
        std::vector<EntryRecord> entries(static_cast<std::size_t>(c.entries) + 1);
        for (std::size_t j = 1; j < entries.size(); ++j)
            entries[j].Cells[1] = c.text;
        for (int j : c.voided)
            entries[static_cast<std::size_t>(j)].状态 = EntryStatus::Voided;
        PageSetup setup;
        setup.scale = c.scale;
        setup.offsetTop = c.offsetTop;
        setup.linesLeftFree = c.linesLeftFree;
        setup.firstSerial = c.first;
        setup.lastSerial = c.last;
        setup.printable = QRectF(0, 0, 794, c.printableHeight);
        const PageTable table = Paginate(setup, c.targets, entries, {ColumnRecord{}, column}, names);
        EXPECT_EQ(table.ends, c.ends) << c.name;
    }
}

TEST(PaginationTest, NoSixteenBitLimit)
{
    std::vector<EntryRecord> entries(40001);
    ColumnRecord column;
    column.类型 = "文本";
    column.显示字数 = 4;
    column.打印 = FlagTrue;
    PageSetup setup;
    setup.lastSerial = 40000;
    setup.printable = QRectF(0, 0, 794, 1123);
    FakeNames names;
    const PageTable table = Paginate(setup, {{Measures, 1}}, entries, {ColumnRecord{}, column}, names);
    EXPECT_EQ(table.PageCount(), (40000 + 64) / 65);
    EXPECT_EQ(table.ends.back(), 40000);
}

} // namespace
