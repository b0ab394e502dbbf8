// The rows of the grid (显示) and the row strip beside them (显示序号).
#include "grid/PageView.h"

#include "grid/GridPainting.h"
#include "pages/PageState.h"

#include <QPainter>

// Needs RowBottoms already sized by 显示: element 0 is the top edge and element j + 1 takes the
// lower rule of drawn row j.
void PageView::PaintRows(QPainter& dc, int top)
{
    const int rowsRight = TotalEntryWidth + 4;
    // Right of the rows nothing stays of an earlier drawing (a smaller
    // window's rule, wider columns): as far as the window can show.
    GridFill(dc, rowsRight, 0, rowsRight + ClientSize().width(), Picture6->height(), GridColour::GridBack);
    GridLine(dc, 0, 0, 4000, 0, GridColour::Grey);
    int y = 4;
    for (int j = 0; j < VisibleRowCount; ++j) {
        const int r = top + j + 1;
        if (!RowDrawnAt(j, r, y)) {
            // Cut to the rows really drawn, so that RowBottoms.size() - 1 is their number for the
            // strip, the mouse and WhollyShownRows.
            RowBottoms.resize(static_cast<std::size_t>(j) + 1);
            GridFill(dc, 0, y - 2, rowsRight, Picture6->height(), GridColour::GridBack);
            break;
        }
        const int f = ExtraRowHeight(r);
        const EntryRecord& entry = PageEntries.at(static_cast<std::size_t>(r));
        GridFill(dc, 0, y - 2, rowsRight, y + f + 18,
             RowFillColour(entry.EditableFlag != FlagFalse, entry.Selected != FlagFalse, r));
        dc.setPen(ToQColor(StatusTextColour(entry.状态)));
        int lineY = y + 3;
        for (const std::string& line : RowTextLines(entry.RowText)) {
            GridText(dc, CharWidth + 1, lineY, line);
            lineY += LineHeight;
        }
        y += f;
        // A one-line row at y 4 has its rule at 21 and the next row starts at 24; an extra line
        // moves both down by LineHeight.
        RowBottoms[static_cast<std::size_t>(j) + 1] = y + 17;
        GridLine(dc, 0, y + 17, rowsRight, y + 17, GridColour::Grey);
        y += 20;
    }
    const int height = ClientSize().height();
    for (const ColumnSpan& span : ShownColumnSpans(ColumnAttributes, GridStartX()))
        GridLine(dc, span.right, 0, span.right, height, GridColour::Grey);
    GridLine(dc, 0, height - 148, 4000, height - 149, GridColour::LowRule);
}

bool PageView::RowDrawnAt(int j, int r, int y) const
{
    const int topLine = y - 3; // the line under the row above
    return j < VisibleRowCount && Picture2->height() - 27 >= y && topLine < ShownGridHeight() && r <= EntryCount();
}

int PageView::ExtraRowHeight(int r)
{
    // Empty text stands for a cache not yet built; a built one holds at least mark and number and
    // is kept, so a changed entry shows its new text here only after RowText was emptied.
    // PaintRows reads RowText after this call for that reason.
    EntryRecord& entry = PageEntries.at(static_cast<std::size_t>(r));
    if (entry.RowText.empty())
        entry.RowText = BuildRowText(entry, r, ColumnAttributes, Names());
    return LineHeight * RowTextExtraLines(entry.RowText);
}

int PageView::ShownGridHeight() const
{
    // With Picture5 shown below Picture6's top, the grid counts as ending at Picture5's upper
    // edge. The two y values can be compared only under one parent.
    const QWidget* area = Picture6->parentWidget();
    if (area && Picture5->parentWidget() == area && Picture5->isVisibleTo(area) && Picture5->y() > Picture6->y())
        return Picture5->y() - Picture6->y();
    return Picture6->height();
}

int PageView::WhollyShownRows() const
{
    const int limit = ShownGridHeight();
    int shown = 0;
    // Reads the last drawing; a rule lying exactly at the limit does not count. With rules at 21,
    // 41 and 61 and a limit of 61 the answer is 2.
    for (std::size_t i = 1; i < RowBottoms.size() && RowBottoms[i] < limit; ++i)
        ++shown;
    return shown;
}

// Foretells the count for another top without painting, so its steps of y must stay equal to those
// in PaintRows. It can fill text caches on the way.
int PageView::WhollyShownRowsFrom(int top)
{
    const int limit = ShownGridHeight();
    int shown = 0;
    int y = 4;
    for (int j = 0; RowDrawnAt(j, top + j + 1, y); ++j) {
        const int f = ExtraRowHeight(top + j + 1);
        if (y + f + 17 >= limit)
            break;
        ++shown;
        y += f + 20;
    }
    return shown;
}

void PageView::PaintFailure()
{
    Picture6->setEnabled(false);
    QPainter dc(&Picture6->surface());
    dc.setPen(ToQColor(GridColour::Black));
    GridText(dc, 0, 0, "d");
    for (int k = 1; k <= 6; ++k)
        GridText(dc, 0, k * LineHeight, "发生错误..........");
}

void PageView::显示()
{
    if (RedrawSuppressed)
        return;
    Picture6->setEnabled(true);
    // Calls of 显示 made by the hooks below return at once instead of painting inside a painting.
    RedrawSuppressed = true;
    int top = 0;
    try {
        RowBottoms.assign(static_cast<std::size_t>(std::max<int>(VisibleRowCount, 0)) + 1, 0);
        top = VerticalValue();
        if (host.beforeRowsPainted)
            host.beforeRowsPainted();
        {
            // The block ends the painter before Refresh reads the surface.
            QPainter dc(&Picture6->surface());
            PaintRows(dc, top);
        }
        // Has to follow PaintRows, which supplies the row edges and the texts.
        显示序号();
        Picture6->Refresh();
        if (host.afterRowsPainted)
            host.afterRowsPainted();
        paintFailed_ = false;
    } catch (const std::exception&) {
        // The grid says that it could not be drawn; the next call draws it
        // again rather than leaving it frozen on the error text.
        PaintFailure();
        paintFailed_ = true;
        Picture6->Refresh();
        RedrawSuppressed = false;
        return;
    }
    RedrawSuppressed = false;
    // A hook may have scrolled the grid meanwhile while its own redraw was suppressed: draw again
    // from the new top. The flag must be cleared first, or this call would do nothing.
    if (VerticalValue() != top)
        显示();
}

void PageView::显示序号()
{
    Picture2->Cls();
    QPainter dc(&Picture2->surface());
    const int height = ClientSize().height();
    SkipFailingStep([&] {
        GridLine(dc, 0, 1, 77, 1, GridColour::White);
        GridLine(dc, 0, 0, 77, 0, GridColour::Grey);
        VerticalSeparator(dc, 36, 0, height);
    });
    const int top = VerticalValue();
    const int n = EntryCount();
    for (std::size_t i = 0; i + 1 < RowBottoms.size(); ++i) {
        const int r = top + static_cast<int>(i) + 1;
        if (r > n)
            break;
        SkipFailingStep([&] {
            const EntryRecord& entry = PageEntries.at(static_cast<std::size_t>(r));
            // From the second row on the head lines up with the row's text: above 21 gives 27, and
            // PaintRows has 24 + 3.
            const int above = RowBottoms[i], below = RowBottoms[i + 1];
            if (entry.Selected != FlagFalse)
                GridFill(dc, 0, above + 2, 37, below + 1, GridColour::StripSelected);
            dc.setPen(ToQColor(StatusTextColour(entry.状态)));
            GridText(dc, 0, above + 6, RowTextHead(entry.RowText));
            GridLine(dc, 0, below, 78, below, GridColour::Grey);
            GridLine(dc, 0, below + 1, 78, below + 1, GridColour::White);
        });
    }
    dc.end();
    if (host.focusEditor)
        SkipFailingStep(host.focusEditor);
    Picture2->Refresh();
}
