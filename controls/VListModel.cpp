/*
 * Keeps the items, the current index, the selection, hover and scroll state of the list, and turns
 * mouse and key input into changes of them. It draws nothing: after a change it calls the optional
 * callbacks in events, and the painting side reads the state back. Rows of fixed height and an
 * icon grid share the code, told apart by isGrid(); bar_.value is the first shown row in one and
 * the first shown icon row in the other. A press records pressedIndex_, and the release compares
 * the item under the pointer with it to tell click, deselection and reordering apart.
 */
#include "controls/VListModel.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kKeyUp = 38;
constexpr int kKeyDown = 40;

// Rounds down and not towards zero: -1 / 38 gives -1, so a point above the first row is not taken
// for row 0.
int floorDiv(float a, float b) { return int(std::floor(a / b)); }

} // namespace

// --- events ---------------------------------------------------------------

void VListModel::emitRepaint() const
{
    // Each callback may be unset, which lets the model run without a widget.
    if (events.repaint)
        events.repaint();
}

void VListModel::emitScrollBar() const
{
    if (events.scrollBarChanged)
        events.scrollBarChanged();
}

void VListModel::markChanged() const
{
    if (events.settingsChanged)
        events.settingsChanged();
}

// --- items ----------------------------------------------------------------

bool VListModel::AddItem(const QString& 内容, std::int32_t 图标, std::int32_t 附加)
{
    // A full list refuses the item and returns false. Adding neither lays out nor repaints, so
    // after filling the list the caller has to refresh or show it.
    if (ListCount() >= kMaxItems)
        return false;
    if (items_.isEmpty())
        listIndex_ = -1;
    items_.append(VListItem{图标, 内容, false, 附加});
    return true;
}

void VListModel::Remove(int index)
{
    if (!validIndex(index))
        return;
    items_.remove(index);
    // The items behind the removed one move up by one, so remembered positions could now name a
    // different item and are dropped.
    listIndex_ = -1;
    pressedIndex_ = -1;
    刷新();
    显示();
}

void VListModel::Clear()
{
    items_.clear();
    // Every remembered position referred to an item that is gone, so all of them are reset before
    // the callbacks read the state.
    bar_.value = 0;
    bar_.visible = false;
    listIndex_ = -1;
    pressedIndex_ = -1;
    hoverIndex_ = -1;
    hoverState_ = VListHover::None;
    emitScrollBar();
    emitRepaint();
}

void VListModel::MoveItem(int from, int to)
{
    // The item ends up at position to: moving 0 to 2 in A B C D gives B C A D. The current index
    // is not adjusted here; mouseRelease() does that itself.
    if (from == to || !validIndex(from) || !validIndex(to))
        return;
    items_.move(from, to);
}

QString VListModel::List(int index) const
{
    return validIndex(index) ? items_[index].Text : QString();
}

void VListModel::setList(int index, const QString& text)
{
    if (!validIndex(index))
        return;
    items_[index].Text = text;
    emitRepaint();
}

std::int32_t VListModel::ItemData(int index) const
{
    return validIndex(index) ? items_[index].ItemData : 0;
}

void VListModel::setItemData(int index, std::int32_t value)
{
    if (validIndex(index))
        items_[index].ItemData = value;
}

std::int32_t VListModel::Get图标(int index) const
{
    return validIndex(index) ? items_[index].图标 : 0;
}

void VListModel::Set图标(int index, std::int32_t icon)
{
    if (!validIndex(index))
        return;
    items_[index].图标 = icon;
    emitRepaint();
}

bool VListModel::Sel选择(int index) const
{
    return validIndex(index) && items_[index].Selected;
}

void VListModel::setSel选择(int index, bool value)
{
    if (!validIndex(index))
        return;
    items_[index].Selected = value;
    // A change outside the visible part alters no pixel, so the repaint is saved.
    if (isShown(index))
        emitRepaint();
}

int VListModel::Sel数量() const
{
    return int(std::count_if(items_.begin(), items_.end(),
                             [](const VListItem& i) { return i.Selected; }));
}

void VListModel::setListIndex(int value)
{
    // Any value outside the list is ignored, -1 included, so this call cannot clear the current
    // item. A valid value raises a click even when it is already current.
    if (!(value > -1 && value < ListCount()))
        return;
    listIndex_ = value;
    // Only the icon grid brings the item's row to the top; the row layouts
    // leave the scroll position alone.
    if (isGrid() && bar_.visible) {
        // The bar counts icon rows, not items: item 10 in a grid of 4 columns lies in row 2. The
        // clamp keeps that within the bar's range.
        const int c = std::max(1, gridColumns());
        bar_.value = std::clamp(value / c, 0, bar_.max);
        emitScrollBar();
    }
    emitRepaint();
    if (events.click)
        events.click();
}

void VListModel::clearSelection()
{
    for (auto& i : items_)
        i.Selected = false;
}

// --- properties -----------------------------------------------------------

void VListModel::setEnabled(bool on)
{
    enabled_ = on;
    markChanged();
    emitRepaint();
}

void VListModel::set样式(int style)
{
    style_ = style;
    markChanged();
    layOut();
}

void VListModel::set多个选取(bool on)
{
    multiSelect_ = on;
    markChanged();
}

void VListModel::set可否交换位置(bool on)
{
    canReorder_ = on;
    markChanged();
}

void VListModel::setBorderStyle(int style)
{
    borderStyle_ = style;
    markChanged();
    layOut();
}

void VListModel::set列表头(const QString& header)
{
    header_ = header;
    markChanged();
    parseHeader();
}

// --- scroll bar -----------------------------------------------------------

void VListModel::set滚动条值(int value)
{
    // Values out of range are ignored here, whereas scrollBarMoved() moves them to the nearest
    // end.
    if (!bar_.visible || value < 0 || value > bar_.max)
        return;
    scrollBarMoved(value);
}

void VListModel::scrollBarMoved(int value)
{
    value = std::clamp(value, 0, bar_.max);
    // An unchanged value ends here, so a bar that reports back what it was just given starts no
    // new round of callbacks.
    if (value == bar_.value)
        return;
    bar_.value = value;
    emitScrollBar();
    emitRepaint();
}

void VListModel::scrollTo(int value)
{
    value = std::clamp(value, 0, bar_.max);
    if (value != bar_.value) {
        bar_.value = value;
        emitScrollBar();
    }
    // Repaints even when the position stays the same, because the arrow keys change the current
    // item before they call this.
    emitRepaint();
}

void VListModel::刷新()
{
    const int n = ListCount();
    bool show = false;
    if (!isGrid()) {
        if (rowsShown() < n) {
            // Ten rows give a maximum of 8, two rows give 1. layOut() sets its own maximum, 9 for
            // the same ten rows, so the one that ran last decides.
            bar_.max = n >= 3 ? n - 2 : n - 1;
            show = true;
        }
    } else {
        // Whether a bar is needed is judged with the full width; its range is then counted with 20
        // pixels less, which the bar takes. Ten items in 3 such columns give 3 + 1 + 1 = 5.
        const int c1 = std::max(1, width_ / kCellWidth);
        if (n > gridRowsShown() * c1) {
            const int c2 = std::max(1, (width_ - 20) / kCellWidth);
            bar_.max = n / c2 + 1 + (n % c2 != 0 ? 1 : 0);
            show = true;
        }
    }
    bar_.visible = show;
    // A hidden bar must not keep items scrolled out of reach.
    if (!show)
        bar_.value = 0;
    bar_.value = std::clamp(bar_.value, 0, std::max(0, bar_.max));
    // Only the bar is reported; a caller that also needs the rows redrawn has to ask for it, as
    // Remove() does by calling 显示() next.
    emitScrollBar();
}

// --- geometry -------------------------------------------------------------

void VListModel::setSurfaceSize(int width, int height)
{
    width_ = width;
    height_ = height;
    layOut();
}

int VListModel::rowHeight() const
{
    switch (style_) {
    case 1: return 19;
    case 3: return 18;
    default: return 38;
    }
}

int VListModel::rowsShown() const
{
    // Four pixels of the height are margin: a height of 100 with 19-pixel rows gives 96 / 19, so 5
    // whole rows. The lower limit covers a height below 4.
    return std::max(0, floorDiv(float(height_ - 4), float(rowHeight())));
}

int VListModel::gridColumns() const
{
    // The result depends on whether the bar is visible, so code that is still deciding that must
    // work from width_ instead, as layOut() does.
    const int w = bar_.visible ? width_ - 20 : width_;
    return std::max(0, floorDiv(float(w), float(kCellWidth)));
}

int VListModel::gridRowsShown() const
{
    const int h = height_ - 4;
    if (h < 0)
        return 0;
    // A cut-off last row counts as shown when more than 40 of its pixels are visible.
    return h / kCellHeight + (h % kCellHeight > 40 ? 1 : 0);
}

int VListModel::highlightRight() const
{
    // At width 200 with bar and border this gives 177 + 4 - 3 = 178; without either it gives 194 +
    // 4 = 198.
    const int edge = bar_.visible ? width_ - 23 : width_ - 6;
    return edge + 4 - (borderStyle_ == 1 ? 3 : 0);
}

void VListModel::layOut()
{
    const int n = ListCount();
    if (!isGrid()) {
        const int r = rowsShown();
        // A maximum of n - 1 lets the last row be scrolled up to the top: ten rows give 9.
        bar_.max = n > 1 ? n - 1 : n;
        // When not even one row fits, the previous page size stays, so it does not become 0.
        if (r >= 1)
            bar_.largeChange = r;
        bar_.visible = r < n;
    } else {
        // The bar's value is the top icon row shown; it is needed when the
        // items do not all fit the cells shown without it.
        const int r0 = gridRowsShown();
        const int fitColumns = std::max(0, width_ / kCellWidth);
        const bool fits = n <= r0 * fitColumns;
        const int c = std::max(1, (width_ - 20) / kCellWidth);
        // Rounds up so that a partly filled row counts: 10 items in 3 columns give 12 / 3 = 4
        // rows. With 2 rows shown the maximum is 4 - 2 = 2.
        const int rowsNeeded = (n + c - 1) / c;
        bar_.max = std::max(1, rowsNeeded - r0);
        if (r0 >= 1)
            bar_.largeChange = r0;
        bar_.visible = !fits;
    }
    if (!bar_.visible)
        bar_.value = 0;
    // Fewer items or a larger surface can lower the maximum below the old position, so the value
    // is pulled back before the callbacks read it.
    bar_.value = std::clamp(bar_.value, 0, std::max(0, bar_.max));
    emitScrollBar();
    emitRepaint();
}

VListModel::Hit VListModel::hitTest(float x, float y) const
{
    Hit hit;
    if (!isGrid()) {
        const int h = rowHeight();
        // Rows start two pixels down. With 19-pixel rows and the bar at 5, y 40 gives 38 / 19 =
        // position 2, which is item 7.
        hit.position = floorDiv(y - 2, float(h));
        hit.item = bar_.value + hit.position;
        hit.onItem = y - 2 <= float(rowsShown() * h) && hit.item <= ListCount() - 1
                     && hit.item >= 0;
    } else {
        const int c = gridColumns();
        hit.position = floorDiv(x, float(kCellWidth)) + floorDiv(y, float(kCellHeight)) * c;
        hit.item = bar_.value * c + hit.position;
        // The limit on x matters: a point right of the last column would otherwise count as the
        // first cell of the next row.
        hit.onItem = x <= float(kCellWidth * c - 2) && y <= float(kCellHeight * gridRowsShown() - 2)
                     && hit.item <= ListCount() - 1 && hit.item >= 0 && x >= 0;
    }
    return hit;
}

int VListModel::rowNumberAt(float x, float y) const
{
    // Less strict than onItem: a row cut off at the lower edge still gives its number here, while
    // hitTest() does not count it as hit. -1 means no item at that point.
    const Hit hit = hitTest(x, y);
    return hit.item > ListCount() - 1 || hit.item < 0 ? -1 : hit.item;
}

int VListModel::firstShown() const
{
    return isGrid() ? bar_.value * gridColumns() : bar_.value;
}

bool VListModel::isShown(int index) const
{
    // In the grid a row counted by gridRowsShown() may be partly cut off; in the row layouts only
    // whole rows count.
    if (isGrid()) {
        const int c = gridColumns();
        return index >= bar_.value * c && index < (bar_.value + gridRowsShown()) * c;
    }
    return index >= bar_.value && index < bar_.value + rowsShown();
}

// --- hover and press ------------------------------------------------------

void VListModel::highlightItem(VListHover state, int position)
{
    // The position counts from the first shown item, so the scroll offset is added to get the
    // index that is stored.
    const int item = (isGrid() ? bar_.value * gridColumns() : bar_.value) + position;
    if (state == VListHover::None) {
        // With no item under the pointer the tooltip gives the number of items. It is set before
        // the repaint callback because the widget reads it there.
        toolTip_ = QString::number(ListCount()) + QStringLiteral(" 个对象");
        hoverIndex_ = -1;
    } else {
        toolTip_.clear();
        hoverIndex_ = item;
    }
    hoverState_ = state;
    emitRepaint();
}

// --- mouse ----------------------------------------------------------------

void VListModel::mousePress(int button, int shift, float x, float y)
{
    if (!enabled_)
        return;
    // The top three pixels belong to no item. The press clears the highlight and returns before
    // the mouseDown callback.
    if (y < 3) {
        pressedIndex_ = -1;
        highlightItem(VListHover::None, 0);
        return;
    }
    const Hit hit = hitTest(x, y);
    if (!hit.onItem) {
        highlightItem(VListHover::None, 0);
        pressedIndex_ = -1;
    } else {
        const int k = hit.item;
        pressedIndex_ = k;
        // The comparison is exact, so Ctrl together with another modifier does not toggle. Setting
        // pressedIndex_ back to -1 keeps the release from making this item current.
        if (shift == 2 && multiSelect_) {
            items_[k].Selected = !items_[k].Selected;
            emitRepaint();
            pressedIndex_ = -1;
        } else if (shift == 1 && multiSelect_) {
            // The range runs from the current item in either direction: current 5 and a press on 2
            // select 2 to 5 and deselect the rest. With no current item, -1 makes it run from the
            // first item.
            const int lo = std::min(listIndex_, k);
            const int hi = std::max(listIndex_, k);
            for (int i = 0; i < ListCount(); ++i)
                items_[i].Selected = i >= lo && i <= hi;
            emitRepaint();
            pressedIndex_ = -1;
        }
        highlightItem(VListHover::Pressed, hit.position);
    }
    if (events.mouseDown)
        events.mouseDown(button, shift, x, y, rowNumberAt(x, y));
}

int VListModel::scrollStepNear(float y) const
{
    // Edge bands in which dragging scrolls by one row: (bottom, top).
    int d = 5, u = 3;
    if (style_ == 0) {
        d = 6;
        u = 3;
    } else if (style_ == 1 || style_ == 3) {
        d = 8;
        u = 4;
    }
    // Only a visible bar scrolls: a hidden one would carry items out of reach.
    if (!bar_.visible)
        return 0;
    // Returns 1 for down and -1 for up. In style 1 at height 200, y 192 and beyond scrolls down
    // and y below 4 scrolls up, unless the bar is already at that end.
    if (bar_.value < bar_.max && y >= float(height_ - d))
        return 1;
    if (y < float(u) && bar_.value > 0)
        return -1;
    return 0;
}

void VListModel::mouseMove(int buttons, int shift, float x, float y)
{
    if (!enabled_)
        return;
    // During a drag, moves can arrive from outside the surface; they change neither highlight nor
    // scroll position.
    if (x < 0 || y < 0 || x > float(width_) || y > float(height_))
        return;
    pointerOver_ = true;

    // Dragging works only from the item that is already current, so an item has to be picked by
    // one click before a second press can move it.
    dragCursor_ = pressedIndex_ == listIndex_ && buttons == 1 && listIndex_ >= 0 && canReorder_;
    if (dragCursor_) {
        if (const int step = scrollStepNear(y); step != 0) {
            // A move that scrolls ends here: the highlight stays as it was and no mouseMove
            // callback follows.
            scrollTo(bar_.value + step);
            return;
        }
    }
    // In the row layouts the 35 pixels at the right edge count as no item while the bar is
    // visible, so approaching the bar removes the highlight.
    if (y < 3 || (!isGrid() && x > float(width_ - 35) && bar_.visible)) {
        highlightItem(VListHover::None, 0);
        return;
    }
    const Hit hit = hitTest(x, y);
    if (hit.onItem)
        highlightItem(buttons != 0 ? VListHover::Pressed : VListHover::Hover, hit.position);
    else
        highlightItem(VListHover::None, 0);
    if (events.mouseMove)
        events.mouseMove(buttons, shift, x, y, rowNumberAt(x, y));
}

void VListModel::mouseRelease(int button, int shift, float x, float y)
{
    if (!enabled_)
        return;
    // Set before any return below, so surfaceClick() raises the click unless a branch here does so
    // and clears the flag.
    clickPending_ = true;
    dragCursor_ = false;
    if (y < 3) {
        // -1 means that the press hit no item or was a Ctrl or Shift selection; releasing off the
        // items then drops the current item and the whole selection.
        if (pressedIndex_ == -1) {
            listIndex_ = -1;
            clearSelection();
            emitRepaint();
        }
        return;
    }
    const Hit hit = hitTest(x, y);
    if (!hit.onItem) {
        if (pressedIndex_ == -1) {
            listIndex_ = -1;
            clearSelection();
        }
        if (style_ == 1 || style_ == 3) {
            // These styles raise the click for an empty spot themselves, so the flag is cleared to
            // keep surfaceClick() from raising a second one.
            clickPending_ = false;
            if (events.click)
                events.click();
        }
        emitRepaint();
    } else if (hit.item == pressedIndex_) {
        // The new current item and the flag are set before the callback, because a click handler
        // is likely to ask for the current index.
        listIndex_ = hit.item;
        emitRepaint();
        clickPending_ = false;
        if (events.click)
            events.click();
    } else if (listIndex_ == pressedIndex_ && listIndex_ >= 0 && canReorder_) {
        // The current item was pressed and let go over another one, which makes it a reorder. The
        // current index follows the moved item before itemMoved is raised.
        const int from = pressedIndex_;
        const int to = hit.item;
        MoveItem(from, to);
        listIndex_ = to;
        if (events.itemMoved)
            events.itemMoved(from, to);
        emitRepaint();
    }
    if (events.mouseUp)
        events.mouseUp(button, shift, x, y, rowNumberAt(x, y));
}

void VListModel::surfaceClick()
{
    // Runs after mouseRelease() and raises the click that the release left pending; clearing the
    // flag first limits it to one for each release.
    if (!enabled_ || !clickPending_)
        return;
    clickPending_ = false;
    if (events.click)
        events.click();
}

void VListModel::surfaceDoubleClick()
{
    if (events.doubleClick)
        events.doubleClick();
}

void VListModel::pointerLeft()
{
    // Several widget events can report the same leave. Only the first one after a move over the
    // list counts, so mouseOut is raised once for each visit.
    if (!pointerOver_)
        return;
    pointerOver_ = false;
    if (enabled_)
        highlightItem(VListHover::None, 0);
    if (events.mouseOut)
        events.mouseOut();
}

// --- keyboard -------------------------------------------------------------

void VListModel::keyDown(int keyCode, int shift)
{
    // All values are taken before the index moves: b is the first row below the view and e the
    // first item below it. With v 5 and 4 rows shown, b is 9.
    const int v = bar_.value;
    const int m = bar_.max;
    const int c = std::max(1, gridColumns());
    const int r = isGrid() ? gridRowsShown() : rowsShown();
    const int b = v + r;
    const int e = c * b;

    if (keyCode == kKeyUp && listIndex_ > 0) {
        // Only the item being left loses its selection mark; other marked items keep theirs.
        items_[listIndex_].Selected = false;
        const int n = --listIndex_;
        if (!bar_.visible || v <= 0)
            emitRepaint();
        else if (!isGrid()) {
            // Reaching the top shown row scrolls one further, so the row above stays in sight:
            // with v 5, moving to 5 scrolls to 4. An item outside the view is brought to the top.
            if (n >= v && n <= b)
                n == v ? scrollTo(v - 1) : emitRepaint();
            else
                scrollTo(n);
        } else {
            if (n > e || n < v * c)
                scrollTo(n / c);
            else if (n != e - 1)
                emitRepaint();
            else
                scrollTo(v + 1);
        }
        if (events.click)
            events.click();
    } else if (keyCode == kKeyDown && listIndex_ >= 0 && listIndex_ < ListCount() - 1) {
        items_[listIndex_].Selected = false;
        const int n = ++listIndex_;
        // At the end of the range or without a bar nothing can scroll, so only the new current
        // item is drawn.
        if (v >= m || !bar_.visible)
            emitRepaint();
        else if (!isGrid()) {
            // With v 0 and 5 rows shown, moving to row 4, the last whole one, already scrolls to
            // 1, so the next row comes into view before it is reached.
            if (n >= v && n <= b)
                (n == b || n == b - 1) ? scrollTo(v + 1) : emitRepaint();
            else
                scrollTo(n);
        } else {
            // An item far outside the view is brought up by its row, n / c. Item e is the first
            // below the view: with 4 columns and 3 rows from the top, item 12 scrolls down by one
            // row.
            if (n > e || n < v * c)
                scrollTo(n / c);
            else if (n != e)
                emitRepaint();
            else
                scrollTo(v + 1);
        }
        if (events.click)
            events.click();
    }
    // The callback comes after the move and its click, so a handler already sees the new current
    // item.
    if (enabled_ && events.keyDown)
        events.keyDown(keyCode, shift);
}

void VListModel::keyPress(int keyAscii)
{
    if (enabled_ && events.keyPress)
        events.keyPress(keyAscii);
}

void VListModel::keyUp(int keyCode, int shift)
{
    if (enabled_ && events.keyUp)
        events.keyUp(keyCode, shift);
}
