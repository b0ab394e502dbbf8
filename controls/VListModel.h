#pragma once
// State and rules of the one-line and icon list (VList): items, current item,
// multiple selection, hover and press, drag-to-reorder, arrow keys, the
// layout geometry of each style and the range of its scroll bar. The widget
// (VList) paints this state and turns Qt input into the calls below, so tests
// can drive every rule without a window.
#include "controls/VListColumns.h"

#include <QString>
#include <QVector>
#include <cstdint>
#include <functional>

struct VListItem {
    std::int32_t 图标 = -1;    // icon cell; in style 3 the text colour; -1 none
    QString Text;
    bool Selected = false;
    std::int32_t ItemData = 0;
};

// The list's own vertical scroll bar, as far as the rules see it.
struct VListScrollBar {
    int value = 0;
    int max = 0;
    int largeChange = 1;
    bool visible = false;
};

// Events the list raises. Unset callbacks are skipped.
struct VListEvents {
    std::function<void()> repaint;          // the whole list must be painted again
    std::function<void()> scrollBarChanged; // range, value or visibility of the bar changed
    std::function<void()> settingsChanged;  // a saved setting changed
    std::function<void()> click;
    std::function<void()> doubleClick;
    std::function<void()> mouseOut;
    std::function<void(int keyCode, int shift)> keyDown;
    std::function<void(int keyAscii)> keyPress;
    std::function<void(int keyCode, int shift)> keyUp;
    std::function<void(int button, int shift, float x, float y, int row)> mouseDown;
    std::function<void(int button, int shift, float x, float y, int row)> mouseMove;
    std::function<void(int button, int shift, float x, float y, int row)> mouseUp;
    std::function<void(int from, int to)> itemMoved;
};

enum class VListHover { None = 0, Hover = 1, Pressed = 2 };

class VListModel {
public:
    static constexpr int kMaxItems = 32767; // the scroll bar's range is 16-bit
    static constexpr int kCellWidth = 75;
    static constexpr int kCellHeight = 55;

    VListEvents events;

    // --- items --------------------------------------------------------
    bool AddItem(const QString& 内容, std::int32_t 图标, std::int32_t 附加 = 0);
    void Remove(int index);
    void Clear();
    void MoveItem(int from, int to);
    int ListCount() const { return int(items_.size()); }
    int NewIndex() const { return ListCount() - 1; }
    const VListItem& item(int index) const { return items_[index]; }
    bool validIndex(int index) const { return index >= 0 && index < ListCount(); }

    QString List(int index) const;
    void setList(int index, const QString& text);
    std::int32_t ItemData(int index) const;
    void setItemData(int index, std::int32_t value);
    std::int32_t Get图标(int index) const;
    void Set图标(int index, std::int32_t icon);
    bool Sel选择(int index) const;
    void setSel选择(int index, bool value);
    int Sel数量() const;

    int ListIndex() const { return listIndex_; }
    void setListIndex(int value);
    int pressedIndex() const { return pressedIndex_; }
    int hoverIndex() const { return hoverIndex_; }
    VListHover hoverState() const { return hoverState_; }
    const QString& toolTip() const { return toolTip_; }
    bool dragCursor() const { return dragCursor_; }

    // --- properties ---------------------------------------------------
    bool Enabled() const { return enabled_; }
    void setEnabled(bool on);
    int 样式() const { return style_; }
    void set样式(int style);
    bool 多个选取() const { return multiSelect_; }
    void set多个选取(bool on);
    bool 可否交换位置() const { return canReorder_; }
    void set可否交换位置(bool on);
    int BorderStyle() const { return borderStyle_; }
    void setBorderStyle(int style);
    const QString& 列表头() const { return header_; }
    void set列表头(const QString& header);
    // Stores the header text as reading the saved settings does, before it
    // is parsed at the end of the reading.
    void storeHeaderUnparsed(const QString& header) { header_ = header; }
    void parseHeader() { columns_ = VListColumns::parse(header_); }
    const VListColumns& columns() const { return columns_; }

    // --- scroll bar -------------------------------------------------------
    const VListScrollBar& scrollBar() const { return bar_; }
    int 滚动条值() const { return bar_.value; }
    void set滚动条值(int value);
    // The user moved the bar: takes a value within the range and repaints.
    void scrollBarMoved(int value);
    void 刷新();

    // --- geometry ---------------------------------------------------------
    // Size of the drawing surface in pixels (the whole control, border
    // included): every size change lays the list out again.
    void setSurfaceSize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    void layOut();
    bool isGrid() const { return style_ == 0; }
    int rowHeight() const; // 19, 18 or 38 in the row layouts
    int rowsShown() const; // R: whole rows that fit (row layouts)
    int gridColumns() const; // C (style 0)
    int gridRowsShown() const; // R0 (style 0)
    int highlightRight() const; // Rt: right edge of a row's box
    struct Hit {
        int position = 0; // row or cell position under the point
        int item = -1;    // item at that position (may lie past the list)
        bool onItem = false;
    };
    Hit hitTest(float x, float y) const;
    // The item named in mouse events: -1 when past the last item.
    int rowNumberAt(float x, float y) const;
    // The first item drawn.
    int firstShown() const;
    bool isShown(int index) const;

    // --- input ------------------------------------------------------------
    // Shift: 1 Shift, 2 Ctrl, 4 Alt. Button: 1 left, 2 right, 4 middle.
    void mousePress(int button, int shift, float x, float y);
    void mouseMove(int buttons, int shift, float x, float y);
    void mouseRelease(int button, int shift, float x, float y);
    void surfaceClick();
    void surfaceDoubleClick();
    // The pointer left the list (or the list was hidden): the hover ends and
    // MouseOut is raised, once after each move over the list.
    void pointerLeft();
    bool pointerOver() const { return pointerOver_; }
    void keyDown(int keyCode, int shift);
    void keyPress(int keyAscii);
    void keyUp(int keyCode, int shift);

    void 显示() { emitRepaint(); }

private:
    void emitRepaint() const;
    void emitScrollBar() const;
    void markChanged() const;
    void highlightItem(VListHover state, int position);
    void clearSelection();
    // Sets the bar's value within its range; repaints either way.
    void scrollTo(int value);
    int scrollStepNear(float y) const;

    QVector<VListItem> items_;
    int listIndex_ = -1;
    int pressedIndex_ = -1;
    int hoverIndex_ = -1;
    VListHover hoverState_ = VListHover::None;
    bool clickPending_ = false;
    bool dragCursor_ = false;
    bool pointerOver_ = false; // moved over since it last left
    QString toolTip_;

    bool enabled_ = true;
    int style_ = 0;
    bool multiSelect_ = false;
    bool canReorder_ = false;
    int borderStyle_ = 1;
    QString header_;
    VListColumns columns_;

    VListScrollBar bar_;
    int width_ = 0;
    int height_ = 0;
};
