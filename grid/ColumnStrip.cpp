// The column-name band of the header and the totals strip (显示栏目), and
// the total width of the shown columns (帐目总宽设置).
#include "grid/PageView.h"

#include "core/AppGlobals.h"
#include "core/CellText.h"
#include "core/Drawing.h"
#include "grid/GridPainting.h"
#include "pages/PageState.h"

#include <QPainter>

#include <cstdio>

namespace {

// The full-width colon ends the name in the search, so a filter on 日期： does not mark a column
// called 日.
bool FilteredOn(std::string_view columnName)
{
    return CurrentFilter.find(std::string(columnName) + "：") != std::string::npos;
}

std::string ColumnLabel(const ColumnRecord& column, int number)
{
    if (!ShowColumnNumbers)
        return column.栏目名;
    return std::to_string(number) + "_" + column.栏目名;
}

// Pads with zeros, so 42 becomes 00042; a longer number is not cut, and 16 bytes hold any 32-bit
// value with its sign.
std::string FormatFiveDigits(int value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%05d", value);
    return buffer;
}

} // namespace

// The order of the steps matters: column names go first, then the row-number cell is filled over
// those scrolled beneath it, and its own label comes last.
void PageView::PaintColumnBand(QPainter& dc, int horizontal)
{
    const int right = ClientSize().width() - 4;
    SkipFailingStep([&] {
        for (const ColumnSpan& span : ShownColumnSpans(ColumnAttributes, StripStartX(horizontal))) {
            const ColumnRecord& column = ColumnAttributes[static_cast<std::size_t>(span.column)];
            const std::string label = ColumnLabel(column, span.column);
            const ColorRef colour = FilteredOn(column.栏目名) ? GridColour::FilterRed : GridColour::Black;
            // Centres the label in the column's character width, then shifts it by half a
            // character and one pixel. With CharWidth 8, 10 characters, a 48-pixel label and left
            // 100, x is 16 + 100 + 4 + 1 = 121. A label wider than the column makes the first term
            // negative and starts further left.
            const int x = RoundHalfEven((column.显示字数 * CharWidth - TextWidth(label)) / 2.0 + span.left
                                        + CharWidth / 2.0 + 1);
            PaintText(dc, x, 46, label, colour, kNoColour, kGridPoints, kGridFace, false, false, false, false, 0);
            VerticalSeparator(dc, span.right, 42, 110);
        }
    });
    SkipFailingStep([&] {
        GridFill(dc, 0, 41, 38, 110, GridColour::StripBack);
        GridLine(dc, 0, 41, right, 41, GridColour::Grey);
        GridLine(dc, 0, 42, right, 42, GridColour::White);
        VerticalSeparator(dc, 36, 42, 110);
        GridLine(dc, 0, 60, right, 60, GridColour::Grey);
    });
    SkipFailingStep([&] {
        const ColorRef colour = FilteredOn("序号") ? GridColour::FilterRed : GridColour::Black;
        PaintText(dc, 8, 46, "序号", colour, kNoColour, kGridPoints, kGridFace, false, false, false, false, 0);
    });
}

void PageView::PaintTotals(QPainter& dc, int horizontal)
{
    const int entries = std::max(EntryCount(), 0);
    SkipFailingStep([&] {
        for (const ColumnSpan& span : ShownColumnSpans(ColumnAttributes, StripStartX(horizontal)))
            VerticalSeparator(dc, span.right, 0, 33);
    });
    SkipFailingStep([&] {
        std::string totals;
        // All totals form one string, so the spans are needed only for their order and start at 0.
        // Each shown column must add exactly its width plus one blank, or the later totals slip
        // out of place.
        for (const ColumnSpan& span : ShownColumnSpans(ColumnAttributes, 0)) {
            const ColumnRecord& column = ColumnAttributes[static_cast<std::size_t>(span.column)];
            const int w = column.显示字数;
            if (column.类型 == ColumnType::余额) {
                // A balance is not summed: the last entry's balance stands for the page, and an
                // empty page uses a default Currency.
                const Currency last = PageEntries.empty() ? Currency() : PageEntries.back().Balance;
                totals += FormatCellNumber(last, w, column.小数点, column.对齐方式);
            } else if (column.类型 == ColumnType::数字 && column.允许结总 != FlagFalse) {
                totals += FormatCellNumber(column.Total, w, column.小数点, column.对齐方式);
            } else {
                totals += std::string(static_cast<std::size_t>(w), ' ');
            }
            totals += ' ';
        }
        dc.setPen(ToQColor(GridColour::Black));
        // One scroll unit moves the text two pixels, which is why a drag counts half its distance:
        // at horizontal 10 the text starts at x 22.
        GridText(dc, 42 - 2 * horizontal, 4, totals);
    });
    // Drawn last, so the count cell covers totals scrolled to the left under it.
    SkipFailingStep([&] {
        VerticalSeparator(dc, 36, 0, 400);
        GridFill(dc, 0, 0, 35, 40, GridColour::StripBack);
        dc.setPen(ToQColor(GridColour::Black));
        GridText(dc, 8, 4, "总计");
        GridText(dc, 4, 21, FormatFiveDigits(entries));
    });
}

// Reads the scroll value once so that both strips are painted for the same position. Each painter
// sits in its own block and so has finished with its surface before the refreshes.
void PageView::显示栏目()
{
    const int horizontal = HorizontalValue();
    Picture3->Cls();
    Picture5->Cls();
    {
        QPainter header(&Picture3->surface());
        PaintColumnBand(header, horizontal);
    }
    {
        QPainter totals(&Picture5->surface());
        PaintTotals(totals, horizontal);
    }
    if (host.focusEditor)
        SkipFailingStep(host.focusEditor);
    Picture5->Refresh();
    Picture3->Refresh();
}

// The width must be computed first, since both the grid surface and the scroll range derive from
// it. The surface is resized only when its width differs, and without a bar-width hook the range
// is worked out for a width of 0.
void PageView::帐目总宽设置()
{
    TotalEntryWidth = ComputeTotalEntryWidth(ColumnAttributes, CharWidth);
    if (const int wanted = GridSurfaceWidth(TotalEntryWidth); Picture6->width() != wanted)
        Picture6->resize(wanted, Picture6->height());
    const int barWidth = host.horizontalBarWidth ? host.horizontalBarWidth() : 0;
    if (host.setHorizontalMaximum)
        host.setHorizontalMaximum(HorizontalMaximumForColumns(TotalEntryWidth, barWidth));
}
