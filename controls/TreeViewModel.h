#pragma once
// State and rules of the drawn tree (TreeView): nodes held in one flat array
// in pre-order (each node followed by its subtree), addressed by position or
// by key; the expand rules, the selection, hover and marks; the walk that
// decides which rows are drawn where and sets the scroll ranges; and the mouse
// rules over the drawn rows. The widget paints the walk (TreeViewPainter).
//
// Positions outside 0..count-1 are refused: reads give -1, "" , 0 or false,
// writes change nothing.
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kTreeCapacity = 100000;

struct TreeScrollBar {
    bool visible = false;
    int maximum = 0;
    int value = 0;
};

// What the walk hands to whoever draws it.
class TreeWalkVisitor {
public:
    virtual ~TreeWalkVisitor() = default;
    virtual void Clear(int bottom) = 0;
    // A drawn row: its highlight, label, connector lines.
    virtual void Row(int node, int y, int right, int labelX) = 0;
    // The expand box of a node, drawn at the row below it (y is that row's top).
    virtual void Box(int node, int y) = 0;
};

class TreeViewModel {
public:
    virtual ~TreeViewModel() = default;

    // --- members -------------------------------------------------------------
    void A_增加(std::int32_t 父Key, const std::string& 内容, std::int32_t Key, const std::string& Tag);
    void C_清空();
    void D_删除(int index);
    int F_查父级(int index) const;
    int F_查Key(std::int32_t key) const;
    void 显示() { RequestPaint(); }
    int X_选中() const { return selected_; }
    void SetX_选中(int index);
    std::int32_t Key(int index) const { return Valid(index) ? keys_[std::size_t(index)] : -1; }
    void SetKey(int index, std::int32_t key);
    std::string L_数据(int index) const { return Valid(index) ? texts_[std::size_t(index)] : std::string(); }
    void SetL_数据(int index, const std::string& text);
    std::string Tag_数据(int index) const { return Valid(index) ? tags_[std::size_t(index)] : std::string(); }
    void SetTag_数据(int index, const std::string& tag);
    int J_级别(int index) const { return Valid(index) ? levels_[std::size_t(index)] : -1; }
    int V_滚动条() const { return vbar_.value; }
    void SetV_滚动条(int value);
    int F_查子数(std::int32_t key) const;
    bool 不画线() const { return narrowIndent_; }
    void Set不画线(bool on) { narrowIndent_ = on; }
    int L_总数() const { return int(keys_.size()); }
    bool X_选则(int index) const { return Valid(index) && marks_[std::size_t(index)] == 1; }
    void SetX_选则(int index, bool on);

    // --- node fields --------------------------------------------------------
    bool Valid(int index) const { return index >= 0 && index < L_总数(); }
    bool IsExpanded(int index) const { return Valid(index) && expanded_[std::size_t(index)] != 0; }
    int ChildCount(int index) const { return Valid(index) ? childCounts_[std::size_t(index)] : 0; }
    // The row label: the text, and for a node with children " ˇ" and the count.
    std::string Label(int index) const;
    int Indent() const { return narrowIndent_ ? 5 : 25; }

    // --- view ----------------------------------------------------------------
    void SetViewSize(int width, int height);
    int viewWidth() const { return width_; }
    int viewHeight() const { return height_; }
    const TreeScrollBar& verticalBar() const { return vbar_; }
    const TreeScrollBar& horizontalBar() const { return hbar_; }
    void VerticalScrolled(int value);
    void HorizontalScrolled(int value);
    int hoverNode() const { return hover_; }
    const std::vector<int>& drawnRows() const { return drawnRows_; }
    // Walks the nodes as a paint does: fills the map of drawn rows and sets the
    // scroll ranges; the visitor (if any) draws.
    void Walk(TreeWalkVisitor* visitor);

    // --- mouse -------------------------------------------------------------------
    void PointerMove(int button, int shift, float x, float y);
    void PointerDown(int button, int shift, float x, float y);
    void PointerUp(int button, int shift, float x, float y);
    void DoubleClick();

protected:
    virtual void RequestPaint() { Walk(nullptr); }
    virtual void ScrollBarsChanged() {}
    virtual void RaiseClick() {}
    virtual void RaiseMouseMove(int, int, float, float, int /*鼠标在s*/) {}
    virtual void RaiseMouseUp(int, int, float, float, int /*鼠标在s*/, int /*选中s*/) {}
    virtual void RaiseMouseDown(int, int, float, float, int /*鼠标在s*/) {}
    virtual void RaiseDblClick() {}

private:
    int SubtreeEnd(int index) const;
    int RowUnder(float x, float y, int rightLimit) const;
    int ShownRowsUpTo(int node, int* rowOfNode) const;
    void Insert(int pos, int level, std::int32_t key, const std::string& text, const std::string& tag);
    bool AddChildTo(int parent);

    std::vector<std::uint8_t> levels_;
    std::vector<std::uint8_t> expanded_;
    std::vector<std::int16_t> childCounts_;
    std::vector<std::int32_t> keys_;
    std::vector<std::string> texts_;
    std::vector<std::string> tags_;
    std::vector<std::uint8_t> marks_;

    int selected_ = -1;
    int hover_ = -1;
    bool narrowIndent_ = false;
    int width_ = 0, height_ = 0;
    TreeScrollBar vbar_{true, 100, 0}, hbar_{true, 500, 0};  // as placed, until the first walk
    std::vector<int> drawnRows_;
    bool walking_ = false;
};
