// Rules of the drawn tree without a window: the flat pre-order array, keys,
// the expand rules, selection from code, what one paint draws, the mouse.
#include "controls/TreeViewModel.h"

#include <gtest/gtest.h>

#include <QLine>
#include <QRect>
#include <QStringList>

#include <algorithm>

namespace {

// 0 自定页面 (0)        key 1
// 1   页1 (1)           key 2
// 2   页2 (1)           key 3
// 3 现金 (0)            key 10
// 4   客户A (1)         key 11
// 5     明细 (2)        key 111
// 6   客户B (1)         key 12
struct TreeSample : ::testing::Test {
    TreeViewModel t;
    int repaints = 0;

    void SetUp() override
    {
        t.events.repaint = [this] { ++repaints; };
        t.resize(200, 300);
        // The first argument is the parent's key, with 0 for top level, and the third is the
        // node's own key. Keys are not positions: 明细 has key 111 but sits at position 5. Some
        // calls below take a key, others a position.
        ASSERT_TRUE(t.A_增加(0, "自定页面", 1, "t1"));
        ASSERT_TRUE(t.A_增加(1, "页1", 2, "t2"));
        ASSERT_TRUE(t.A_增加(1, "页2", 3, "t3"));
        ASSERT_TRUE(t.A_增加(0, "现金", 10, "t10"));
        ASSERT_TRUE(t.A_增加(10, "客户A", 11, "t11"));
        ASSERT_TRUE(t.A_增加(10, "客户B", 12, "t12"));
        // Added last, yet it must land before 客户B, because a child goes into its parent's block of
        // the flat array.
        ASSERT_TRUE(t.A_增加(11, "明细", 111, "t111"));
        t.显示();
    }

    QStringList texts() const
    {
        QStringList out;
        for (int i = 0; i < t.L_总数(); ++i)
            out << QString::number(t.J_级别(i)) + ":" + t.L_数据(i);
        return out;
    }

    // The pointers lead into the current plan, not to copies, so call this again after anything
    // that lays out the tree anew.
    std::vector<const TreeDrawOp*> ops(TreeDrawOp::Kind kind) const
    {
        std::vector<const TreeDrawOp*> out;
        for (const TreeDrawOp& op : t.plan().ops)
            if (op.kind == kind)
                out.push_back(&op);
        return out;
    }
};

TEST_F(TreeSample, ChildrenGoAfterTheParentsWholeSubtreeAndParentsCountThem)
{
    EXPECT_EQ(texts(), (QStringList{"0:自定页面", "1:页1", "1:页2", "0:现金", "1:客户A", "2:明细", "1:客户B"}));
    EXPECT_EQ(t.F_查子数(1), 2);
    // Takes a key and counts direct children only: 现金 has three descendants but answers 2.
    EXPECT_EQ(t.F_查子数(10), 2);
    EXPECT_EQ(t.F_查子数(11), 1);
    EXPECT_EQ(t.F_查子数(999), 0);
    // Takes a position. The parent is the nearest earlier node one level up, so 客户B at 6 passes
    // over 明细 and 客户A and finds 3.
    EXPECT_EQ(t.F_查父级(5), 4);
    EXPECT_EQ(t.F_查父级(6), 3);
    EXPECT_EQ(t.F_查父级(3), -1);
    EXPECT_EQ(t.Tag_数据(5), "t111");

    // A third customer lands after 客户B, not right after 现金.
    ASSERT_TRUE(t.A_增加(10, "客户C", 13, ""));
    EXPECT_EQ(t.F_查Key(13), 7);
    EXPECT_EQ(t.F_查子数(10), 3);
}

TEST_F(TreeSample, RefusedInsertsChangeNothing)
{
    const QStringList before = texts();
    EXPECT_FALSE(t.A_增加(0, "重复", 11, ""));    // key present
    EXPECT_FALSE(t.A_增加(4242, "孤儿", 50, "")); // no such parent
    EXPECT_EQ(texts(), before);
    EXPECT_EQ(t.F_查子数(10), 2);
    EXPECT_EQ(t.F_查Key(50), -1);
}

TEST(TreeViewModelTest, FirstNodeIsTopLevelWhateverItsParentKey)
{
    TreeViewModel t;
    // Key 77 does not exist; an empty tree takes the node anyway, at level 0, where a tree with
    // nodes refuses an unknown parent.
    EXPECT_TRUE(t.A_增加(77, "甲", 5, ""));
    EXPECT_EQ(t.J_级别(0), 0);
    EXPECT_EQ(t.L_总数(), 1);
}

TEST(TreeViewModelTest, ParentKeyMinusOneAddsASiblingOfTheLastNode)
{
    TreeViewModel t;
    t.A_增加(0, "a", 1, "");
    t.A_增加(1, "b", 2, "");
    t.A_增加(2, "c", 3, "");
    // The last node, c, is at level 2 under b, so d becomes the second child of b.
    ASSERT_TRUE(t.A_增加(-1, "d", 4, ""));
    EXPECT_EQ(t.J_级别(3), 2);
    EXPECT_EQ(t.F_查子数(2), 2);
    // At top level the new node has no parent to count it.
    ASSERT_TRUE(t.A_增加(0, "e", 5, ""));
    ASSERT_TRUE(t.A_增加(-1, "f", 6, ""));
    EXPECT_EQ(t.J_级别(5), 0);
    EXPECT_EQ(t.F_查子数(1), 1);
}

TEST_F(TreeSample, DeletingRemovesTheSubtreeAndUncountsItFromTheParent)
{
    const int paintsBefore = repaints;
    t.D_删除(3); // 现金 with 3 descendants
    EXPECT_EQ(texts(), (QStringList{"0:自定页面", "1:页1", "1:页2"}));
    EXPECT_EQ(t.F_查Key(11), -1);
    EXPECT_GT(repaints, paintsBefore);

    t.D_删除(2); // the last node of the array
    EXPECT_EQ(t.F_查子数(1), 1);
    // Its key can be used again.
    EXPECT_TRUE(t.A_增加(1, "页2", 3, ""));
}

TEST_F(TreeSample, PositionsOutsideTheTreeAreRefusedCleanly)
{
    const QStringList before = texts();
    // 7 is the first position past the seven nodes, and 2147483647 is the largest int, where
    // adding 1 would overflow.
    for (int bad : {-5, -1, 7, 100000, 2147483647}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(t.Key(bad), 0);
        EXPECT_EQ(t.L_数据(bad), QString());
        EXPECT_EQ(t.Tag_数据(bad), QString());
        EXPECT_EQ(t.J_级别(bad), -1);
        EXPECT_EQ(t.F_查父级(bad), -1);
        EXPECT_FALSE(t.X_选则(bad));
        t.setKey(bad, 99);
        t.setL_数据(bad, "x");
        t.setTag_数据(bad, "x");
        t.setX_选则(bad, true);
        t.D_删除(bad);
        t.setX_选中(bad);
        EXPECT_EQ(t.X_选中(), -1);
    }
    EXPECT_EQ(texts(), before);
    EXPECT_EQ(t.F_查Key(99), -1);
}

TEST_F(TreeSample, KeysMayBeRenamedAndTheLowestPositionAnswers)
{
    // Renaming accepts a key already in use, unlike an insert, so two nodes can share one and the
    // lookup has to settle on the lower position.
    t.setKey(6, 2); // 客户B now shares 页1's key
    EXPECT_EQ(t.F_查Key(2), 1);
    EXPECT_EQ(t.F_查Key(12), -1);
    // With 页1 gone, the lookup must find the other holder of key 2 at its new position and not
    // forget the key.
    t.D_删除(1);
    EXPECT_EQ(t.F_查Key(2), 5); // 客户B moved up one place
    EXPECT_FALSE(t.A_增加(0, "dup", 2, ""));
}

TEST(TreeViewModelTest, TreeAtItsNodeLimitRefusesTheInsert)
{
    TreeViewModel t;
    for (int i = 0; i < TreeViewModel::kMaxNodes; ++i)
        ASSERT_TRUE(t.A_增加(0, "n", i + 1, ""));
    EXPECT_FALSE(t.A_增加(0, "one too many", -7, ""));
    EXPECT_FALSE(t.A_增加(1, "child too many", -8, ""));
    EXPECT_EQ(t.L_总数(), TreeViewModel::kMaxNodes);
    // A refused child must not leave its parent's count raised.
    EXPECT_EQ(t.F_查子数(1), 0);
    EXPECT_EQ(t.F_查Key(-7), -1);
    t.D_删除(TreeViewModel::kMaxNodes - 1);
    // Key -7 was refused above; it is free here only because that refusal recorded nothing.
    EXPECT_TRUE(t.A_增加(0, "fits again", -7, ""));
}

TEST(TreeViewModelTest, ChildCountAndDepthLimitsRefuseTheWholeInsert)
{
    TreeViewModel t;
    t.A_增加(0, "root", 1, "");
    for (int i = 0; i < TreeViewModel::kMaxChildren; ++i)
        ASSERT_TRUE(t.A_增加(1, "c", 100 + i, ""));
    // Keys 99 and 98 lie below the children's keys, which start at 100, so it is the limit that
    // refuses them and not a duplicate.
    EXPECT_FALSE(t.A_增加(1, "c", 99, ""));
    EXPECT_FALSE(t.A_增加(-1, "sibling", 98, "")); // would also be root's child
    EXPECT_EQ(t.F_查子数(1), TreeViewModel::kMaxChildren);
    EXPECT_EQ(t.L_总数(), TreeViewModel::kMaxChildren + 1);

    TreeViewModel deep;
    deep.A_增加(0, "0", 1, "");
    for (int level = 1; level <= TreeViewModel::kMaxLevel; ++level)
        ASSERT_TRUE(deep.A_增加(level, "x", level + 1, ""));
    // The node at level n has key n + 1, so the deepest one, at level 255, has key 256.
    EXPECT_EQ(deep.J_级别(deep.L_总数() - 1), 255);
    EXPECT_FALSE(deep.A_增加(256, "too deep", 9999, ""));
    EXPECT_EQ(deep.F_查子数(256), 0);
}

TEST_F(TreeSample, CollapsedTreeShowsTopLevelWithCountsBoxesAndNoLines)
{
    const auto labels = ops(TreeDrawOp::Label);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0]->text, QString("自定页面 \u02C7" "2"));
    EXPECT_EQ(labels[0]->x1, 20);
    EXPECT_EQ(labels[0]->y1, 5);
    EXPECT_EQ(labels[1]->y1, 20);
    EXPECT_TRUE(ops(TreeDrawOp::Line).empty());
    // Holds node positions by row: row 1 shows node 3 because the collapsed children take no row.
    EXPECT_EQ(t.plan().drawnRows, (std::vector<int>{0, 3}));

    // Node 0 first gets a box above its own row (the walk starts with it as
    // the previous row), then its own one row up from 现金, then 现金's after
    // the walk.
    const auto boxes = ops(TreeDrawOp::ExpandBox);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[1]->node, 0);
    EXPECT_EQ(QRect(QPoint(boxes[1]->x1, boxes[1]->y1), QPoint(boxes[1]->x2, boxes[1]->y2)),
              QRect(QPoint(7, 7), QPoint(16, 16)));
    EXPECT_TRUE(boxes[1]->collapsed);
    EXPECT_EQ(boxes[2]->node, 3);
    EXPECT_EQ(boxes[2]->y1, 22);
}

TEST_F(TreeSample, ExpandedRowsDrawConnectorsAndIndentation)
{
    // Takes a position. 现金 and 客户A have to open for 明细 to show, while 自定页面 stays closed, which
    // leaves five rows.
    t.setX_选中(5); // expands 现金 and 客户A
    const auto labels = ops(TreeDrawOp::Label);
    ASSERT_EQ(labels.size(), 5u);
    EXPECT_EQ(labels[2]->text, QString("客户A \u02C7" "1"));
    // Text starts at 20 and moves in 25 per level: 45 here, 70 for level 2.
    EXPECT_EQ(labels[2]->x1, 45);
    EXPECT_EQ(labels[3]->x1, 70); // 明细, level 2
    EXPECT_EQ(labels[3]->y1, 50);
    EXPECT_EQ(labels[4]->text, "客户B");

    // 明细 is deeper than the node before it: its vertical starts at y - 4;
    // one ancestor line at 30.
    std::vector<QLine> lines;
    for (const TreeDrawOp* op : ops(TreeDrawOp::Line))
        lines.emplace_back(op->x1, op->y1, op->x2, op->y2);
    // Measured from the text of 明细 at (70, 50): the vertical runs 15 to its left, from 50 - 4 to
    // 50 + 6, and the branch stops 2 short of the text.
    EXPECT_NE(std::find(lines.begin(), lines.end(), QLine(55, 46, 55, 56)), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), QLine(55, 56, 68, 56)), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), QLine(30, 41, 30, 57)), lines.end());
    // 客户B is not deeper than 明细: from y - 9.
    EXPECT_NE(std::find(lines.begin(), lines.end(), QLine(30, 56, 30, 71)), lines.end());

    t.set不画线(true);
    t.显示();
    // The option pulls the level 1 text in from 45 to 25; line operations stay in the plan.
    EXPECT_EQ(ops(TreeDrawOp::Label)[2]->x1, 25);
    EXPECT_FALSE(ops(TreeDrawOp::Line).empty());
}

TEST_F(TreeSample, SelectingFromCodeExpandsScrollsAndIsIgnoredWhenRepeated)
{
    TreeViewModel big;
    big.resize(200, 100);
    for (int i = 0; i < 50; ++i)
        big.A_增加(0, QString::number(i), i + 1, "");
    // Key 41 belongs to node 40, so the child takes position 41 and the later nodes shift by one.
    // While node 40 is collapsed there are still 50 rows.
    big.A_增加(41, "child", 1000, "");
    big.显示();
    EXPECT_TRUE(big.verticalBar().visible);
    EXPECT_EQ(big.verticalBar().max, 45); // 50 - 100/15 + 2, rounded

    big.setX_选中(41); // the child of node 40
    EXPECT_TRUE(big.node(40).Expanded);
    EXPECT_EQ(big.V_滚动条(), 38); // shown as the fourth row
    EXPECT_EQ(big.plan().drawnRows.at(3), 41);

    big.C_清空();
    EXPECT_EQ(big.X_选中(), 41); // positions survive a clear
    EXPECT_EQ(big.V_滚动条(), 0);
    big.A_增加(0, "x", 1, "");
    big.setX_选中(41);
    EXPECT_EQ(big.X_选中(), 41);
}

TEST(TreeViewModelTest, ScrollValueOutsideTheRangeIsIgnored)
{
    TreeViewModel t;
    t.resize(200, 100);
    for (int i = 0; i < 20; ++i)
        t.A_增加(0, "n", i + 1, "");
    t.显示();
    const int max = t.verticalBar().max;
    // A value past either end is dropped, not clamped: clamping would scroll to max here.
    t.setV_滚动条(max + 1);
    EXPECT_EQ(t.V_滚动条(), 0);
    t.setV_滚动条(-1);
    EXPECT_EQ(t.V_滚动条(), 0);
    t.setV_滚动条(2);
    EXPECT_EQ(t.plan().drawnRows.front(), 2);
}

TEST_F(TreeSample, ReleaseOnABoxTogglesOnlyAndOnARowSelects)
{
    int clicks = 0, ups = 0, lastSelected = -99;
    t.events.click = [&] { ++clicks; };
    t.events.mouseUp = [&](int, int, float, float, int, int selected) {
        ++ups;
        lastSelected = selected;
    };
    // Row 1 (现金): its box spans x 7..16 at level 0.
    t.mouseReleased(1, 0, 12, 24);
    // The box opens its node without a click event or a change of selection. 现金 stays at row 1,
    // since its children appear below it, so y 24 hits it again.
    EXPECT_TRUE(t.node(3).Expanded);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(t.X_选中(), -1);

    t.mouseReleased(1, 0, 60, 24);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(lastSelected, 3);
    EXPECT_EQ(t.X_选中(), 3);

    // Rightmost 18 pixels and below the last row deselect.
    t.mouseReleased(1, 0, 190, 24);
    EXPECT_EQ(t.X_选中(), -1);
    t.mouseReleased(1, 0, 60, 24);
    t.mouseReleased(1, 0, 60, 250);
    EXPECT_EQ(t.X_选中(), -1);
    // The two deselecting releases count as clicks too; only the one on the box does not.
    EXPECT_EQ(clicks, 4);
}

TEST_F(TreeSample, HoverRepaintsOnlyWhenTheRowChanges)
{
    int moves = 0, lastHover = -99;
    t.events.mouseMove = [&](int, int, float, float, int hover) {
        ++moves;
        lastHover = hover;
    };
    const int before = repaints;
    t.mouseMoved(0, 0, 50, 22);
    t.mouseMoved(0, 0, 80, 23);
    EXPECT_EQ(lastHover, 3);
    // Two moves within one row cost one repaint, while the mouseMove event goes out for each move.
    EXPECT_EQ(repaints, before + 1);
    t.mouseMoved(0, 0, 50, 2); // above the first row
    EXPECT_EQ(lastHover, -1);
    EXPECT_EQ(moves, 3);
}

TEST_F(TreeSample, DoubleClickTogglesTheSelectedNodeAndDisabledTreeIgnoresTheMouse)
{
    int dbl = 0;
    t.events.dblClick = [&] { ++dbl; };
    t.mouseDoubleClicked(); // nothing selected
    EXPECT_EQ(dbl, 0);
    // A double click carries no position and works on the selected node, so a release has to
    // select node 0 first.
    t.mouseReleased(1, 0, 60, 9);
    t.mouseDoubleClicked();
    EXPECT_EQ(dbl, 1);
    EXPECT_TRUE(t.node(0).Expanded);

    t.setEnabled(false);
    t.mouseReleased(1, 0, 60, 24);
    t.mouseDoubleClicked();
    EXPECT_EQ(t.X_选中(), 0);
    EXPECT_EQ(dbl, 1);
}

TEST_F(TreeSample, ClearEmptiesTheTreeButKeepsSelectionAndHover)
{
    t.mouseMoved(0, 0, 50, 22);
    t.mouseReleased(1, 0, 60, 24);
    t.setX_选则(2, true);
    t.C_清空();
    EXPECT_EQ(t.L_总数(), 0);
    // The selection and the hover outlive the nodes and name a position the empty tree lacks, so
    // code that uses them has to check the range first.
    EXPECT_EQ(t.X_选中(), 3);
    EXPECT_EQ(t.hoverNode(), 3);
    EXPECT_TRUE(t.plan().ops.empty());
    EXPECT_EQ(t.F_查Key(1), -1);
    t.mouseDoubleClicked(); // a stale selection touches nothing
    EXPECT_TRUE(t.A_增加(0, "again", 1, ""));
    EXPECT_FALSE(t.X_选则(0));
}

} // namespace
