#include "controls/TreeViewModel.h"

#include "core/Drawing.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kRowHeight = 15;
constexpr int kMaxChildren = 32767;
constexpr int kMaxLevel = 255;
}  // namespace

// --- nodes ----------------------------------------------------------------------

int TreeViewModel::F_查Key(std::int32_t key) const
{
    const auto it = std::find(keys_.begin(), keys_.end(), key);
    return it == keys_.end() ? -1 : int(it - keys_.begin());
}

int TreeViewModel::F_查父级(int index) const
{
    if (!Valid(index)) return -1;
    const int level = levels_[std::size_t(index)];
    if (level == 0) return -1;
    for (int i = index - 1; i >= 0; --i)
        if (levels_[std::size_t(i)] < level) return i;
    return -1;
}

int TreeViewModel::F_查子数(std::int32_t key) const
{
    const int i = F_查Key(key);
    return i < 0 ? 0 : childCounts_[std::size_t(i)];
}

int TreeViewModel::SubtreeEnd(int index) const
{
    const int level = levels_[std::size_t(index)];
    int end = index + 1;
    while (end < L_总数() && levels_[std::size_t(end)] > level) ++end;
    return end;
}

void TreeViewModel::Insert(int pos, int level, std::int32_t key, const std::string& text, const std::string& tag)
{
    const auto at = std::size_t(pos);
    levels_.insert(levels_.begin() + long(at), std::uint8_t(level));
    expanded_.insert(expanded_.begin() + long(at), 0);
    childCounts_.insert(childCounts_.begin() + long(at), 0);
    keys_.insert(keys_.begin() + long(at), key);
    texts_.insert(texts_.begin() + long(at), text);
    tags_.insert(tags_.begin() + long(at), tag);
    marks_.insert(marks_.begin() + long(at), 0);
}

bool TreeViewModel::AddChildTo(int parent)
{
    if (parent < 0) return true;
    if (childCounts_[std::size_t(parent)] >= kMaxChildren) return false;
    ++childCounts_[std::size_t(parent)];
    return true;
}

void TreeViewModel::A_增加(std::int32_t 父Key, const std::string& 内容, std::int32_t key, const std::string& Tag)
{
    const int n = L_总数();
    if (n >= kTreeCapacity) return;
    if (n == 0) {
        Insert(0, 0, key, 内容, Tag);
        return;
    }
    if (F_查Key(key) >= 0) return;
    if (父Key == -1) {
        const int level = levels_.back();
        const int parent = level == 0 ? -1 : F_查父级(n - 1);
        if (parent >= 0 && childCounts_[std::size_t(parent)] >= kMaxChildren) return;
        Insert(n, level, key, 内容, Tag);
        AddChildTo(parent);
        return;
    }
    if (父Key == 0) {
        Insert(n, 0, key, 内容, Tag);
        return;
    }
    const int parent = F_查Key(父Key);
    if (parent < 0) return;
    const int level = levels_[std::size_t(parent)] + 1;
    // Nothing is half done: a level or a child count beyond its field refuses the node.
    if (level > kMaxLevel || childCounts_[std::size_t(parent)] >= kMaxChildren) return;
    Insert(SubtreeEnd(parent), level, key, 内容, Tag);
    AddChildTo(parent);
}

void TreeViewModel::C_清空()
{
    levels_.clear();
    expanded_.clear();
    childCounts_.clear();
    keys_.clear();
    texts_.clear();
    tags_.clear();
    marks_.clear();
    vbar_.value = 0;
    hbar_.value = 0;
    ScrollBarsChanged();
    RequestPaint();
}

void TreeViewModel::D_删除(int index)
{
    if (!Valid(index)) return;
    const int end = SubtreeEnd(index);
    const int parent = F_查父级(index);
    auto erase = [&](auto& v) { v.erase(v.begin() + index, v.begin() + end); };
    erase(levels_);
    erase(expanded_);
    erase(childCounts_);
    erase(keys_);
    erase(texts_);
    erase(tags_);
    erase(marks_);
    if (parent >= 0) --childCounts_[std::size_t(parent)];
    RequestPaint();
}

void TreeViewModel::SetKey(int index, std::int32_t key)
{
    if (Valid(index)) keys_[std::size_t(index)] = key;
}

void TreeViewModel::SetL_数据(int index, const std::string& text)
{
    if (Valid(index)) texts_[std::size_t(index)] = text;
}

void TreeViewModel::SetTag_数据(int index, const std::string& tag)
{
    if (Valid(index)) tags_[std::size_t(index)] = tag;
}

void TreeViewModel::SetX_选则(int index, bool on)
{
    if (Valid(index)) marks_[std::size_t(index)] = on ? 1 : 0;
}

std::string TreeViewModel::Label(int index) const
{
    if (!Valid(index)) return {};
    const int children = childCounts_[std::size_t(index)];
    if (children == 0) return texts_[std::size_t(index)];
    return texts_[std::size_t(index)] + " ˇ" + std::to_string(children);
}

// --- selection and scrolling ----------------------------------------------

int TreeViewModel::ShownRowsUpTo(int node, int* rowOfNode) const
{
    int shown = 0, g = 0;
    bool gExpanded = true;
    for (int i = 0; i < L_总数(); ++i) {
        if (!(levels_[std::size_t(i)] <= levels_[std::size_t(g)] || gExpanded)) continue;
        if (i == node && rowOfNode) *rowOfNode = shown;
        ++shown;
        g = i;
        gExpanded = expanded_[std::size_t(i)] != 0;
    }
    return shown;
}

void TreeViewModel::SetX_选中(int p)
{
    if (p < 0 || p >= L_总数() || p == selected_) return;
    selected_ = p;
    for (int a = F_查父级(p); a >= 0; a = F_查父级(a)) expanded_[std::size_t(a)] = 1;
    int row = 0;
    const int shown = ShownRowsUpTo(p, &row);
    const int maximum = std::max(0, int(std::nearbyint(shown - height_ / 15.0 + 2)));
    vbar_.maximum = maximum;
    vbar_.value = std::min(maximum, std::max(row - 3, 0));
    ScrollBarsChanged();
    RequestPaint();
}

void TreeViewModel::SetV_滚动条(int value)
{
    if (value < 0 || value > vbar_.maximum) return;
    vbar_.value = value;
    ScrollBarsChanged();
    RequestPaint();
}

void TreeViewModel::VerticalScrolled(int value)
{
    if (walking_ || value == vbar_.value) return;
    vbar_.value = std::clamp(value, 0, vbar_.maximum);
    RequestPaint();
}

void TreeViewModel::HorizontalScrolled(int value)
{
    if (walking_ || value == hbar_.value) return;
    hbar_.value = std::clamp(value, 0, hbar_.maximum);
    RequestPaint();
}

void TreeViewModel::SetViewSize(int width, int height)
{
    if (width < 20 || height < 20) return;
    width_ = width;
    height_ = height;
    ScrollBarsChanged();
    RequestPaint();
}

// --- the walk -------------------------------------------------------------------

void TreeViewModel::Walk(TreeWalkVisitor* visitor)
{
    const int bottom = height_ - (hbar_.visible ? 28 : 10);
    const int right = width_ - (vbar_.visible ? 18 : 2);
    const int e = -2 * hbar_.value;
    int y = 5 - kRowHeight * vbar_.value;
    if (visitor) visitor->Clear(bottom);
    if (L_总数() == 0) {
        drawnRows_.clear();
        return;
    }
    drawnRows_.clear();
    const int indent = Indent();
    int g = 0, shown = 0, widest = 0;
    bool gExpanded = true;
    for (int i = 0; i < L_总数(); ++i) {
        const int level = levels_[std::size_t(i)];
        if (!(level <= levels_[std::size_t(g)] || gExpanded)) continue;
        if (y > 0 && y < bottom && drawnRows_.size() < 10001) {
            const int labelX = level * indent + 20 + e;
            if (visitor) {
                visitor->Row(i, y, right, labelX);
                if (i != g && childCounts_[std::size_t(g)] > 0) visitor->Box(g, y);
            }
            widest = std::max(widest, TextWidth(Label(i)) + level * indent + 20);
            drawnRows_.push_back(i);
        }
        g = i;
        gExpanded = expanded_[std::size_t(i)] != 0;
        y += kRowHeight;
        ++shown;
    }
    if (visitor && childCounts_[std::size_t(g)] > 0) visitor->Box(g, y);

    walking_ = true;
    const int vmax = int(std::nearbyint(shown - height_ / 15.0 + 2));
    if (vmax <= 0) {
        vbar_ = {false, 0, 0};
    } else {
        vbar_.visible = true;
        vbar_.maximum = vmax;
        vbar_.value = std::min(vbar_.value, vmax);
    }
    if (widest > right) {
        hbar_.visible = true;
        hbar_.maximum = int(std::nearbyint((widest - right) / 2.0 + 2));
        hbar_.value = std::min(hbar_.value, hbar_.maximum);
    } else {
        hbar_.visible = false;
        hbar_.value = 0;
    }
    ScrollBarsChanged();
    walking_ = false;
}

// --- mouse -------------------------------------------------------------------------

int TreeViewModel::RowUnder(float x, float y, int rightLimit) const
{
    if (!(x > 5 && x < float(rightLimit) && y > 5 && y < float(height_))) return -1;
    const int r = int(std::floor((y - 5.0f) / float(kRowHeight)));
    return r < int(drawnRows_.size()) ? r : -1;
}

void TreeViewModel::PointerMove(int button, int shift, float x, float y)
{
    const int r = RowUnder(x, y, width_);
    const int node = r < 0 ? -1 : drawnRows_[std::size_t(r)];
    if (node != hover_) {
        hover_ = node;
        RequestPaint();
    }
    RaiseMouseMove(button, shift, x, y, hover_);
}

void TreeViewModel::PointerDown(int button, int shift, float x, float y)
{
    RaiseMouseDown(button, shift, x, y, hover_);
}

void TreeViewModel::PointerUp(int button, int shift, float x, float y)
{
    const int r = RowUnder(x, y, width_ - 18);
    const int node = r < 0 ? -1 : drawnRows_[std::size_t(r)];
    if (node >= 0 && childCounts_[std::size_t(node)] > 0) {
        const int level = levels_[std::size_t(node)];
        const int X = level * 25 + 20 - 2 * hbar_.value;
        const bool inBox = level == 0 ? (x > float(X - 13) && x < float(X - 3)) : (x > float(X - 19) && x < float(X - 9));
        if (inBox) {
            expanded_[std::size_t(node)] ^= 1;
            RequestPaint();
            return;
        }
    }
    selected_ = node;
    RaiseClick();
    RequestPaint();
    RaiseMouseUp(button, shift, x, y, hover_, selected_);
}

void TreeViewModel::DoubleClick()
{
    if (selected_ == -1) return;
    if (Valid(selected_)) expanded_[std::size_t(selected_)] ^= 1;
    RequestPaint();
    RaiseDblClick();
}
