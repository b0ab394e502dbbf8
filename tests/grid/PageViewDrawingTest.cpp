// What the page view draws for the fixture page: row fills, marks and
// numbers, cells, separators, totals and the entry count, after scrolling,
// resizing and a failed paint.
#include "DrawnPage.h"

#include "core/AppGlobals.h"
#include "core/CellText.h"
#include "pages/PageState.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Draws the fixture page and reads pixels back from the surfaces of the grid, the row strip, the
// column header and the totals strip. Tests change shared globals such as ColumnAttributes,
// PageEntries and the scroll values, then call 显示 for the rows or 显示栏目 for the header and totals.
// After a change of column widths 帐目总宽设置 has to run first, since it sets the total width and the
// scroll range. An entry keeps its composed RowText, so tests clear it when a cell or a width
// changes. Positions are worked out at six pixels a character, each shown column taking one
// character more than its width.
constexpr ColorRef kStrip = GridColour::StripBack;

class PageViewDrawing : public DrawnPageTest {
protected:
    const QImage& grid() { return view->Picture6->surface(); }
    const QImage& strip() { return view->Picture2->surface(); }
    const QImage& header() { return view->Picture3->surface(); }
    const QImage& totals() { return view->Picture5->surface(); }
    // A pixel inside drawn row j (0-based) right of its text, left of the box's end.
    QRgb RowFill(const QImage& image, int j)
    {
        return image.pixel(view->TotalEntryWidth + 2, view->RowBottoms.at(static_cast<std::size_t>(j)) + 4);
    }
    // Top of the text of drawn row j.
    int TextTop(int j) { return (j == 0 ? 4 : view->RowBottoms.at(static_cast<std::size_t>(j)) + 3) + 3; }
};

TEST_F(PageViewDrawing, RowFillsFollowEditableSelectedAndParity)
{
    struct Case { int row; bool editable, selected; ColorRef fill; };
    // Unselected rows cover both parities, editable and not. The two selected rows show that
    // selection keeps a different colour for an entry that cannot be edited.
    const Case cases[] = {{1, true, false, Rgb(255, 255, 255)}, {2, true, false, Rgb(220, 255, 255)},
                          {3, true, true, Rgb(153, 214, 242)},  {4, false, true, Rgb(143, 184, 212)},
                          {5, false, false, Rgb(224, 224, 224)}, {6, false, false, Rgb(192, 224, 224)}};
    for (const Case& c : cases) {
        Row(c.row).EditableFlag = ToFlag(c.editable);
        Row(c.row).Selected = ToFlag(c.selected);
    }
    view->显示();
    // Grabbing the widget checks what is painted on screen as well as the surface behind it.
    const QImage shown = view->Picture6->grab().toImage();
    for (const Case& c : cases) {
        EXPECT_EQ(RowFill(grid(), c.row - 1), RgbOf(c.fill)) << "row " << c.row;
        EXPECT_EQ(RowFill(shown, c.row - 1), RgbOf(c.fill)) << "row " << c.row << " on screen";
        // The row strip marks the selected rows only.
        const QRgb stripCell = strip().pixel(30, view->RowBottoms[static_cast<std::size_t>(c.row - 1)] + 3);
        EXPECT_EQ(stripCell, RgbOf(c.selected ? GridColour::StripSelected : kStrip)) << "row " << c.row;
    }
}

TEST_F(PageViewDrawing, RowStripShowsMarkAndNumberInTheStatusColour)
{
    struct Case { int row; const char* head; };
    for (const Case& c : {Case{1, "√0001"}, Case{3, "×0003"}, Case{4, "∞0004"}, Case{7, "√0007"}}) {
        const EntryRecord& entry = Row(c.row);
        EXPECT_TRUE(ShowsText(strip(), 0, view->RowBottoms[static_cast<std::size_t>(c.row - 1)] + 6, c.head,
                              StatusTextColour(entry.状态), kStrip));
    }
    // The loop above takes its expected colours from StatusTextColour itself, so two of them are
    // pinned to fixed values here.
    EXPECT_EQ(StatusTextColour(1), SystemColourValue(SysGrayText));
    EXPECT_EQ(StatusTextColour(4), Rgb(0, 0, 250));
    // The separator under each number: grey, then white below it.
    const int under = view->RowBottoms[1];
    EXPECT_EQ(strip().pixel(20, under), RgbOf(GridColour::Grey));
    EXPECT_EQ(strip().pixel(20, under + 1), RgbOf(GridColour::White));
}

TEST_F(PageViewDrawing, CellsAndColumnLinesInTheGrid)
{
    // The flags are set by hand to make the backgrounds known: row 7 is odd and editable, so
    // white, and row 4 is even and locked.
    Row(7).EditableFlag = FlagTrue;
    Row(4).EditableFlag = FlagFalse;
    view->显示();
    EXPECT_TRUE(ShowsText(grid(), 7, TextTop(6), "2024-01-13", StatusTextColour(0), Rgb(255, 255, 255)));
    // The 摘要 of the protected row 4 in blue.
    EXPECT_TRUE(ShowsText(grid(), 7 + 11 * 6, TextTop(3), "工资", Rgb(0, 0, 250), Rgb(192, 224, 224)));
    // Column lines at the grid's own x: CharWidth / 2 rounded, plus each width.
    EXPECT_EQ(grid().pixel(3 + 11 * 6, TextTop(0)), RgbOf(GridColour::Grey));
    EXPECT_EQ(grid().pixel(3 + 32 * 6, TextTop(0)), RgbOf(GridColour::Grey));
}

TEST_F(PageViewDrawing, SeparatorsStandAtXAndXPlusOneAndFollowTheScroll)
{
    for (int h : {0, 1}) {
        horizontalValue = h;
        view->显示栏目();
        // The strips begin at 39, the grid at 3. 日期 takes 10 + 1 characters and 摘要 20 + 1, so
        // their lines stand after 11 and 32 characters, two pixels further left for each step of
        // scrolling.
        for (int x : {39 + 11 * 6 - 2 * h, 39 + 32 * 6 - 2 * h}) {
            EXPECT_EQ(header().pixel(x, 50), RgbOf(GridColour::Grey)) << x;
            EXPECT_EQ(header().pixel(x + 1, 50), RgbOf(GridColour::White)) << x;
            EXPECT_EQ(totals().pixel(x, 20), RgbOf(GridColour::Grey)) << x;
            EXPECT_EQ(totals().pixel(x + 1, 20), RgbOf(GridColour::White)) << x;
        }
        // 摘要 starts at 39 + 66 = 105. Its name is 24 pixels wide in a column of 120, so it begins
        // at 105 + 4 + (120 - 24) / 2 = 157.
        EXPECT_TRUE(ShowsText(header(), 157 - 2 * h, 46, "摘要", GridColour::Black, kStrip)) << h;
    }
}

TEST_F(PageViewDrawing, TotalsLineAndEntryCount)
{
    EXPECT_TRUE(ShowsText(totals(), 8, 4, "总计", GridColour::Black, kStrip));
    EXPECT_TRUE(ShowsText(totals(), 4, 21, "00007", GridColour::Black, kStrip));
    // 收入 is totalled over the entries not voided; 余额 (aligned left) shows
    // the last balance.
    const int incomeX = 42 + (11 + 21 + 11 + 9) * 6;
    EXPECT_TRUE(ShowsText(totals(), incomeX, 4, FormatCellNumber(*Currency::parse("4200.0001"), 10, 2, 2),
                          GridColour::Black, kStrip));
    const int balanceX = 42 + (11 + 21 + 11 + 9 + 11 + 11 + 11) * 6;
    EXPECT_TRUE(ShowsText(totals(), balanceX, 4, FormatCellNumber(*Currency::parse("-6720.4998"), 12, 2, 0),
                          GridColour::Black, kStrip));

    // Without entries the count is still drawn with its five digits.
    RecreateArray(PageEntries, 0);
    view->显示栏目();
    EXPECT_TRUE(ShowsText(totals(), 4, 21, "00000", GridColour::Black, kStrip));
}

TEST_F(PageViewDrawing, ColumnNamesShowNumbersAndFilters)
{
    ShowColumnNumbers = true;
    // Two conditions in one filter: both column names turn red, while 日期, which has none, stays
    // black.
    CurrentFilter = "摘要：≈工资 序号：＝3";
    view->显示栏目();
    // "3_摘要" is centred over the 20 characters of its column.
    EXPECT_TRUE(ShowsText(header(), 151, 46, "3_摘要", GridColour::FilterRed, kStrip));
    EXPECT_TRUE(ShowsText(header(), 8, 46, "序号", GridColour::FilterRed, kStrip));
    // 日期 alone would start at 61, and its prefix moves it by the same 6 pixels. 序号 above gets no
    // number.
    EXPECT_TRUE(ShowsText(header(), 61 - 6, 46, "2_日期", GridColour::Black, kStrip));
}

TEST_F(PageViewDrawing, NamesScrolledLeftDisappearUnderTheCorner)
{
    // Twenty steps are 40 pixels, which takes the name 日期 from 61 to 21, into the corner that
    // belongs to 序号.
    horizontalValue = 20;
    view->显示栏目();
    EXPECT_TRUE(ShowsText(header(), 8, 46, "序号", GridColour::Black, kStrip));
    EXPECT_EQ(header().pixel(37, 50), RgbOf(GridColour::White));
}

TEST_F(PageViewDrawing, ScrollingDrawsTheRowsFromTheScrollValue)
{
    verticalValue = 3;
    view->显示();
    // Entries 4 to 7 are drawn: four rows, and one more value for the top of the first.
    ASSERT_EQ(view->RowBottoms.size(), 5u);
    EXPECT_TRUE(ShowsText(strip(), 0, 6, "∞0004", Rgb(0, 0, 250), kStrip));
    EXPECT_TRUE(ShowsText(strip(), 0, view->RowBottoms[3] + 6, "√0007", StatusTextColour(0), kStrip));

    // A scroll that happens while the rows are drawn is caught up at once.
    view->host.beforeRowsPainted = [this] {
        // The condition lets the hook scroll only once. The repeated drawing finds 5 and leaves it
        // alone.
        if (verticalValue == 3)
            verticalValue = 5;
    };
    view->显示();
    // A single call of 显示 has ended with entries 6 and 7, the rows of the new scroll value.
    ASSERT_EQ(view->RowBottoms.size(), 3u);
    EXPECT_TRUE(ShowsText(strip(), 0, 6, "∞0006", Rgb(0, 0, 250), kStrip));
}

TEST_F(PageViewDrawing, ASmallerViewDrawsTheRowsThatFit)
{
    view->Place(700, 200);
    // Placing the view already sets the number of rows that fit, before anything is drawn. Entry 7
    // is then left out.
    EXPECT_EQ(view->VisibleRowCount, 6);
    view->显示();
    EXPECT_EQ(view->RowBottoms.size(), 7u);
    EXPECT_TRUE(ShowsText(strip(), 0, view->RowBottoms[5] + 6, "∞0006", Rgb(0, 0, 250), kStrip));
}

TEST_F(PageViewDrawing, AWrappedCellMakesItsRowTaller)
{
    Row(1).Cells[DailyColumn::摘要] = std::string(45, 'x');
    // Otherwise the kept text of the old cell would be drawn.
    Row(1).RowText.clear();
    view->显示();
    // 45 characters in a column of 20 make lines of 20, 20 and 5. The two extra lines are added to
    // the 21 pixels of a one-line first row.
    EXPECT_EQ(view->RowBottoms[1], 4 + 2 * LineHeight + 17);
    EXPECT_EQ(view->RowBottoms[2], view->RowBottoms[1] + 20);
    EXPECT_EQ(grid().pixel(200, view->RowBottoms[1]), RgbOf(GridColour::Grey));
    EXPECT_TRUE(ShowsText(grid(), 7 + 11 * 6, TextTop(0) + 2 * LineHeight, std::string(5, 'x'),
                          StatusTextColour(0), RowFillColour(Row(1).EditableFlag != 0, false, 1)));
}

TEST_F(PageViewDrawing, RowsThatLeaveThePageLeaveTheGridEmpty)
{
    // Editable rows have fills that differ from the empty grid's colour, so the check after the
    // removal means something.
    for (int r = 1; r <= 7; ++r)
        Row(r).EditableFlag = FlagTrue;
    view->显示();
    const int third = view->RowBottoms[2] + 4;
    ASSERT_NE(grid().pixel(100, third), RgbOf(GridColour::GridBack));
    // Entries count from 1, so a size of 3 leaves entries 1 and 2, and row 3 has to disappear.
    PageEntries.resize(3);
    view->显示();
    EXPECT_EQ(view->RowBottoms.size(), 3u);
    EXPECT_EQ(grid().pixel(100, third), RgbOf(GridColour::GridBack));
    EXPECT_EQ(strip().pixel(20, third + 6), RgbOf(kStrip));
}

// Throws from each lookup, as a lost connection would in the middle of a paint.
class FailingNames : public NameLookup {
public:
    std::string GoodsText(std::int64_t) override { throw std::runtime_error("connection lost"); }
    std::string CustomerText(std::int64_t) override { throw std::runtime_error("connection lost"); }
    std::string UserName(std::int64_t) override { throw std::runtime_error("connection lost"); }
};

TEST_F(PageViewDrawing, AFailedPaintShowsTheErrorAndTheNextPaintDrawsAgain)
{
    FailingNames failing;
    // The view uses this local object while painting, so it is taken back with nullptr before the
    // test ends.
    view->SetNameLookup(&failing);
    // Without a kept text the row has to be composed again, which is what reaches the failing
    // lookup.
    Row(2).RowText.clear();
    Row(2).EditableFlag = FlagTrue;
    view->显示();
    EXPECT_TRUE(view->PaintFailed());
    EXPECT_FALSE(view->Picture6->isEnabled());
    // Had the suppression stayed on after the exception, the next paint could not draw.
    EXPECT_FALSE(view->RedrawSuppressed);
    // The error text stands over whatever was drawn before.
    int inked = 0;
    // Counts black pixels in the second text line at the top left, where part of the message is
    // expected.
    for (int x = 0; x < 120; ++x)
        for (int y = LineHeight; y < 2 * LineHeight; ++y)
            inked += grid().pixel(x, y) == RgbOf(GridColour::Black);
    EXPECT_GT(inked, 20);

    view->SetNameLookup(nullptr);
    view->显示();
    EXPECT_FALSE(view->PaintFailed());
    EXPECT_TRUE(view->Picture6->isEnabled());
    EXPECT_EQ(RowFill(grid(), 1), RgbOf(Rgb(220, 255, 255)));
    EXPECT_FALSE(Row(2).RowText.empty());
}

TEST_F(PageViewDrawing, TotalWidthSetsTheHorizontalRange)
{
    EXPECT_EQ(view->TotalEntryWidth, (11 + 21 + 11 + 9 + 11 + 11 + 11 + 13 + 7 + 20) * 6);
    EXPECT_EQ(horizontalMaximum, HorizontalMaximumForColumns(view->TotalEntryWidth, 645));
}

// 60 shown columns of 150 characters are 54360 pixels wide: beyond 16 bits.
TEST_F(PageViewDrawing, EveryColumnOfAVeryWidePageIsReachedAndDrawn)
{
    constexpr int Shown = 60, Width = 150;
    // Shown columns begin at index 2, as index 1 is the row number.
    for (std::size_t i = 2; i < ColumnAttributes.size(); ++i)
        ColumnAttributes[i].显示字数 = Width;
    // Grows the list to 62 slots, so that indexes 2 to 61 are the 60 shown columns and the last is
    // Shown + 1.
    while (ColumnAttributes.size() < Shown + 2) {
        ColumnRecord column;
        column.栏目名 = "栏" + std::to_string(ColumnAttributes.size());
        column.栏目位置 = static_cast<int>(ColumnAttributes.size());
        column.类型 = std::string(ColumnType::文本);
        column.显示字数 = Width;
        ColumnAttributes.push_back(column);
    }
    const int last = Shown + 1;
    Row(1).Cells[last] = "最后一栏";
    for (int r = 1; r <= 7; ++r)
        Row(r).RowText.clear();
    // Recomputes the total width, 60 * 151 * 6 = 54360, and the scroll range from the new columns.
    view->帐目总宽设置();
    const int total = Shown * (Width + 1) * 6;
    ASSERT_EQ(view->TotalEntryWidth, total);
    EXPECT_EQ(horizontalMaximum, HorizontalMaximumForColumns(total, 645));

    // Scrolled to the end, as the window moves the grid for the bar's value.
    horizontalValue = horizontalMaximum;
    view->Picture6->move(GridLeft(horizontalValue), view->Picture6->y());
    Redraw();
    const ColumnSpan span = ShownColumnSpans(ColumnAttributes, GridStartX()).back();
    ASSERT_EQ(span.column, last);
    // The span is in the grid's own coordinates. Adding the grid's x, far to the left after
    // scrolling, gives the place in the window.
    const int rightOnScreen = view->Picture6->x() + span.right;
    EXPECT_GT(rightOnScreen, 38);
    EXPECT_LE(rightOnScreen, 38 + 645) << "the last column's end is inside the window";
    // The grid itself has to be wide enough to hold the last column, or its text would be cut off.
    ASSERT_GE(view->Picture6->width(), span.right);
    EXPECT_TRUE(ShowsText(grid(), span.left + 4, TextTop(0), "最后一栏", StatusTextColour(Row(1).状态),
                          RowFillColour(Row(1).EditableFlag != 0, false, 1)));
    EXPECT_EQ(RowFill(grid(), 1), RgbOf(RowFillColour(Row(2).EditableFlag != 0, false, 2)));
}

TEST_F(PageViewDrawing, HiddenColumnsLeaveNoGapAndOnlyTheRowNumberCanRemain)
{
    ColumnAttributes[DailyColumn::日期].显示字数 = 0;
    for (int r = 1; r <= 7; ++r)
        Row(r).RowText.clear();
    view->帐目总宽设置();
    Redraw();
    // A hidden column gives up its extra character too, so everything after 日期 moves left by the
    // full 11 * 6 = 66 pixels.
    EXPECT_TRUE(ShowsText(header(), 157 - 66, 46, "摘要", GridColour::Black, kStrip));
    EXPECT_EQ(header().pixel(39 + 21 * 6, 50), RgbOf(GridColour::Grey));
    EXPECT_EQ(grid().pixel(3 + 21 * 6, TextTop(0)), RgbOf(GridColour::Grey));
    EXPECT_TRUE(ShowsText(grid(), 7, TextTop(0), "期初", StatusTextColour(0),
                          RowFillColour(Row(1).EditableFlag != 0, false, 1)));

    for (std::size_t i = 2; i < ColumnAttributes.size(); ++i)
        ColumnAttributes[i].显示字数 = 0;
    view->帐目总宽设置();
    view->显示栏目();
    EXPECT_EQ(view->TotalEntryWidth, 0);
    // With nothing to scroll the maximum is 1, not 0.
    EXPECT_EQ(horizontalMaximum, 1);
    EXPECT_TRUE(ShowsText(header(), 8, 46, "序号", GridColour::Black, kStrip));
    EXPECT_TRUE(ShowsText(totals(), 4, 21, "00007", GridColour::Black, kStrip));
    // Right of the corner only background may remain: no separator, name or total of a hidden
    // column.
    for (int x = 40; x < 700; ++x) {
        ASSERT_EQ(header().pixel(x, 50), RgbOf(kStrip)) << x;
        ASSERT_EQ(totals().pixel(x, 10), RgbOf(kStrip)) << x;
    }
}

} // namespace
