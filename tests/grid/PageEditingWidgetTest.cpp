// The row strip, the column header, the totals strip and the grid hover,
// driven by the mouse on the fixture book: status marks in page and book,
// selection with Shift and dragging, the column menus, sideways drags and the
// hover hints.
#include "EditingPage.h"

#include "core/AppGlobals.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/Recordset.h"
#include "grid/CellHints.h"
#include "grid/CellTextBox.h"
#include "grid/GridGeometry.h"
#include "grid/HoverFrame.h"
#include "grid/RowSelection.h"
#include "pages/PageState.h"
#include "pages/UndoRedo.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace EditColumn;

// Drives an editing page with synthetic mouse events and checks what they leave in the page
// entries, in the stored book, in shared globals such as horizontalValue, SelectionAnchor and
// UndoCount, and in the hint text. The helpers turn a drawn row or a column number into a point on
// a widget. Row positions come from the last drawing, so a test that reloads or scrolls draws
// again before it aims. Events are delivered synchronously, which lets the next line check their
// effect. A chosen menu command is checked by its name in commandsRun.
class PageEditingWidgetTest : public EditingPageTest {
protected:
    // RowBottoms[0] is the top of the first drawn row and RowBottoms[n] the line under drawn row
    // n, so row n begins at index n - 1. The five pixels put the point inside the row. at() throws
    // when the row is not drawn.
    int RowY(int drawnRow) const { return view->RowBottoms.at(static_cast<std::size_t>(drawnRow - 1)) + 5; }
    void StripClick(int x, int drawnRow, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(view->Picture2, Qt::LeftButton, modifiers, QPoint(x, RowY(drawnRow)));
    }
    // A move is caused by no button, so the held one goes only into the event's set of pressed
    // buttons, which is where a drag is recognised.
    static void MoveWithButton(QWidget* widget, QPoint at, Qt::MouseButton button)
    {
        QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, button, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    }
    static void Move(QWidget* widget, QPoint at) { MoveWithButton(widget, at, Qt::NoButton); }
    std::vector<int> SelectedRows()
    {
        std::vector<int> rows;
        for (int r = 1; r <= EntryCount(); ++r)
            if (Row(r).Selected)
                rows.push_back(r);
        return rows;
    }
    // Reads the status from the book's table, not from the page, so a change that reached only the
    // memory would show up. It takes the ID column, whereas Row() takes the place on the page.
    int StoredStatus(int id)
    {
        Recordset row = TheBookDatabase().OpenRecordset("select 状态 from [1] where ID=?", {FieldValue(id)});
        return static_cast<int>(row.Field("状态").ToInteger());
    }
    // A point on the column-name row over column k.
    QPoint HeaderPoint(int k)
    {
        // The spans are worked out for the current horizontalValue, so the point stays right after
        // scrolling. A column that is hidden or unknown yields the point (0, 0).
        for (const ColumnSpan& span : ShownColumnSpans(ColumnAttributes, StripStartX(horizontalValue)))
            if (span.column == k)
                return {span.left + 3, 50};
        return {};
    }
    ColumnHeaderMouse& Header() { return editing->ColumnHeader(); }
    bool Enabled(const char* item) { return Header().Item(item)->isEnabled(); }
};

TEST_F(PageEditingWidgetTest, ClickingTheMarkVoidsTheEntryInPageAndBookAndUndoes)
{
    const Currency total = ColumnAttributes[收入].Total;
    const Currency lastBalance = Row(EntryCount()).Balance;
    ClickCell(摘要, 1);
    // On the strip, x = 5 hits the status mark and x = 20 the row number: the first changes the
    // status, the second the selection.
    StripClick(5, 1);
    EXPECT_EQ(Row(1).状态, EntryStatus::Voided);
    // Entry 1 is an income of 1000. Voiding it takes that amount from the column total and from
    // the balance carried down to the last entry.
    EXPECT_EQ(ColumnAttributes[收入].Total, total - *Currency::parse("1000"));
    EXPECT_EQ(Row(EntryCount()).Balance, lastBalance - *Currency::parse("1000"));
    EXPECT_EQ(Row(1).RowText.rfind("×0001", 0), 0u); // drawn anew with its mark
    EXPECT_EQ(StoredStatus(1), EntryStatus::Voided);
    EXPECT_FALSE(editing->Editor().IsLocked());
    // Protected at the president's level: the editor on the entry locks.
    StripClick(5, 1);
    EXPECT_EQ(Row(1).状态, EntryStatus::ProtectedPresident);
    EXPECT_TRUE(editing->Editor().IsLocked());
    // Each click is one undo step. The status went from Normal to Voided to ProtectedPresident, so
    // two undos are needed to get back to Normal.
    ASSERT_EQ(UndoCount, 2);
    撤消操作();
    撤消操作();
    EXPECT_EQ(StoredStatus(1), EntryStatus::Normal);
    EXPECT_EQ(ColumnAttributes[收入].Total, total);
}

TEST_F(PageEditingWidgetTest, ShiftClickSelectsFromTheAnchorAndADragAfterDeselectingDeselects)
{
    StripClick(20, 5);
    // The Shift click selects upwards from the anchor to row 2 and leaves the anchor on row 5.
    StripClick(20, 2, Qt::ShiftModifier);
    EXPECT_EQ(SelectedRows(), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(SelectionAnchor, 5);
    StripClick(20, 4); // selected: deselected, no anchor
    EXPECT_EQ(SelectionAnchor, 0);
    // Rows 2, 3 and 5 are still selected here. Since the last click deselected, moving over 3 and
    // 5 with the button held clears them, and row 2, which the drag does not reach, stays.
    MoveWithButton(view->Picture2, QPoint(20, RowY(3)), Qt::LeftButton);
    MoveWithButton(view->Picture2, QPoint(20, RowY(5)), Qt::LeftButton);
    EXPECT_EQ(SelectedRows(), (std::vector<int>{2}));
    // Shape2 frames the row number under the mouse; below the last entry it goes.
    Move(view->Picture2, QPoint(20, RowY(2)));
    EXPECT_FALSE(editing->RowStrip().Shape2->isHidden());
    EXPECT_EQ(editing->RowStrip().Shape2->geometry(), QRect(10, view->RowBottoms[1] + 2, 25, 18));
    Move(view->Picture2, QPoint(20, view->RowBottoms.back() + 30));
    EXPECT_TRUE(editing->RowStrip().Shape2->isHidden());
}

TEST_F(PageEditingWidgetTest, ColumnMenuFollowsTheEnableTableOfTheColumnsType)
{
    QTest::mousePress(view->Picture3, Qt::LeftButton, Qt::NoModifier, HeaderPoint(余额));
    EXPECT_TRUE(Header().ColumnMenu->isVisible());
    // The tag is the column's number. Shown columns count from 2, so 余额, the eighth of them, has 9
    // and 摘要 below has 3.
    EXPECT_EQ(Header().ColumnMenuTag(), "9");
    EXPECT_FALSE(Enabled("栏目排序(0)"));
    EXPECT_FALSE(Enabled("栏目帐目抄袭"));
    EXPECT_FALSE(Enabled("栏目连续数值"));
    EXPECT_FALSE(Enabled("栏目显示总计"));
    EXPECT_TRUE(Enabled("栏目显示宽度"));
    Header().ColumnMenu->hide();

    QTest::mousePress(view->Picture3, Qt::LeftButton, Qt::NoModifier, HeaderPoint(收入));
    EXPECT_TRUE(Enabled("栏目显示总计"));
    EXPECT_TRUE(Enabled("栏目小数保留位数"));
    EXPECT_TRUE(Enabled("栏目排序(1)"));
    EXPECT_TRUE(Header().Item("栏目显示总计")->isChecked());
    EXPECT_EQ(Header().Item("栏目名称显示")->text().toStdString(), "收入");
    Header().ColumnMenu->hide();

    QTest::mousePress(view->Picture3, Qt::LeftButton, Qt::NoModifier, HeaderPoint(摘要));
    EXPECT_FALSE(Enabled("栏目显示总计"));
    EXPECT_FALSE(Enabled("栏目小数保留位数"));
    EXPECT_TRUE(Enabled("栏目连续数值"));
    EXPECT_EQ(Header().BatchFillTag(), "3");
    Header().Item("栏目隐藏")->trigger();
    EXPECT_EQ(commandsRun, (std::vector<std::string>{"栏目隐藏"}));
    Header().ColumnMenu->hide();
}

TEST_F(PageEditingWidgetTest, ColumnShowMenuListsEachColumnOnceHoweverOftenItOpens)
{
    // Opened twice on purpose: if the column items were added at each opening without removing the
    // old ones, there would be 20 instead of 10.
    for (int i = 0; i < 2; ++i) {
        QTest::mousePress(view->Picture3, Qt::LeftButton, Qt::NoModifier, QPoint(10, 50));
        Header().ColumnShowMenu->hide();
    }
    const auto items = Header().ShownColumnItems();
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(items[0]->text().toStdString(), "日期");
    EXPECT_TRUE(items[0]->isChecked());
    EXPECT_EQ(Header().ColumnShowMenu->actions().size(), 13);
    items[1]->trigger();
    // The second item stands for column 3, because the first one, 日期, is column 2.
    EXPECT_EQ(Header().ChosenShownColumn(), 3);
    EXPECT_EQ(commandsRun.back(), "栏目显示b");
}

TEST_F(PageEditingWidgetTest, DraggingTheTotalsStripMovesTheBarByHalfTheDistance)
{
    horizontalValue = 10;
    QTest::mousePress(view->Picture5, Qt::LeftButton, Qt::NoModifier, QPoint(100, 10));
    MoveWithButton(view->Picture5, QPoint(89, 10), Qt::LeftButton);
    // The strips move two pixels for each step of the bar, so half the distance keeps them under
    // the mouse. Eleven pixels left are 5.5 steps, and 10 + 5.5 is cut to 15.
    EXPECT_EQ(horizontalValue, 15);
    MoveWithButton(view->Picture5, QPoint(100, 10), Qt::LeftButton);
    // The way back is measured from the previous move, not from the press: 15 - 5.5 is cut to 9,
    // so the bar does not return to its starting 10.
    EXPECT_EQ(horizontalValue, 9);
    QTest::mouseRelease(view->Picture5, Qt::LeftButton, Qt::NoModifier, QPoint(100, 10));
    // The header drags with the right button only.
    QTest::mousePress(view->Picture3, Qt::RightButton, Qt::NoModifier, QPoint(200, 50));
    MoveWithButton(view->Picture3, QPoint(189, 50), Qt::RightButton);
    EXPECT_EQ(horizontalValue, 14);
}

TEST_F(PageEditingWidgetTest, HeaderHoverFramesTheColumnAndPlacesTheFilterIcon)
{
    Move(view->Picture3, HeaderPoint(收入));
    EXPECT_EQ(hint, "收入，类型：数字，显示宽度(英文字数)：10，允许打印，公式：无");
    HoverFrame* frame = Header().Shape3;
    EXPECT_FALSE(frame->isHidden());
    EXPECT_FALSE(view->Image2->isHidden());
    // The filter icon is aligned with the right edge of the frame around the column name.
    EXPECT_EQ(view->Image2->x() + view->Image2->width(), frame->x() + frame->width());
    Move(view->Picture3, QPoint(10, 50));
    EXPECT_EQ(hint, "序号栏，单击它，可显示或隐藏其它栏目。");
    // At this height the mouse is above the column names, so the hint is cleared and both frame
    // and icon go.
    Move(view->Picture3, QPoint(100, 20));
    EXPECT_EQ(hint, "");
    EXPECT_TRUE(frame->isHidden());
    EXPECT_TRUE(view->Image2->isHidden());
}

TEST_F(PageEditingWidgetTest, GridHoverHintsByTypeAndOffersTheAddEntryBand)
{
    GridHover& hover = editing->Hover();
    Move(view->Picture6, CellPoint(日期, 1));
    EXPECT_EQ(hint, DateCellHint("2024-01-05", QDate(2024, 1, 13)));
    // The expected hint above comes from DateCellHint itself, so this line pins a piece of the
    // wording: from 5 to 13 January is 8 days.
    EXPECT_NE(hint.find("距离今天有8天了"), std::string::npos);
    EXPECT_FALSE(hover.Shape1->isHidden());
    EXPECT_EQ(WheelTarget, 2);
    Move(view->Picture6, CellPoint(摘要, 1));
    EXPECT_EQ(hint, TextCellHint("期初"));
    // The band for a new entry lies directly under the last row. Forty pixels further down the
    // mouse is outside it.
    const int band = view->RowBottoms.back() + 5;
    Move(view->Picture6, QPoint(100, band));
    EXPECT_EQ(hint, AddEntryBandHint);
    EXPECT_FALSE(hover.Label1->isHidden());
    Move(view->Picture6, QPoint(100, band + 40));
    EXPECT_EQ(hint, OutsideCellsHint);
    EXPECT_TRUE(hover.Shape1->isHidden());
    EXPECT_TRUE(hover.Label1->isHidden());
}

TEST_F(PageEditingWidgetTest, DraggingInTheGridScrollsSidewaysAndByEntries)
{
    AddBookRows(30);
    Reload();
    // Starting at 5 leaves entries above the first drawn one, so a downward drag has somewhere to
    // scroll to.
    port.verticalValue = 5;
    view->显示();
    QTest::mousePress(view->Picture6, Qt::RightButton, Qt::NoModifier, QPoint(200, 100));
    MoveWithButton(view->Picture6, QPoint(190, 100), Qt::RightButton);
    EXPECT_EQ(horizontalValue, 5);
    MoveWithButton(view->Picture6, QPoint(200, 125), Qt::RightButton); // 25 down: one entry up
    EXPECT_EQ(port.verticalValue, 4);
    MoveWithButton(view->Picture6, QPoint(200, 140), Qt::RightButton); // 15 more: not yet
    EXPECT_EQ(port.verticalValue, 4);
}

} // namespace
