// The drawn tree as a window shows it: the bands, expand boxes, lines and
// border on its grabbed image, mouse input through Qt, scroll bars and the
// saved setting.
#include "controls/ControlSettings.h"
#include "controls/TreeView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>

namespace {

QRgb rgbOf(ColorRef c) { return ToQColor(c).rgb(); }
constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kBlack = qRgb(0, 0, 0);

void sendMouse(QWidget& w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(pos), w.mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

struct TreeWidget {
    TreeView w;
    QImage shot;

    TreeWidget()
    {
        w.resize(200, 300);
        w.A_增加(0, "自定页面", 1, "");
        w.A_增加(1, "页1", 2, "");
        w.A_增加(0, "现金", 10, "");
        w.A_增加(10, "客户A", 11, "");
        w.A_增加(10, "客户B", 12, "");
        w.显示();
        w.show();
    }
    QRgb at(int x, int y)
    {
        shot = w.grab().toImage();
        return shot.pixel(x, y);
    }
    void click(int x, int y)
    {
        sendMouse(w, QEvent::MouseButtonPress, {x, y}, Qt::LeftButton, Qt::LeftButton);
        sendMouse(w, QEvent::MouseButtonRelease, {x, y}, Qt::LeftButton, Qt::NoButton);
    }
};

TEST(TreeViewWidgetTest, ExpandBoxShowsPlusWhenCollapsedAndMinusWhenOpen)
{
    TreeWidget t;
    // 现金 (row 1, y 20): its box is drawn after the walk at (7, 22)-(16, 31).
    EXPECT_EQ(t.at(7, 22), rgbOf(kTreeBoxBorder));
    EXPECT_EQ(t.at(8, 23), rgbOf(kTreeBoxFill));
    EXPECT_EQ(t.at(9, 26), kBlack);  // minus
    EXPECT_EQ(t.at(11, 24), kBlack); // upright of the plus
    EXPECT_EQ(t.at(11, 29), kBlack);

    t.click(12, 24); // inside the box
    EXPECT_TRUE(t.w.model().node(2).Expanded);
    EXPECT_EQ(t.w.X_选中(), -1);
    EXPECT_EQ(t.at(9, 26), kBlack);
    EXPECT_EQ(t.at(11, 24), rgbOf(kTreeBoxFill)); // the plus is gone
    // The children now hang from grey connector lines.
    EXPECT_EQ(t.at(30, 40), rgbOf(kTreeLineColour)); // vertical at tx - 15
    EXPECT_EQ(t.at(35, 41), rgbOf(kTreeLineColour)); // horizontal at y + 6
}

TEST(TreeViewWidgetTest, ClickedRowGetsTheSelectionBandAndRaisesClickThenMouseUp)
{
    TreeWidget t;
    QStringList order;
    QObject::connect(&t.w, &TreeView::Click, [&] { order << "Click"; });
    QObject::connect(&t.w, &TreeView::MouseDown, [&](int, int, float, float, int) { order << "MouseDown"; });
    QObject::connect(&t.w, &TreeView::MouseUp, [&](int button, int, float, float, int, int selected) {
        order << QString("MouseUp %1 %2").arg(button).arg(selected);
    });
    t.click(120, 25);
    EXPECT_EQ(order, (QStringList{"MouseDown", "Click", "MouseUp 1 2"}));
    // Band (2, 18)-(198, 34) with its border; the other row stays white.
    EXPECT_EQ(t.at(2, 18), rgbOf(kTreeSelectedBorder));
    EXPECT_EQ(t.at(197, 33), rgbOf(kTreeSelectedBorder));
    EXPECT_EQ(t.at(150, 25), rgbOf(kTreeSelectedFill));
    EXPECT_EQ(t.at(150, 10), kWhite);
    // The border shape surrounds the control.
    EXPECT_EQ(t.at(0, 150), rgbOf(kTreeBorderColour));
    EXPECT_EQ(t.at(199, 299), rgbOf(kTreeBorderColour));
}

TEST(TreeViewWidgetTest, HoverAndMarkBands)
{
    TreeWidget t;
    t.w.SetX_选则(2, true);
    t.w.显示();
    EXPECT_EQ(t.at(150, 25), rgbOf(kTreeMarkFill));
    QSignalSpy moves(&t.w, &TreeView::MouseMove);
    sendMouse(t.w, QEvent::MouseMove, {150, 25}, Qt::NoButton, Qt::NoButton);
    ASSERT_EQ(moves.count(), 1);
    EXPECT_EQ(moves.at(0).at(4).toInt(), 2);
    EXPECT_EQ(t.at(150, 25), rgbOf(kTreeHoverFill)); // hover outranks the mark
    EXPECT_EQ(t.at(150, 10), kWhite);
}

TEST(TreeViewWidgetTest, LongTreeShowsItsScrollBarAndScrollsRows)
{
    TreeView w;
    w.resize(200, 100);
    for (int i = 0; i < 30; ++i)
        w.A_增加(0, QString("项%1").arg(i), i + 1, "");
    w.显示();
    w.show();
    EXPECT_TRUE(w.verticalBar()->isVisible());
    EXPECT_EQ(w.verticalBar()->maximum(), 25);
    EXPECT_EQ(w.verticalBar()->geometry(), QRect(183, 1, 16, 98));
    EXPECT_FALSE(w.horizontalBar()->isVisible());

    w.verticalBar()->setValue(4);
    EXPECT_EQ(w.V_滚动条(), 4);
    EXPECT_EQ(w.model().plan().drawnRows.front(), 4);

    // A wide label brings the horizontal bar once it is drawn, and the bar
    // shifts the labels by two pixels a step.
    w.A_增加(0, QString(40, QChar(u'宽')), 100, "");
    w.显示();
    EXPECT_FALSE(w.horizontalBar()->isVisible());
    w.SetV_滚动条(w.verticalBar()->maximum());
    EXPECT_TRUE(w.horizontalBar()->isVisible());
    EXPECT_EQ(w.verticalBar()->geometry(), QRect(183, 1, 16, 82));
    w.horizontalBar()->setValue(3);
    EXPECT_EQ(w.model().plan().ops.at(0).kind, TreeDrawOp::Label);
    EXPECT_EQ(w.model().plan().ops.at(0).x1, 14);
}

TEST(TreeViewWidgetTest, DisabledTreeTakesNoMouse)
{
    TreeWidget t;
    QSignalSpy clicks(&t.w, &TreeView::Click);
    t.w.SetEnabled(false);
    t.click(120, 25);
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(t.w.X_选中(), -1);
}

TEST(TreeViewWidgetTest, DoubleClickExpandsTheSelectedNode)
{
    TreeWidget t;
    QSignalSpy dbl(&t.w, &TreeView::DblClick);
    t.click(120, 25);
    sendMouse(t.w, QEvent::MouseButtonDblClick, {120, 25}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(dbl.count(), 1);
    EXPECT_TRUE(t.w.model().node(2).Expanded);
    EXPECT_EQ(t.w.model().plan().drawnRows.size(), 4u);
}

TEST(TreeViewWidgetTest, NarrowIndentIsASavedSetting)
{
    TreeView w;
    QSignalSpy changed(&w, &TreeView::settingsChanged);
    ControlSettings saved;
    w.WriteSettings(saved);
    EXPECT_FALSE(saved.readBool("不画线s", true));
    w.Set不画线(true);
    EXPECT_EQ(changed.count(), 1);
    w.WriteSettings(saved);
    TreeView restored;
    restored.ReadSettings(saved);
    EXPECT_TRUE(restored.不画线());
}

} // namespace
