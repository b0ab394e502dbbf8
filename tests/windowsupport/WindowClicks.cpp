/*
 * Works out where a menu item, column name, cell or tree node is drawn, then clicks there or
 * returns the point. Positions come from the current layout and scroll values, so take a point
 * after scrolling, not before.
 */
#include "WindowClicks.h"

#include "controls/TreeView.h"
#include "grid/GridGeometry.h"
#include "grid/PageView.h"
#include "mainwindow/Form1.h"
#include "pages/PageState.h"

#include <QAction>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <algorithm>

#include <gtest/gtest.h>

void ClickMenuItem(QMenu* menu, QAction* item)
{
    ASSERT_TRUE(menu->isVisible());
    ASSERT_TRUE(item->isEnabled());
    ClickThroughWindow(menu, menu->actionGeometry(item).center());
}

namespace {

// A column that is not shown is recorded as a failure without ending the test; the caller goes on
// with an empty span.
ColumnSpan SpanOf(int column, int startX)
{
    for (const ColumnSpan& span : ShownColumnSpans(ColumnAttributes, startX))
        if (span.column == column)
            return span;
    ADD_FAILURE() << "column " << column << " is not shown";
    return {};
}

} // namespace

QPoint ColumnNamePoint(Form1& window, int column)
{
    const ColumnSpan span = SpanOf(column, StripStartX(window.HScroll1()->value()));
    return {span.left + 3, 50};
}

QPoint CellPoint(Form1& window, int column, int drawnRow)
{
    const ColumnSpan span = SpanOf(column, GridStartX());
    const std::vector<std::int32_t>& bottoms = window.PageView1().RowBottoms;
    // Row 1 reads element 0 and goes 5 pixels below it, so that element is the edge above the
    // first row.
    return {span.left + 3, bottoms.at(static_cast<std::size_t>(drawnRow - 1)) + 5};
}

void ClickTreeNode(Form1& window, int index, Qt::MouseButton button)
{
    TreeView* tree = window.TreeView1();
    ASSERT_GE(index, 0);
    tree->SetX_选中(index); // brings it into view, raises no click
    tree->显示();
    const std::vector<int>& rows = tree->model().plan().drawnRows;
    const auto row = std::find(rows.begin(), rows.end(), index);
    ASSERT_NE(row, rows.end()) << "node " << index << " is not drawn";
    // Rows are 15 pixels apart from y = 5, and 7 more lands inside the row: the third drawn row
    // gives 5 + 30 + 7 = 42. The place in drawnRows counts, not the node index.
    const int y = 5 + 15 * static_cast<int>(row - rows.begin()) + 7;
    QTest::mouseClick(tree, button, Qt::NoModifier, QPoint(tree->width() - 40, y));
}
