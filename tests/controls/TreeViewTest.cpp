#include "controls/TreeView.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class Recorded : public TreeViewModel {
public:
    int clicks = 0, dbl = 0, ups = 0;
    int lastSelected = -2;

protected:
    void RaiseClick() override { ++clicks; }
    void RaiseDblClick() override { ++dbl; }
    void RaiseMouseUp(int, int, float, float, int, int sel) override { ++ups; lastSelected = sel; }
};

std::vector<std::string> Texts(const TreeViewModel& t)
{
    std::vector<std::string> out;
    for (int i = 0; i < t.L_总数(); ++i) out.push_back(t.L_数据(i) + "/" + std::to_string(t.J_级别(i)));
    return out;
}

// 自定页面(1) > 页1(2), 页2(3); 类别(4) > 客户(5)
void Build(TreeViewModel& t)
{
    t.A_增加(0, "自定页面", 1, "");
    t.A_增加(1, "页1", 2, "tag2");
    t.A_增加(0, "类别", 4, "");
    t.A_增加(1, "页2", 3, "");
    t.A_增加(4, "客户", 5, "");
}

TEST(TreeViewNodes, ChildrenGoAfterTheParentsSubtree)
{
    Recorded t;
    Build(t);
    EXPECT_EQ(Texts(t), (std::vector<std::string>{"自定页面/0", "页1/1", "页2/1", "类别/0", "客户/1"}));
    EXPECT_EQ(t.F_查子数(1), 2);
    EXPECT_EQ(t.Label(0), "自定页面 ˇ2");
    EXPECT_EQ(t.Label(1), "页1");
    EXPECT_EQ(t.Tag_数据(1), "tag2");
    EXPECT_EQ(t.F_查父级(2), 0);
    EXPECT_EQ(t.F_查父级(3), -1);
}

TEST(TreeViewNodes, RefusedInserts)
{
    Recorded t;
    Build(t);
    t.A_增加(1, "dup", 5, "");   // key exists
    t.A_增加(99, "orphan", 6, "");  // no such parent
    EXPECT_EQ(t.L_总数(), 5);
    // Parent key -1 after a level-2 node: a level-2 sibling, counted by their parent.
    t.A_增加(5, "孙", 7, "");
    t.A_增加(-1, "孙2", 8, "");
    EXPECT_EQ(t.J_级别(6), 2);
    EXPECT_EQ(t.F_查子数(5), 2);
}

TEST(TreeViewNodes, CapacityRefusesTheInsertPastTheLimit)
{
    Recorded t;
    t.A_增加(0, "root", 1, "");
    for (int k = 2; k <= kTreeCapacity; ++k) t.A_增加(-1, "n", k, "");
    EXPECT_EQ(t.L_总数(), kTreeCapacity);
    t.A_增加(0, "over", kTreeCapacity + 1, "");
    t.A_增加(1, "over", kTreeCapacity + 2, "");
    EXPECT_EQ(t.L_总数(), kTreeCapacity);
    EXPECT_EQ(t.F_查Key(kTreeCapacity + 1), -1);
}

TEST(TreeViewNodes, DeletingRemovesTheSubtreeAndUpdatesTheParent)
{
    Recorded t;
    Build(t);
    t.A_增加(2, "x", 9, "");  // under 页1
    t.D_删除(1);              // 页1 with x
    EXPECT_EQ(Texts(t), (std::vector<std::string>{"自定页面/0", "页2/1", "类别/0", "客户/1"}));
    EXPECT_EQ(t.F_查子数(1), 1);
    t.D_删除(3);              // the last node of the array
    EXPECT_EQ(t.F_查子数(4), 0);
    t.D_删除(-1);
    t.D_删除(10);
    EXPECT_EQ(t.L_总数(), 3);
}

TEST(TreeViewNodes, OutOfRangePositionsAreRefused)
{
    Recorded t;
    Build(t);
    for (int bad : {-1, 5, 100001}) {
        t.SetKey(bad, 77);
        t.SetL_数据(bad, "x");
        t.SetTag_数据(bad, "x");
        t.SetX_选则(bad, true);
        EXPECT_EQ(t.Key(bad), -1);
        EXPECT_EQ(t.L_数据(bad), "");
        EXPECT_EQ(t.J_级别(bad), -1);
        EXPECT_FALSE(t.X_选则(bad));
        EXPECT_EQ(t.F_查父级(bad), -1);
    }
    EXPECT_EQ(t.F_查Key(77), -1);
    t.SetX_选中(5);
    EXPECT_EQ(t.X_选中(), -1);
}

TEST(TreeViewNodes, ClearKeepsTheSelectedPosition)
{
    Recorded t;
    t.SetViewSize(200, 200);
    Build(t);
    t.SetX_选中(4);
    EXPECT_TRUE(t.IsExpanded(3));  // its ancestor opened
    t.C_清空();
    EXPECT_EQ(t.X_选中(), 4);
    Build(t);
    t.SetX_选中(4);              // the same position: nothing
    EXPECT_FALSE(t.IsExpanded(3));
}

TEST(TreeViewMouse, BoxTogglesAndRowsSelect)
{
    Recorded t;
    t.SetViewSize(200, 200);
    Build(t);
    t.显示();
    ASSERT_EQ(t.drawnRows(), (std::vector<int>{0, 3}));  // collapsed: the two top nodes
    // Row 0's box spans x 7..17 (exclusive) for a level-0 node.
    t.PointerUp(1, 0, 12, 8);
    EXPECT_TRUE(t.IsExpanded(0));
    EXPECT_EQ(t.clicks, 0);
    EXPECT_EQ(t.drawnRows(), (std::vector<int>{0, 1, 2, 3}));
    t.PointerUp(1, 0, 60, 8);  // on the row, off the box
    EXPECT_EQ(t.X_选中(), 0);
    EXPECT_EQ(t.clicks, 1);
    EXPECT_EQ(t.ups, 1);
    t.DoubleClick();
    EXPECT_FALSE(t.IsExpanded(0));
    EXPECT_EQ(t.dbl, 1);
    t.PointerUp(1, 0, 190, 8);  // in the scroll bar's strip: deselects
    EXPECT_EQ(t.X_选中(), -1);
    t.PointerUp(1, 0, 60, 150); // below the last drawn row
    EXPECT_EQ(t.lastSelected, -1);
}

TEST(TreeViewMouse, SelectingFromCodeScrollsToTheFourthRow)
{
    Recorded t;
    t.SetViewSize(200, 100);
    t.A_增加(0, "root", 1, "");
    for (int k = 2; k <= 60; ++k) t.A_增加(1, "n" + std::to_string(k), k, "");
    t.SetX_选中(40);
    // Shown rows: the root and its 59 children; node 40 is row 40.
    EXPECT_EQ(t.V_滚动条(), 37);
    t.SetV_滚动条(1000);
    EXPECT_EQ(t.V_滚动条(), 37);
}

bool HasColour(const QImage& img, const QRect& r, const QColor& c)
{
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (img.pixelColor(x, y) == c) return true;
    return false;
}

TEST(TreeViewWidget, DrawsSelectionHoverMarksBoxesAndIndent)
{
    TreeView tree;
    tree.resize(220, 160);
    Build(tree);
    tree.SetX_选中(1);  // opens 自定页面
    tree.SetX_选则(3, true);
    tree.show();
    QImage img = tree.Image();
    EXPECT_EQ(img.pixelColor(0, 50), QColor(0, 0, 192));         // border
    // Row 1 (y = 20): selected box from (2, 18) with its border.
    EXPECT_EQ(img.pixelColor(2, 18), QColor(51, 153, 254));
    EXPECT_EQ(img.pixelColor(100, 25), QColor(199, 227, 225));
    // Row 3 (y = 50) is marked.
    EXPECT_EQ(img.pixelColor(100, 55), QColor(192, 192, 0));
    // The expanded root's box at row 0: filled, a minus and no plus.
    EXPECT_EQ(img.pixelColor(7, 7), QColor(51, 153, 254));
    EXPECT_EQ(img.pixelColor(9, 11), QColor(0, 0, 0));
    EXPECT_EQ(img.pixelColor(11, 8), QColor(199, 227, 225));
    // 类别 is collapsed: a plus in its box (row 3, box at y 52..60).
    EXPECT_EQ(img.pixelColor(11, 54), QColor(0, 0, 0));
    // Connector of 页1: horizontal line at y + 6 = 26 from x 30.
    EXPECT_EQ(img.pixelColor(32, 26), QColor(170, 170, 170));
    // Level-1 text starts at 45: dark pixels there, none left of it on that row.
    EXPECT_TRUE(HasColour(img, QRect(45, 20, 24, 12), QColor(0, 0, 0)));

    QSignalSpy moves(&tree, &TreeView::MouseMove);
    QTest::mouseMove(&tree, QPoint(100, 37));  // row 2: hover
    ASSERT_GE(moves.count(), 1);
    EXPECT_EQ(moves.last().at(4).toInt(), 2);
    EXPECT_EQ(tree.Image().pixelColor(100, 40), QColor(222, 237, 197));

    tree.Set不画线(true);
    tree.显示();
    EXPECT_TRUE(HasColour(tree.Image(), QRect(25, 20, 12, 12), QColor(0, 0, 0)));  // text at 25
}

}  // namespace
