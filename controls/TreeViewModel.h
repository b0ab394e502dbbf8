#pragma once
// State and rules of the drawn tree (TreeView): the nodes as one flat array
// in pre-order (every node followed by its whole subtree), addressed by
// position or by key; the expand rules, the selected, hovered and marked
// nodes, the scroll bars as far as the rules see them, and the mouse rules
// that work through the rows the last paint drew. The widget (TreeView)
// paints the plan this model computes and feeds it Qt input, so tests can
// drive every rule without a window.
//
// Positions are positions, not identities: inserting or deleting nodes does
// not move the selection, the hover or anything a caller keeps.
//
// Positions outside 0 .. L_总数() - 1 are refused: reads give an empty answer
// (-1 for positions, 0 for keys, the empty text), writes change nothing.
#include "controls/TreeViewPlan.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

struct TreeNode {
    std::uint8_t Level = 0;        // depth, 0 = top level
    bool Expanded = false;         // its children are shown
    std::int16_t ChildCount = 0;   // direct children
    QString Text;
    QString Tag;
    bool Marked = false;
};

// One of the tree's own scroll bars, as far as the rules see it.
struct TreeScrollBar {
    int value = 0;
    int max = 0;
    int largeChange = 10;
    bool visible = true;
};

// Events the tree raises. Unset callbacks are skipped.
struct TreeViewEvents {
    std::function<void()> repaint;           // a new plan is ready to be painted
    std::function<void()> scrollBarsChanged; // range, value or visibility of a bar changed
    std::function<void()> settingsChanged;   // a saved setting changed
    std::function<void()> click;
    std::function<void(int button, int shift, float x, float y, int hover)> mouseDown;
    std::function<void(int button, int shift, float x, float y, int hover)> mouseMove;
    std::function<void(int button, int shift, float x, float y, int hover, int selected)> mouseUp;
    std::function<void()> dblClick;
};

class TreeViewModel {
public:
    static constexpr int kMaxNodes = 100000;
    static constexpr int kMaxLevel = 255;
    static constexpr int kMaxChildren = 32767;
    static constexpr int kMinFrame = 20; // smaller sizes leave the layout as it is

    TreeViewEvents events;

    // --- nodes ------------------------------------------------------------
    // Adds a node under the node with key 父Key (0: at top level; -1: after
    // the last node at its level). Refused silently at the node limit, for a
    // key already present, for a parent key that names no node, and when the
    // node would be deeper than 255 levels or its parent would get more than
    // 32,767 children. Does not repaint. True when the node was added.
    bool A_增加(std::int32_t 父Key, const QString& 内容, std::int32_t Key, const QString& Tag);
    void C_清空();
    // Removes the node with its whole subtree and repaints.
    void D_删除(int index);
    int F_查父级(int index) const;
    int F_查Key(std::int32_t key) const;
    // The child count of the node with that key, 0 when no node has it.
    int F_查子数(std::int32_t key) const;
    int L_总数() const { return int(nodes_.size()); }
    bool validIndex(int index) const { return index >= 0 && index < L_总数(); }
    const TreeNode& node(int index) const { return nodes_[std::size_t(index)]; }

    std::int32_t Key(int index) const;
    void setKey(int index, std::int32_t key);
    QString L_数据(int index) const;
    void setL_数据(int index, const QString& text);
    QString Tag_数据(int index) const;
    void setTag_数据(int index, const QString& tag);
    int J_级别(int index) const;
    bool X_选则(int index) const;
    void setX_选则(int index, bool marked);

    // --- selection and view -----------------------------------------------
    int X_选中() const { return selected_; }
    // Selects, expands every ancestor and scrolls the node into view as the
    // fourth row where possible. Out of range or already selected: nothing.
    void setX_选中(int index);
    int hoverNode() const { return hover_; }
    int V_滚动条() const { return vbar_.value; }
    // A value outside 0 .. the bar's maximum is ignored.
    void setV_滚动条(int value);
    bool 不画线() const { return narrowIndent_; }
    void set不画线(bool on);
    int indent() const { return narrowIndent_ ? 5 : 25; }

    // The user moved a scroll bar: a value within its range repaints.
    void verticalScrolled(int value);
    void horizontalScrolled(int value);
    const TreeScrollBar& verticalBar() const { return vbar_; }
    const TreeScrollBar& horizontalBar() const { return hbar_; }

    // --- painting -----------------------------------------------------------
    // Size of the control in pixels; below 20 in either direction nothing
    // changes. Repaints.
    void resize(int width, int height);
    // The same without the repaint.
    void setFrameSize(int width, int height);
    int frameWidth() const { return frameWidth_; }
    int frameHeight() const { return frameHeight_; }
    // Computes a new plan (and with it the drawn-row map and the scroll
    // ranges) and asks for it to be painted.
    void 显示();
    const TreePaintPlan& plan() const { return plan_; }
    // Rows shown when the whole tree is walked with the current expand flags.
    int shownRowCount() const;

    // --- mouse --------------------------------------------------------------
    bool Enabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }
    void mouseMoved(int button, int shift, float x, float y);
    void mousePressed(int button, int shift, float x, float y);
    void mouseReleased(int button, int shift, float x, float y);
    void mouseDoubleClicked();
    // The drawn row under a point (-1 for none); a release leaves out the
    // strip of the vertical scroll bar.
    int rowAt(float x, float y, bool release) const;

private:
    int subtreeEnd(int index) const;   // one past the node's last descendant
    bool isShownAfter(const TreeNode& node, const TreeNode& lastShown) const;
    void toggle(int index);
    void forgetKey(std::int32_t key);
    TreePaintPlan computePlan() const;
    bool applyScrollRanges(const TreePaintPlan& plan);
    void notifyBars();

    std::vector<TreeNode> nodes_;
    // The keys, indexed like the nodes: one compact block the key lookup scans.
    std::vector<std::int32_t> keys_;
    std::unordered_map<std::int32_t, int> keyCounts_;
    int selected_ = -1;
    int hover_ = -1;
    bool narrowIndent_ = false;
    bool enabled_ = true;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    TreeScrollBar vbar_{0, 100, 10, true};
    TreeScrollBar hbar_{0, 500, 10, true};
    TreePaintPlan plan_;
};
