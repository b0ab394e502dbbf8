#pragma once
// State and rules of the record list (ListView): rows of cell texts under
// named columns, check marks, icons, per-row colours and keys, the single
// selection, the scroll ranges of the layout pass, hit testing, pointer
// handling, sorting by a header click and column sizing by dragging a
// divider. The widget (ListView) paints this state (ListViewPainter) and turns
// Qt input into the Pointer* calls; tests drive the model directly.
//
// Row and column numbers outside the list are refused: reads give "", 0,
// False or -1 and writes change nothing.
#include "core/Colours.h"

#include <cstdint>
#include <string>
#include <vector>

class ControlSettings;
class McImageList;

struct ListRow {
    std::vector<std::string> cells;
    std::int32_t 图标 = -1;
    std::uint8_t 是否选择 = 0;   // 0 off, 255 on; any non-zero counts as on
    ColorRef 文字色 = kNoColour;
    ColorRef 文底色 = kNoColour;  // kept with the row, never drawn
    std::int32_t Key = -1;
};

struct ListColumn {
    int 宽度 = 100;
    int 对齐 = 0;      // 0 left, 1 centred, other right
    int 类型 = 0;      // 1 number, other text
    std::string 名称;
    int 排序方式 = 0;  // 0 none, 1 ascending, 2 descending
};

struct ListScrollBar {
    bool visible = false;
    int maximum = 0;
    int value = 0;
};

enum class ListPointer { Arrow, SizeWE, Wait };

// Mouse button codes as the events report them.
inline constexpr int kListLeftButton = 1;

class ListViewModel {
public:
    ListViewModel();
    virtual ~ListViewModel() = default;

    // --- members ------------------------------------------------------------
    void 显示() { RequestPaint(); }
    void A_增加列表(const std::string& 内容列表, std::int32_t 图标 = -1, bool 是否选择 = false,
                    ColorRef 文字色 = kNoColour, ColorRef 文底色 = kNoColour, std::int32_t Key = -1);
    void IA_增加列表头(const std::string& 名称, int 对齐, int 类型, int 宽度 = 50);
    void IX_修改列表头(int Id, const std::string& 名称, int 对齐, int 类型, int 宽度 = 50);
    void IC_清除列表头();
    void C_清除列表();
    std::string I_列表头名称(int Id) const;
    void Set_I_列表头名称(int Id, const std::string& name);
    int I_列表头对齐方式(int Id) const;
    void Set_I_列表头对齐方式(int Id, int align);
    int I_列表头类型(int Id) const;
    void Set_I_列表头类型(int Id, int type);
    int I_列表头宽度(int Id) const;
    void Set_I_列表头宽度(int Id, int width);
    void ID_删除列表头(int Id);
    void D_删除列表(int Id);
    ColorRef 背景色() const { return backColour_; }
    void Set背景色(ColorRef c);
    ColorRef 框线色() const { return borderColour_; }
    void Set框线色(ColorRef c);
    bool 显示图标() const { return showIcons_; }
    void Set显示图标(bool on);
    bool 显示选择() const { return showChecks_; }
    void Set显示选择(bool on);
    McImageList* 图像列表() const { return images_; }
    void Set图像列表(McImageList* list) { images_ = list; }
    std::string 列表头_增加() const { return {}; }
    void Set列表头_增加(const std::string& name);
    int 列表头_a编号() const { return currentColumn_; }
    void Set列表头_a编号(int Id);
    std::string 列表头_b名称() const;
    void Set列表头_b名称(const std::string& name);
    int 列表头_c宽度() const;
    void Set列表头_c宽度(int width);
    int 列表头_d对齐() const;
    void Set列表头_d对齐(int align);
    int 列表头_e类型() const;
    void Set列表头_e类型(int type);
    bool 列表头_f删除() const { return false; }
    void Set列表头_f删除(bool yes);
    bool 列表头_g全删除() const { return false; }
    void Set列表头_g全删除(bool yes);
    int 列表头_交换() const { return -1; }
    void Set列表头_交换(int n) { Ij_列表头交换(n, currentColumn_); }
    int 列表头个数() const { return columnCount_; }
    int 列表个数() const { return int(rows_.size()); }
    bool 显示网格() const { return showGrid_; }
    void Set显示网格(bool on);
    int X_选中() const { return selected_; }
    void SetX_选中(int row);
    void Ij_列表头交换(int Id1, int Id2);
    void J_交换列表(int Id1, int Id2);
    bool X_选择(int Id) const;
    void SetX_选择(int Id, bool on);
    std::int32_t T_图标(int Id) const;
    void SetT_图标(int Id, std::int32_t icon);
    ColorRef Z_字色(int Id) const;
    void SetZ_字色(int Id, ColorRef c);
    ColorRef Z_底色(int Id) const;
    void SetZ_底色(int Id, ColorRef c);
    std::string L_列表(int Id, int Lid) const;
    void SetL_列表(int Id, int Lid, const std::string& text);
    void L_列表修改(int Id, const std::string& 内容列表, std::int32_t 图标 = -1, bool 是否选择 = false,
                    ColorRef 文字色 = kNoColour, ColorRef 文底色 = kNoColour);
    int V_滚动条() const { return vbar_.value; }
    void SetV_滚动条(int value);
    int X_选中个数() const;
    std::int32_t Key(int Id) const;
    void SetKey(int Id, std::int32_t key);
    int F_查找(int Id, const std::string& k) const;
    void 表排序();
    bool 增加后显示最后() const { return scrollToLast_; }
    void Set增加后显示最后(bool on) { scrollToLast_ = on; }

    // --- saved settings -------------------------------------------------------
    void ReadSettings(const ControlSettings& bag);
    void WriteSettings(ControlSettings& bag) const;

    // --- pointer input (pixels of the control) ------------------------------
    void PointerMove(int buttons, int shift, float x, float y);
    void PointerDown(int button, int shift, float x, float y);
    void PointerUp(int button, int shift, float x, float y);

    // --- layout and view state --------------------------------------------
    void SetViewSize(int width, int height);
    void Relayout();
    // A scroll bar moved (by the user or by its own range): repaints unless
    // the layout pass is setting it.
    void VerticalScrolled(int value);
    void HorizontalScrolled(int value);

    int viewWidth() const { return width_; }
    int viewHeight() const { return height_; }
    int rowHeight() const { return showIcons_ ? 18 : 16; }
    int lastVisibleOffset() const { return lastOffset_; }
    const ListScrollBar& verticalBar() const { return vbar_; }
    const ListScrollBar& horizontalBar() const { return hbar_; }
    int hoverRow() const { return hoverRow_; }
    int hoverColumn() const { return hoverColumn_; }
    int dragColumn() const { return dragColumn_; }
    const std::vector<ListRow>& rows() const { return rows_; }
    const std::vector<ListColumn>& columns() const { return columns_; }  // placeholder included
    bool RowExists(int row) const { return row >= 0 && row < 列表个数(); }
    bool ColumnExists(int column) const { return column >= 0 && column < columnCount_; }

    // Header scan: the column whose divider the pointer is on, or the column
    // it lies in; column -1 beyond the last divider.
    struct HeaderHit { int column = -1; bool onDivider = false; };
    HeaderHit ScanHeader(float x) const;
    bool InHeaderBand(float y) const { return y <= 19 && columnCount_ >= 1; }
    int RowAt(float y) const;
    bool InCheckCell(float x) const { return x < 15 - 3 * hbar_.value; }
    int DividerX(int column) const;

protected:
    // Hooks for the widget; tests override them to watch the model.
    virtual void RequestPaint() {}
    virtual void RequestHeaderPaint() {}
    virtual void ScrollBarsChanged() {}
    virtual void SetPointer(ListPointer) {}
    virtual bool ConfirmYesNo(const std::string& text);
    virtual void SettingsChanged() {}
    // Events.
    virtual void RaiseClick() {}
    virtual void RaiseDblClick() {}
    virtual void Raise调整表头宽度(int /*表头ID*/, int /*表头宽*/) {}
    virtual void Raise选择列后(int /*Id*/, bool /*选择*/) {}
    virtual void Raise列表排序(int /*表头ID*/, int /*排序方式*/) {}
    virtual void RaiseMouseDown(int, int, float, float) {}
    virtual void RaiseMouseMove(int, int, float, float) {}
    virtual void RaiseMouseUp(int, int, float, float) {}

private:
    bool RecordExists(int column) const { return column >= 0 && column < int(columns_.size()); }
    void ResetColumns();
    void SplitInto(ListRow& row, const std::string& text, bool clearMissing) const;
    void SortByColumn(int column);

    std::vector<ListRow> rows_;
    std::vector<ListColumn> columns_;
    int columnCount_ = 0;
    int selected_ = -1;
    int currentColumn_ = 0;
    ColorRef backColour_ = Rgb(255, 255, 255);
    ColorRef borderColour_ = Rgb(59, 151, 211);
    bool showIcons_ = true;
    bool showChecks_ = false;
    bool showGrid_ = true;
    bool scrollToLast_ = false;
    McImageList* images_ = nullptr;

    int width_ = 0, height_ = 0;
    int lastOffset_ = 0;
    ListScrollBar vbar_, hbar_;
    int hoverRow_ = -1, hoverColumn_ = -1, dragColumn_ = -1, dragPos_ = 0;
    bool relayout_ = false;
};
