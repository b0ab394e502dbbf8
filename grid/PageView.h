#pragma once
// The page view of the main window: the picture boxes that show the page on
// screen (header Picture3 with its title area Frame3, row strip Picture2, grid
// Picture6, totals strip Picture5) and the members that draw them from
// PageEntries and ColumnAttributes. The window parents and places the boxes
// (PageViewRects gives their places) and tells the view what it needs of the
// window around it through PageViewHost.
#include "grid/GridGeometry.h"
#include "grid/HeaderItems.h"
#include "grid/HeaderPosition.h"
#include "grid/PictureBox.h"
#include "grid/RowText.h"

#include <QPixmap>
#include <QRect>
#include <QSize>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

// What the page view reads of, and asks of, the window around it. Every hook
// is optional; an absent one reads 0 (or does nothing).
struct PageViewHost {
    std::function<int()> verticalValue;          // VScroll1.Value: entries scrolled past
    std::function<int()> horizontalValue;        // HScroll1.Value: 2-pixel units
    std::function<int()> horizontalBarWidth;     // HScroll1 width in pixels
    std::function<void(int)> setHorizontalMaximum;
    std::function<QSize()> clientSize;           // the main window's inner size in pixels
    std::function<int()> outerWidthTwips;        // the main window's outer width in twips
    std::function<void(const std::string&)> showHint; // the status line Text2
    // The quick filter window over the main window, for the column named by
    // the tag ("1" = 序号, else the column number). Absent: nothing opens.
    std::function<void(const std::string& columnTag)> openQuickFilter;
    // The cell editor (kept by the editing code): before the rows are painted
    // (hide the candidate list), after they are painted (follow the editor's
    // row through RowBottoms, or hide it), and "give the editor the focus when
    // it is shown" at the end of each strip's paint.
    std::function<void()> beforeRowsPainted;
    std::function<void()> afterRowsPainted;
    std::function<void()> focusEditor;
};

// The page header's own picture, shown while the user has chosen none.
QPixmap BuiltInLogo();

// Places of the boxes inside the page-view container of inner size W × H.
struct PageViewRects {
    QRect Picture3, Frame3, Picture2, VScroll1, HScroll1, Picture5, Picture6;
};
PageViewRects LayoutPageView(int width, int height, int horizontalValue, int totalEntryWidth = 0);

class PageView {
public:
    // The boxes are made as children of parent (the window moves them into
    // its container Picture1).
    explicit PageView(QWidget* parent = nullptr);
    ~PageView();
    PageView(const PageView&) = delete;
    PageView& operator=(const PageView&) = delete;

    PictureBox* Picture3;            // page header: title area and column-name band
    QWidget* Frame3;                 // title area inside Picture3, 41 high
    std::array<HeaderItemLabel*, 3> Label2; // 0 title, 1 filter text, 2 template text
    HeaderItemLabel* Image1;         // logo picture
    FilterIcon* Image2;              // filter icon inside Picture3, hidden until hovered
    PictureBox* Picture2;            // row strip
    PictureBox* Picture6;            // entry grid, 10000 wide
    PictureBox* Picture5;            // totals strip

    PageViewHost host;

    // Grid geometry shared with the mouse handlers.
    std::vector<std::int32_t> RowBottoms{0}; // 0..rows painted: y of the line under each row
    std::int16_t VisibleRowCount = 0;
    int TotalEntryWidth = 0;
    bool RedrawSuppressed = false;

    // Places every box for a container of inner size W × H (the layout table)
    // and sets VisibleRowCount; the window may place them itself instead.
    void Place(int width, int height);

    // 显示栏目: column-name band and totals strip.
    void 显示栏目();
    // 帐目总宽设置: TotalEntryWidth and the horizontal scroll maximum.
    void 帐目总宽设置();
    // 显示: the rows from the entry after the vertical scroll value, then the
    // row strip. A failed paint writes the error text into the grid; the next
    // call paints again.
    void 显示();
    // The grid's height above the totals strip, which covers its lower edge.
    int ShownGridHeight() const;
    // The drawn rows that stand whole above the totals strip (the line under
    // each included): of the rows drawn now, and of those 显示 would draw
    // from entry top + 1 on.
    int WhollyShownRows() const;
    int WhollyShownRowsFrom(int top);
    // 显示序号: the row strip from RowBottoms.
    void 显示序号();
    // 显示帐头: the title area's texts, picture and places.
    void 显示帐头();

    // The keyboard focus goes to the page: to the open cell editor, else to
    // the grid.
    void TakeFocus();

    // The closed book: the welcome text in the grid.
    void ShowWelcome();

    // The drawn image of a box, as the user sees it (for tests and printing).
    QImage GrabHeader() const;

    // Image2 Click: commits the open edit and opens the quick filter for the
    // column under the icon.
    void ClickFilterIcon();
    // The column tag the filter icon stands over ("1" over 序号), "" right of
    // the last column.
    std::string FilterIconColumnTag() const;

    // The names behind reference cells; the open book unless replaced (tests,
    // benchmarks). Not owned.
    void SetNameLookup(NameLookup* names);
    // True after a paint failed until the next successful one.
    bool PaintFailed() const { return paintFailed_; }

private:
    int VerticalValue() const;
    int HorizontalValue() const;
    QSize ClientSize() const;
    NameLookup& Names();
    void PaintRows(QPainter& dc, int top);
    // Whether 显示 draws its row j (0-based) for entry r at y. A row whose
    // top line lies at or below the totals strip's top is covered whole: it
    // is not drawn, so no editor, click or key reaches its entry unseen.
    bool RowDrawnAt(int j, int r, int y) const;
    // The height entry r's second and third lines add, its cache built first.
    int ExtraRowHeight(int r);
    void PaintFailure();
    void PaintColumnBand(QPainter& dc, int horizontal);
    void PaintTotals(QPainter& dc, int horizontal);
    void ConnectHeaderDrags();
    void PressItem(int item, QMouseEvent* event);
    void DragItem(int item, QMouseEvent* event);
    QWidget* HeaderItemWidget(int item) const;
    void MoveItemTo(int item, int leftTwips, int topTwips);

    std::unique_ptr<BookNameLookup> bookNames_;
    NameLookup* names_ = nullptr;
    bool paintFailed_ = false;
    HeaderPoint pressPoint_{};
};
