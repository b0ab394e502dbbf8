// The geometry every picture box and mouse handler of the page view shares.
#include "grid/GridGeometry.h"
#include "grid/PageView.h"

#include <gtest/gtest.h>

namespace {

// Makes a text column; a width of 0 or less hides it.
ColumnRecord Column(const char* name, int width)
{
    ColumnRecord c;
    c.栏目名 = name;
    c.类型 = "文本";
    c.显示字数 = width;
    return c;
}

// Element 0 unused, column 1 序号 (never drawn in the grid).
std::vector<ColumnRecord> Columns(std::initializer_list<int> widths)
{
    std::vector<ColumnRecord> columns(1);
    columns.push_back(Column("序号", 4));
    for (int w : widths)
        columns.push_back(Column("栏", w));
    // The first width given lands in column 2, so in {10, 0, 20} the 20 belongs to column 4.
    return columns;
}

TEST(GridGeometry, HiddenColumnsTakeNoRoomAndLeaveNoGap)
{
    const auto columns = Columns({10, 0, 20, -1, 8});
    // Columns 3 and 5 are hidden by 0 and -1. A shown column takes (width + 1) * 6 pixels: column
    // 2 spans 39 to 105, column 4 105 to 231 and column 6 231 to 285.
    const std::vector<ColumnSpan> spans = ShownColumnSpans(columns, StripStartX(0));
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_EQ(spans[0].column, 2);
    EXPECT_EQ(spans[0].left, 39);
    EXPECT_EQ(spans[0].right, 39 + 11 * 6);
    EXPECT_EQ(spans[1].column, 4);
    EXPECT_EQ(spans[1].left, spans[0].right);
    EXPECT_EQ(spans[1].right, spans[0].right + 21 * 6);
    EXPECT_EQ(spans[2].column, 6);
    EXPECT_EQ(ComputeTotalEntryWidth(columns), (11 + 21 + 9) * 6);
    // The strips' x is the grid's x plus the grid's left edge, at any scroll.
    for (int h : {0, 1, 7})
        EXPECT_EQ(ShownColumnSpans(columns, StripStartX(h))[1].right,
                  ShownColumnSpans(columns, GridStartX())[1].right + GridLeft(h));
}

TEST(GridGeometry, OnlyTheRowNumberColumnGivesNoWidth)
{
    EXPECT_TRUE(ShownColumnSpans(Columns({}), 39).empty());
    EXPECT_EQ(ComputeTotalEntryWidth(Columns({})), 0);
    // A list with nothing but the unused element 0 must work too.
    EXPECT_EQ(ComputeTotalEntryWidth(std::vector<ColumnRecord>(1)), 0);
}

TEST(GridGeometry, HorizontalRangeFromTotalWidth)
{
    struct Case { int total, bar, columns, layout; };
    // Half the overhang, rounded half to even, is the layout's maximum, and the columns' maximum
    // is 30 more: 601 gives 0.5, so 0 and 30; 603 gives 1.5, so 2 and 32. Where all fits, both are
    // 1.
    for (const Case& c : {Case{1000, 600, 230, 200}, Case{600, 600, 1, 1}, Case{300, 600, 1, 1},
                          Case{601, 600, 30, 0}, Case{603, 600, 32, 2}}) {
        EXPECT_EQ(HorizontalMaximumForColumns(c.total, c.bar), c.columns) << c.total;
        EXPECT_EQ(HorizontalMaximumForLayout(c.total, c.bar), c.layout) << c.total;
    }
}

TEST(GridGeometry, ColumnHitTestUsesTheSpansAfterScrolling)
{
    // Column 2 covers 39 to 104 and column 4 covers 105 to 230: a left edge belongs to its column,
    // a right edge to the next.
    const auto columns = Columns({10, 0, 20});
    EXPECT_EQ(ColumnAtX(columns, 40, StripStartX(0))->column, 2);
    EXPECT_EQ(ColumnAtX(columns, 104, StripStartX(0))->column, 2);
    EXPECT_EQ(ColumnAtX(columns, 105, StripStartX(0))->column, 4);
    EXPECT_FALSE(ColumnAtX(columns, 39 + 32 * 6, StripStartX(0)).has_value());
    // One unit to the right moves every column 2 pixels to the left.
    EXPECT_EQ(ColumnAtX(columns, 103, StripStartX(1))->column, 4);
}

TEST(GridGeometry, RowsThatFitAndTheRowUnderAPoint)
{
    // The count is (height - 20) / 20, here 320 / 20.
    EXPECT_EQ(VisibleRowCountFor(340), 16);
    EXPECT_EQ(VisibleRowCountFor(50), 2);  // 1.5 rounds to the even 2
    EXPECT_EQ(VisibleRowCountFor(70), 2);  // 2.5 rounds to the even 2

    // Row 2 runs from 21 to 64, since each bottom already belongs to the next row. The 20 pixels
    // below the last bottom, 85 to 104, answer as row 4, one past the last; from 105 on the answer
    // is 0.
    const std::vector<std::int32_t> bottoms{0, 21, 65, 85};
    struct Case { int y, row; };
    for (const Case& c : {Case{0, 1}, Case{20, 1}, Case{21, 2}, Case{84, 3}, Case{85, 4}, Case{104, 4},
                          Case{105, 0}})
        EXPECT_EQ(DrawnRowAt(bottoms, c.y), c.row) << "y " << c.y;
    // No rows drawn: the band 1 < y < 20 at the top adds the first entry.
    EXPECT_EQ(DrawnRowAt({0}, 1), 0);
    EXPECT_EQ(DrawnRowAt({0}, 2), 1);
    EXPECT_EQ(DrawnRowAt({0}, 20), 0);
}

TEST(GridGeometry, RowFillByEditableSelectedAndParity)
{
    struct Case { bool editable, selected; int row; ColorRef fill; };
    // Odd and even rows differ only in red. A selected row that is not editable is 30 darker in
    // every channel than an editable one, as 153 against 123.
    for (const Case& c : {Case{true, true, 1, Rgb(153, 214, 242)}, Case{true, true, 2, Rgb(173, 214, 242)},
                          Case{true, false, 3, Rgb(255, 255, 255)}, Case{true, false, 4, Rgb(220, 255, 255)},
                          Case{false, true, 5, Rgb(123, 184, 212)}, Case{false, true, 6, Rgb(143, 184, 212)},
                          Case{false, false, 7, Rgb(224, 224, 224)}, Case{false, false, 8, Rgb(192, 224, 224)}})
        EXPECT_EQ(RowFillColour(c.editable, c.selected, c.row), c.fill) << c.row;
}

TEST(GridGeometry, LayoutOfThePageView)
{
    // With a horizontal value of 5 the grid box stands at 36 - 2 * 5 = 26. The horizontal bar ends
    // at 38 + 645 = 683, where the vertical one begins, and both end at the view's height of 400.
    const PageViewRects r = LayoutPageView(700, 400, 5);
    EXPECT_EQ(r.Picture3, QRect(0, 0, 700, 60));
    EXPECT_EQ(r.Frame3, QRect(0, 0, 700, 41));
    EXPECT_EQ(r.Picture2, QRect(0, 60, 38, 340));
    EXPECT_EQ(r.VScroll1, QRect(683, 61, 18, 339));
    EXPECT_EQ(r.HScroll1, QRect(38, 382, 645, 18));
    EXPECT_EQ(r.Picture5, QRect(0, 363, 700, 50));
    EXPECT_EQ(r.Picture6, QRect(26, 60, 10000, 400));
}

} // namespace
