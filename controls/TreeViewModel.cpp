/*
 * Keeps the tree as a flat pre-order list and turns it into a paint plan. Changes to the view end
 * in 显示(), which computes the plan, fits the scroll ranges to it, and then notifies the bars and
 * asks for a repaint. The mouse methods find nodes through the drawn rows of that last plan, so
 * after nodes are added, which does not repaint, 显示() has to run before the mouse sees them. Nodes
 * and keys sit in two parallel arrays that must be changed together, with a count per key beside
 * them.
 */
#include "controls/TreeViewModel.h"

#include "core/Drawing.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMaxDrawnRows = 10001;
const QString kChildCountMark = QStringLiteral(" \u02C7");

// Whole number nearest to x, a half going to the even neighbour.
int roundHalfEven(double x) { return int(std::nearbyint(x)); }

// x of the expand box's left edge and of its right edge (excluded) for a node
// at that level, e being the horizontal offset. Boxes keep the wide indent
// whatever the label indent is.
struct BoxSpan {
    int left;
    int right;
};
// Painting and the click test both use this span, so they agree on where a box is. With e = 0,
// level 0 gives 7 to 16 and level 1 gives 26 to 35, centred on that level's connector line at x =
// 30.
BoxSpan expandBoxSpan(int level, int e)
{
    const int x = level * 25 + 20 + e;
    return level == 0 ? BoxSpan{x - 13, x - 4} : BoxSpan{x - 19, x - 10};
}

TreeDrawOp lineOp(int x1, int y1, int x2, int y2)
{
    TreeDrawOp op;
    op.kind = TreeDrawOp::Line;
    op.x1 = x1;
    op.y1 = y1;
    op.x2 = x2;
    op.y2 = y2;
    op.fill = kTreeLineColour;
    return op;
}

TreeDrawOp bandOp(int node, int x1, int y1, int x2, int y2, ColorRef fill, ColorRef border)
{
    TreeDrawOp op;
    op.kind = TreeDrawOp::Band;
    op.node = node;
    op.x1 = x1;
    op.y1 = y1;
    op.x2 = x2;
    op.y2 = y2;
    op.fill = fill;
    op.border = border;
    return op;
}

} // namespace

// --- nodes ----------------------------------------------------------------

bool TreeViewModel::A_增加(std::int32_t 父Key, const QString& 内容, std::int32_t key, const QString& tag)
{
    if (L_总数() >= kMaxNodes)
        return false;
    TreeNode added;
    added.Text = 内容;
    added.Tag = tag;
    // The first node goes in at top level whatever parent key is given, since there is nothing yet
    // to look up.
    if (nodes_.empty()) {
        nodes_.push_back(added);
        keys_.push_back(key);
        ++keyCounts_[key];
        return true;
    }
    if (F_查Key(key) >= 0)
        return false;

    // The defaults serve parent key 0: append at the end, level 0, no parent to count the child.
    int insertAt = L_总数();
    int parent = -1;
    // The last node of the array also ends its parent's subtree, so a sibling of it can simply be
    // appended.
    if (父Key == -1) {
        added.Level = nodes_.back().Level;
        if (added.Level != 0)
            parent = F_查父级(L_总数() - 1);
    } else if (父Key != 0) {
        parent = F_查Key(父Key);
        // Level is an 8-bit number, so a parent at 255 is refused before the + 1 below could wrap
        // to 0.
        if (parent < 0 || node(parent).Level >= kMaxLevel)
            return false;
        added.Level = std::uint8_t(node(parent).Level + 1);
        // Inserting behind the parent's whole subtree keeps the pre-order: a parent at 2 with
        // descendants at 3 to 5 gets the new node at 6.
        insertAt = subtreeEnd(parent);
    }
    // A parent that cannot count one more child refuses the node as a whole,
    // so the tree never holds a child its parent does not count.
    if (parent >= 0 && node(parent).ChildCount >= kMaxChildren)
        return false;
    if (parent >= 0)
        ++nodes_[std::size_t(parent)].ChildCount;
    nodes_.insert(nodes_.begin() + insertAt, added);
    keys_.insert(keys_.begin() + insertAt, key);
    ++keyCounts_[key];
    return true;
}

void TreeViewModel::C_清空()
{
    nodes_.clear();
    keys_.clear();
    keyCounts_.clear();
    // Both values are reset by hand because 显示() does not adjust the scroll ranges for an empty
    // tree.
    vbar_.value = 0;
    hbar_.value = 0;
    显示();
}

void TreeViewModel::D_删除(int index)
{
    if (!validIndex(index))
        return;
    // Parent and subtree end are found while the nodes are still in place. The parent lies before
    // the erased range, so its position stays valid for the count below.
    const int parent = F_查父级(index);
    const int end = subtreeEnd(index);
    for (int i = index; i < end; ++i)
        forgetKey(keys_[std::size_t(i)]);
    nodes_.erase(nodes_.begin() + index, nodes_.begin() + end);
    keys_.erase(keys_.begin() + index, keys_.begin() + end);
    if (parent >= 0)
        --nodes_[std::size_t(parent)].ChildCount;
    显示();
}

int TreeViewModel::F_查父级(int index) const
{
    if (!validIndex(index))
        return -1;
    const int level = node(index).Level;
    // In pre-order the nearest earlier node with a smaller level is the parent. With levels 0, 1,
    // 2, 1 the search from position 3 passes 2 and 1 and stops at 0. A top-level node finds none
    // and gives -1.
    for (int i = index - 1; i >= 0; --i)
        if (node(i).Level < level)
            return i;
    return -1;
}

int TreeViewModel::F_查Key(std::int32_t key) const
{
    // The hash map answers a miss without scanning the keys. If several nodes hold the key, the
    // scan below returns the first.
    if (keyCounts_.find(key) == keyCounts_.end())
        return -1;
    const auto found = std::find(keys_.begin(), keys_.end(), key);
    return found == keys_.end() ? -1 : int(found - keys_.begin());
}

int TreeViewModel::F_查子数(std::int32_t key) const
{
    const int index = F_查Key(key);
    return index < 0 ? 0 : node(index).ChildCount;
}

int TreeViewModel::subtreeEnd(int index) const
{
    const int level = node(index).Level;
    int end = index + 1;
    while (end < L_总数() && node(end).Level > level)
        ++end;
    return end;
}

void TreeViewModel::forgetKey(std::int32_t key)
{
    const auto it = keyCounts_.find(key);
    // An entry goes only when its last holder is gone, because F_查Key() takes a missing entry as
    // proof that no node has the key.
    if (it != keyCounts_.end() && --it->second <= 0)
        keyCounts_.erase(it);
}

std::int32_t TreeViewModel::Key(int index) const { return validIndex(index) ? keys_[std::size_t(index)] : 0; }

void TreeViewModel::setKey(int index, std::int32_t key)
{
    if (!validIndex(index))
        return;
    // Duplicates are not refused here as they are in A_增加(), which is why keys are counted and not
    // just noted as present.
    forgetKey(keys_[std::size_t(index)]);
    keys_[std::size_t(index)] = key;
    ++keyCounts_[key];
}

QString TreeViewModel::L_数据(int index) const { return validIndex(index) ? node(index).Text : QString(); }

void TreeViewModel::setL_数据(int index, const QString& text)
{
    if (validIndex(index))
        nodes_[std::size_t(index)].Text = text;
}

QString TreeViewModel::Tag_数据(int index) const { return validIndex(index) ? node(index).Tag : QString(); }

void TreeViewModel::setTag_数据(int index, const QString& tag)
{
    if (validIndex(index))
        nodes_[std::size_t(index)].Tag = tag;
}

int TreeViewModel::J_级别(int index) const { return validIndex(index) ? node(index).Level : -1; }

bool TreeViewModel::X_选则(int index) const { return validIndex(index) && node(index).Marked; }

void TreeViewModel::setX_选则(int index, bool marked)
{
    if (validIndex(index))
        nodes_[std::size_t(index)].Marked = marked;
}

// --- selection and view ------------------------------------------------------

bool TreeViewModel::isShownAfter(const TreeNode& n, const TreeNode& lastShown) const
{
    // A deeper node that follows the last shown one lies in its subtree, so that node's flag
    // decides. With levels 0, 1, 2, 0 and the first node collapsed, positions 1 and 2 are both
    // compared with position 0 and skipped, and position 3 is shown.
    return n.Level <= lastShown.Level || lastShown.Expanded;
}

int TreeViewModel::shownRowCount() const
{
    if (nodes_.empty())
        return 0;
    int shown = 1;
    const TreeNode* last = &nodes_[0];
    for (std::size_t i = 1; i < nodes_.size(); ++i) {
        if (isShownAfter(nodes_[i], *last)) {
            last = &nodes_[i];
            ++shown;
        }
    }
    return shown;
}

void TreeViewModel::setX_选中(int index)
{
    if (!validIndex(index) || index == selected_)
        return;
    selected_ = index;
    // Ancestors are opened before the rows are counted, or the node itself might not be among
    // them.
    for (int a = F_查父级(index); a >= 0; a = F_查父级(a))
        nodes_[std::size_t(a)].Expanded = true;

    int row = 0;
    int shown = 1;
    const TreeNode* last = &nodes_[0];
    for (int i = 1; i < L_总数(); ++i) {
        if (!isShownAfter(node(i), *last))
            continue;
        last = &nodes_[std::size_t(i)];
        if (i == index)
            row = shown;
        ++shown;
    }
    // The range is worked out afresh because opening ancestors may have added rows: 40 shown rows
    // in a frame 300 high give 40 - 20 + 2 = 22. Row 10 then scrolls to 7, row 1 to 0, and row 30
    // is held at 22.
    const int max = std::max(0, roundHalfEven(shown - frameHeight_ / 15.0 + 2));
    vbar_.max = max;
    vbar_.value = std::min(max, std::max(0, row - 3));
    显示();
}

void TreeViewModel::setV_滚动条(int value)
{
    if (value < 0 || value > vbar_.max)
        return;
    vbar_.value = value;
    显示();
}

void TreeViewModel::verticalScrolled(int value)
{
    // An unchanged value is dropped here without a repaint, while setV_滚动条() repaints even then.
    if (value == vbar_.value || value < 0 || value > vbar_.max)
        return;
    vbar_.value = value;
    显示();
}

void TreeViewModel::horizontalScrolled(int value)
{
    if (value == hbar_.value || value < 0 || value > hbar_.max)
        return;
    hbar_.value = value;
    显示();
}

void TreeViewModel::set不画线(bool on)
{
    if (narrowIndent_ == on)
        return;
    // No repaint follows; labels take the new indent when the next plan is computed.
    narrowIndent_ = on;
    if (events.settingsChanged)
        events.settingsChanged();
}

// --- painting ---------------------------------------------------------------

void TreeViewModel::setFrameSize(int width, int height)
{
    if (width < kMinFrame || height < kMinFrame)
        return;
    frameWidth_ = width;
    frameHeight_ = height;
}

void TreeViewModel::resize(int width, int height)
{
    // The size is tested here as well as in setFrameSize() so that a refused size also causes no
    // repaint.
    if (width < kMinFrame || height < kMinFrame)
        return;
    setFrameSize(width, height);
    显示();
}

void TreeViewModel::显示()
{
    // A scroll value the new ranges move repaints once more, as the bar's own
    // change notice would.
    for (int pass = 0; pass < 3; ++pass) {
        // The plan is placed by the current scroll values, so it has to be computed again if
        // fitting the ranges moved one of them. An empty tree stops after one pass, with no drawn
        // rows for the mouse to hit.
        plan_ = computePlan();
        if (nodes_.empty() || !applyScrollRanges(plan_))
            break;
    }
    notifyBars();
    if (events.repaint)
        events.repaint();
}

TreePaintPlan TreeViewModel::computePlan() const
{
    TreePaintPlan plan;
    const int bottom = frameHeight_ - (hbar_.visible ? 28 : 10);
    const int right = frameWidth_ - (vbar_.visible ? 18 : 2);
    // One horizontal scroll step is two pixels. The click test in mouseReleased() and the halving
    // in applyScrollRanges() rely on the same factor.
    const int e = -2 * hbar_.value;
    int y = kTreeTop - kTreeRowHeight * vbar_.value;
    plan.clearRight = frameWidth_;
    plan.clearBottom = bottom + 30;
    if (nodes_.empty())
        return plan;

    // atY is the y of the row after the node, so the box is placed upwards from there. Nodes
    // without children get none.
    auto addExpandBox = [&](int index, int atY) {
        const TreeNode& g = node(index);
        if (g.ChildCount <= 0)
            return;
        const BoxSpan span = expandBoxSpan(g.Level, e);
        TreeDrawOp box;
        box.kind = TreeDrawOp::ExpandBox;
        box.node = index;
        box.x1 = span.left;
        box.y1 = atY - 13;
        box.x2 = span.right;
        box.y2 = atY - 4;
        box.fill = kTreeBoxFill;
        box.border = kTreeBoxBorder;
        box.collapsed = !g.Expanded;
        plan.ops.push_back(box);
    };

    // The walk starts with node 0 as the "previous shown node", open.
    int last = 0;
    bool lastExpanded = true;
    for (int i = 0; i < L_总数(); ++i) {
        const TreeNode& n = node(i);
        // The same rule as isShownAfter(). Rows outside the view are not drawn, but they still
        // advance y and count in shownRows, which sets the vertical range.
        if (!(n.Level <= node(last).Level || lastExpanded))
            continue;
        if (y > 0 && y < bottom && int(plan.drawnRows.size()) < kMaxDrawnRows) {
            plan.drawnRows.push_back(i);
            // A row gets at most one band: selection wins over hover, and hover over the mark. The
            // band is added before the label so that painting in order leaves the text on top.
            if (i == selected_)
                plan.ops.push_back(bandOp(i, 2, y - 2, right, y + 14, kTreeSelectedFill, kTreeSelectedBorder));
            else if (i == hover_)
                plan.ops.push_back(bandOp(i, 2, y - 1, right, y + 13, kTreeHoverFill, kNoColour));
            else if (n.Marked)
                plan.ops.push_back(bandOp(i, 2, y - 1, right, y + 13, kTreeMarkFill, kNoColour));

            TreeDrawOp label;
            label.kind = TreeDrawOp::Label;
            label.node = i;
            label.x1 = n.Level * indent() + 20 + e;
            label.y1 = y;
            label.text = n.ChildCount > 0 ? n.Text + kChildCountMark + QString::number(n.ChildCount) : n.Text;
            // The extent leaves out the scroll offset e, so scrolling sideways does not alter the
            // range computed from it. Only drawn rows contribute.
            const int extent = TextWidth(label.text.toStdString()) + n.Level * indent() + 20;
            plan.widestExtent = std::max(plan.widestExtent, extent);
            const int tx = label.x1;
            plan.ops.push_back(label);

            if (n.Level >= 1) {
                const bool deeperThanBefore = i > 0 && n.Level > node(i - 1).Level;
                plan.ops.push_back(lineOp(tx - 15, deeperThanBefore ? y - 4 : y - 9, tx - 15, y + 6));
                plan.ops.push_back(lineOp(tx - 15, y + 6, tx - 2, y + 6));
                // These continue the ancestors' vertical lines through this row. With e = 0 a
                // level 3 row gets them at x = 55 and 30; in the wide indent its own connector is
                // at 80.
                for (int depth = n.Level - 1; depth >= 1; --depth)
                    plan.ops.push_back(lineOp(depth * 25 + 5 + e, y - 9, depth * 25 + 5 + e, y + 7));
            }
            addExpandBox(last, y);
        }
        last = i;
        lastExpanded = n.Expanded;
        y += kTreeRowHeight;
        ++plan.shownRows;
    }
    // Inside the loop a node's box waits for the next shown row, so the last shown node gets its
    // box here, with y already one row further on.
    addExpandBox(last, y);
    return plan;
}

bool TreeViewModel::applyScrollRanges(const TreePaintPlan& plan)
{
    const int oldV = vbar_.value;
    const int oldH = hbar_.value;
    // The same formula as in setX_选中(), so both agree on the maximum. Ten rows in a frame 300 high
    // give -8, and the bar is hidden.
    const int vmax = roundHalfEven(plan.shownRows - frameHeight_ / 15.0 + 2);
    if (vmax <= 0) {
        vbar_.visible = false;
        vbar_.value = 0;
        vbar_.max = 0;
    } else {
        vbar_.visible = true;
        vbar_.max = vmax;
        vbar_.value = std::min(vbar_.value, vmax);
    }
    // The vertical bar is settled first because its visibility decides the width left for labels.
    const int right = frameWidth_ - (vbar_.visible ? 18 : 2);
    if (plan.widestExtent > right) {
        hbar_.visible = true;
        // Halved because a step is two pixels: an extent of 500 against 282 gives 218 / 2 + 2 =
        // 111.
        hbar_.max = roundHalfEven((plan.widestExtent - right) / 2.0 + 2);
        hbar_.value = std::min(hbar_.value, hbar_.max);
    } else {
        hbar_.visible = false;
        hbar_.value = 0;
    }
    // Only a moved value asks for another pass.
    return vbar_.value != oldV || hbar_.value != oldH;
}

void TreeViewModel::notifyBars()
{
    if (events.scrollBarsChanged)
        events.scrollBarsChanged();
}

// --- mouse ------------------------------------------------------------------

int TreeViewModel::rowAt(float x, float y, bool release) const
{
    // A release ignores the rightmost 18 pixels even when the vertical bar is hidden.
    const float limitX = release ? float(frameWidth_ - 18) : float(frameWidth_);
    if (!(x > 5 && x < limitX && y > 5 && y < float(frameHeight_)))
        return -1;
    // This counts rows on screen, not nodes; callers turn it into a node position through
    // plan_.drawnRows.
    const int row = int((y - 5) / float(kTreeRowHeight));
    return row < int(plan_.drawnRows.size()) ? row : -1;
}

void TreeViewModel::toggle(int index)
{
    if (!validIndex(index))
        return;
    // The flag flips for a node without children too, and then decides whether children added
    // later are shown.
    nodes_[std::size_t(index)].Expanded = !node(index).Expanded;
    显示();
}

void TreeViewModel::mouseMoved(int button, int shift, float x, float y)
{
    if (!enabled_)
        return;
    const int row = rowAt(x, y, false);
    const int hover = row < 0 ? -1 : plan_.drawnRows[std::size_t(row)];
    // Moves within one row raise the event but do not repaint.
    if (hover != hover_) {
        hover_ = hover;
        显示();
    }
    if (events.mouseMove)
        events.mouseMove(button, shift, x, y, hover_);
}

void TreeViewModel::mousePressed(int button, int shift, float x, float y)
{
    if (enabled_ && events.mouseDown)
        events.mouseDown(button, shift, x, y, hover_);
}

void TreeViewModel::mouseReleased(int button, int shift, float x, float y)
{
    if (!enabled_)
        return;
    const int row = rowAt(x, y, true);
    const int hit = row < 0 ? -1 : plan_.drawnRows[std::size_t(row)];
    if (validIndex(hit) && node(hit).ChildCount > 0) {
        const BoxSpan span = expandBoxSpan(node(hit).Level, -2 * hbar_.value);
        // Only x is tested, so the full height of the row counts as the box. A hit toggles and
        // ends here: no selection, no click and no mouseUp.
        if (x > float(span.left) && x < float(span.right + 1)) {
            toggle(hit);
            return;
        }
    }
    // Set directly because setX_选中() would refuse -1, and a release on no row has to clear the
    // selection. It happens before click, so a handler already reads the new selection.
    selected_ = hit;
    if (events.click)
        events.click();
    显示();
    if (events.mouseUp)
        events.mouseUp(button, shift, x, y, hover_, selected_);
}

void TreeViewModel::mouseDoubleClicked()
{
    if (!enabled_ || !validIndex(selected_))
        return;
    // The toggle comes first, so a dblClick handler sees the new expand state.
    toggle(selected_);
    if (events.dblClick)
        events.dblClick();
}
