/*
 * Holds the rows, columns, selection and scroll state of a list control and turns pointer input
 * into selection, check marks, sorting and column widths. Relayout derives the visible row window
 * and both scroll ranges from the view size, the row count and the column widths, and the painting
 * and hit testing rely on its results. Pointer input works as a sequence: a move records the
 * hovered column, a press starts a divider drag or sorts that hovered column, and a release ends
 * the drag or toggles a check mark. Results leave through the virtual hooks for painting, scroll
 * bars and events.
 */
#include "controls/ListViewModel.h"

#include "controls/ControlSettings.h"
#include "core/MessageBoxes.h"
#include "core/SortIndex.h"
#include "core/AmountText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Rounds towards minus infinity, where plain int division would round towards zero. A view height
// of 10 with 18 pixel rows gives FloorDiv(-8, 18) = -1, not 0, so a view too small for its header
// never counts as having room for a row.
int FloorDiv(int a, int b) { return int(std::floor(double(a) / double(b))); }

// Keeps empty parts so that positions still match columns: "a\r\rb" gives "a", "" and "b". A
// trailing CR adds an empty last part, and an empty text gives one empty part, so the result is
// never empty.
std::vector<std::string> SplitAtCr(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t cr = text.find('\r', start);
        parts.push_back(text.substr(start, cr == std::string::npos ? std::string::npos : cr - start));
        if (cr == std::string::npos) return parts;
        start = cr + 1;
    }
}


}  // namespace

ListViewModel::ListViewModel() { ResetColumns(); }

// Anything other than an explicit Yes counts as a refusal. It is virtual, so tests can answer
// without a message box.
bool ListViewModel::ConfirmYesNo(const std::string& text)
{
    MessageRequest request;
    request.text = text;
    request.buttons = MessageButtons::YesNo;
    request.defaultButton = 2;
    return ShowMessage(request) == MessageAnswer::Yes;
}

void ListViewModel::ResetColumns()
{
    // columns_ is never left empty: one placeholder stays at index 0 while columnCount_ is 0.
    // ColumnExists therefore refuses index 0 in this state, but RecordExists, which checks the
    // vector, still accepts it.
    columns_.assign(1, ListColumn{});
    columns_[0].宽度 = 100;
    columnCount_ = 0;
}

// --- rows -----------------------------------------------------------------

void ListViewModel::SplitInto(ListRow& row, const std::string& text, bool clearMissing) const
{
    const std::vector<std::string> parts = SplitAtCr(text);
    // Cells are sized by columns_, placeholder included, so a row always has a cell for each
    // column that the painter or a sort indexes. Surplus parts of the text are dropped.
    row.cells.resize(columns_.size());
    const std::size_t n = std::min(parts.size(), columns_.size());
    for (std::size_t k = 0; k < n; ++k) row.cells[k] = parts[k];
    // A new row blanks the cells it got no text for, while an edit keeps them. With three columns
    // and the text "x\ry", an edit rewrites cells 0 and 1 and leaves cell 2 alone.
    if (clearMissing)
        for (std::size_t k = n; k < columns_.size(); ++k) row.cells[k].clear();
}

void ListViewModel::A_增加列表(const std::string& 内容列表, std::int32_t 图标, bool 是否选择, ColorRef 文字色,
                              ColorRef 文底色, std::int32_t key)
{
    // Only a wholly empty text is refused; a single CR still adds a row of blank cells.
    if (内容列表.empty()) return;
    ListRow row;
    SplitInto(row, 内容列表, true);
    row.图标 = 图标;
    row.是否选择 = 是否选择 ? 255 : 0;
    row.文字色 = 文字色;
    row.文底色 = 文底色;
    row.Key = key;
    rows_.push_back(std::move(row));
    // The new row can change the vertical range, and with scrollToLast_ set this call also scrolls
    // to it.
    Relayout();
}

void ListViewModel::L_列表修改(int Id, const std::string& 内容列表, std::int32_t 图标, bool 是否选择,
                              ColorRef 文字色, ColorRef 文底色)
{
    if (!RowExists(Id)) return;
    ListRow& row = rows_[std::size_t(Id)];
    SplitInto(row, 内容列表, false);
    // -1 and kNoColour mean "keep the old value" here, so this method cannot reset an icon or a
    // colour to none. The check mark has no such value and is overwritten on each call, so leaving
    // the argument out unchecks the row.
    if (图标 != -1) row.图标 = 图标;
    if (文字色 != kNoColour) row.文字色 = 文字色;
    if (文底色 != kNoColour) row.文底色 = 文底色;
    row.是否选择 = 是否选择 ? 255 : 0;
    RequestPaint();
}

void ListViewModel::D_删除列表(int Id)
{
    if (!RowExists(Id)) return;
    rows_.erase(rows_.begin() + Id);
    if (selected_ == Id) selected_ = -1;
    Relayout();
}

void ListViewModel::C_清除列表()
{
    rows_.clear();
    selected_ = -1;
    Relayout();
}

void ListViewModel::J_交换列表(int Id1, int Id2)
{
    if (Id1 == Id2 || !RowExists(Id1) || !RowExists(Id2)) return;
    std::swap(rows_[std::size_t(Id1)], rows_[std::size_t(Id2)]);
    // The row count and the widths stay the same, so a repaint is enough and no layout pass is
    // needed.
    RequestPaint();
}

bool ListViewModel::X_选择(int Id) const { return RowExists(Id) && rows_[std::size_t(Id)].是否选择 != 0; }
// This setter and the other single-value row setters down to SetKey store the value without asking
// for a repaint. A caller can change many rows and then call 显示() once.
void ListViewModel::SetX_选择(int Id, bool on)
{
    if (RowExists(Id)) rows_[std::size_t(Id)].是否选择 = on ? 255 : 0;
}

std::int32_t ListViewModel::T_图标(int Id) const { return RowExists(Id) ? rows_[std::size_t(Id)].图标 : 0; }
void ListViewModel::SetT_图标(int Id, std::int32_t icon)
{
    // Values outside the signed 16-bit range are ignored, not clamped, and the old icon stays.
    if (RowExists(Id) && icon >= -32768 && icon <= 32767) rows_[std::size_t(Id)].图标 = icon;
}

ColorRef ListViewModel::Z_字色(int Id) const { return RowExists(Id) ? rows_[std::size_t(Id)].文字色 : 0; }
void ListViewModel::SetZ_字色(int Id, ColorRef c)
{
    if (RowExists(Id)) rows_[std::size_t(Id)].文字色 = c;
}

ColorRef ListViewModel::Z_底色(int Id) const { return RowExists(Id) ? rows_[std::size_t(Id)].文底色 : 0; }
void ListViewModel::SetZ_底色(int Id, ColorRef c)
{
    if (RowExists(Id)) rows_[std::size_t(Id)].文底色 = c;
}

std::string ListViewModel::L_列表(int Id, int Lid) const
{
    if (!RowExists(Id) || !ColumnExists(Lid)) return {};
    // ColumnExists is enough of a check for the cell index, because SplitInto gave the row at
    // least columnCount_ cells and changes to the number of columns clear the rows.
    return rows_[std::size_t(Id)].cells[std::size_t(Lid)];
}

void ListViewModel::SetL_列表(int Id, int Lid, const std::string& text)
{
    if (RowExists(Id) && ColumnExists(Lid)) rows_[std::size_t(Id)].cells[std::size_t(Lid)] = text;
}

std::int32_t ListViewModel::Key(int Id) const { return RowExists(Id) ? rows_[std::size_t(Id)].Key : -1; }
void ListViewModel::SetKey(int Id, std::int32_t key)
{
    if (RowExists(Id)) rows_[std::size_t(Id)].Key = key;
}

// Returns the first row whose cell equals k exactly, case included. No match and an unknown column
// both give -1.
int ListViewModel::F_查找(int Id, const std::string& k) const
{
    if (!ColumnExists(Id)) return -1;
    for (int r = 0; r < 列表个数(); ++r)
        if (rows_[std::size_t(r)].cells[std::size_t(Id)] == k) return r;
    return -1;
}

int ListViewModel::X_选中个数() const
{
    if (rows_.empty()) return 0;
    int n = 0;
    for (const ListRow& row : rows_) n += row.是否选择 != 0;
    // The selected row counts as chosen even without a check mark, but not twice. With rows 1 and
    // 3 checked, selecting row 2 gives 3 and selecting row 3 gives 2.
    if (RowExists(selected_) && rows_[std::size_t(selected_)].是否选择 == 0) ++n;
    return n;
}

void ListViewModel::SetX_选中(int row)
{
    // A number past the end selects the last row, and on an empty list this becomes -1. Negative
    // numbers pass through and leave no existing row selected.
    if (row >= 列表个数()) row = 列表个数() - 1;
    selected_ = row;
    if (RowExists(row)) {
        // Rows beyond the scroll maximum cannot be placed at the top, so the list goes to its end.
        // With 30 rows and lastOffset_ 9 the maximum is 20: selecting row 25 scrolls to 20, while
        // selecting row 12 from the top makes row 12 the first visible one.
        if (row > vbar_.maximum && vbar_.value != vbar_.maximum) {
            vbar_.value = vbar_.maximum;
            ScrollBarsChanged();
        } else if (row < vbar_.value || row > vbar_.value + lastOffset_) {
            vbar_.value = std::min(row, vbar_.maximum);
            ScrollBarsChanged();
        }
    }
    RequestPaint();
}

void ListViewModel::SetV_滚动条(int value)
{
    // Out-of-range values are refused here, whereas VerticalScrolled clamps them.
    if (value < 0 || value > vbar_.maximum) return;
    if (value == vbar_.value) return;
    vbar_.value = value;
    ScrollBarsChanged();
    RequestPaint();
}

// --- columns ----------------------------------------------------------------

void ListViewModel::IA_增加列表头(const std::string& 名称, int 对齐, int 类型, int 宽度)
{
    ListColumn column;
    column.名称 = 名称;
    column.对齐 = 对齐;
    column.类型 = 类型;
    column.宽度 = 宽度;
    // The first real column overwrites the placeholder, so columns_.size() equals columnCount_
    // from then on.
    if (columnCount_ == 0) columns_[0] = column;
    else columns_.push_back(column);
    ++columnCount_;
    // Existing rows have cells for the old set of columns only, and the painter and the sort index
    // cells by column without checking. Keeping the rows would let them read past the end.
    rows_.clear();
    selected_ = -1;
    SettingsChanged();
    Relayout();
}

void ListViewModel::IX_修改列表头(int Id, const std::string& 名称, int 对齐, int 类型, int 宽度)
{
    if (!RecordExists(Id)) return;
    ListColumn& c = columns_[std::size_t(Id)];
    c.名称 = 名称;
    c.宽度 = 宽度;
    c.对齐 = 对齐;
    c.类型 = 类型;
    SettingsChanged();
    RequestPaint();
}

void ListViewModel::IC_清除列表头()
{
    ResetColumns();
    rows_.clear();
    selected_ = -1;
    // With no current column, the 列表头_ getters return "" or 0 and their setters do nothing until a
    // column is chosen or added.
    currentColumn_ = -1;
    SettingsChanged();
    Relayout();
}

void ListViewModel::ID_删除列表头(int Id)
{
    if (columnCount_ == 0 || !ColumnExists(Id)) return;
    if (columnCount_ == 1) {  // the last column: the list keeps its placeholder
        IC_清除列表头();
        return;
    }
    columns_.erase(columns_.begin() + Id);
    rows_.clear();
    selected_ = -1;
    --columnCount_;
    // At least one column is left at this point, so index 0 is valid.
    currentColumn_ = 0;
    SettingsChanged();
    Relayout();
}

std::string ListViewModel::I_列表头名称(int Id) const { return RecordExists(Id) ? columns_[std::size_t(Id)].名称 : std::string(); }
void ListViewModel::Set_I_列表头名称(int Id, const std::string& name)
{
    if (!RecordExists(Id)) return;
    columns_[std::size_t(Id)].名称 = name;
    SettingsChanged();
    RequestPaint();
}

int ListViewModel::I_列表头对齐方式(int Id) const { return RecordExists(Id) ? columns_[std::size_t(Id)].对齐 : 0; }
void ListViewModel::Set_I_列表头对齐方式(int Id, int align)
{
    if (!RecordExists(Id)) return;
    columns_[std::size_t(Id)].对齐 = align;
    SettingsChanged();
    RequestPaint();
}

int ListViewModel::I_列表头类型(int Id) const { return RecordExists(Id) ? columns_[std::size_t(Id)].类型 : 0; }
void ListViewModel::Set_I_列表头类型(int Id, int type)
{
    if (!RecordExists(Id)) return;
    columns_[std::size_t(Id)].类型 = type;
    SettingsChanged();
    RequestPaint();
}

int ListViewModel::I_列表头宽度(int Id) const { return RecordExists(Id) ? columns_[std::size_t(Id)].宽度 : 0; }
void ListViewModel::Set_I_列表头宽度(int Id, int width)
{
    if (!RecordExists(Id)) return;
    // The same 0 to 500 limit applies when a divider is dragged in PointerMove.
    columns_[std::size_t(Id)].宽度 = std::clamp(width, 0, 500);
    SettingsChanged();
    Relayout();
}

void ListViewModel::Set列表头_增加(const std::string& name)
{
    IA_增加列表头(name, 0, 0, 50);
    // The added column becomes the current one, so the 列表头_b to 列表头_e setters that follow act on
    // it.
    currentColumn_ = columnCount_ - 1;
}

void ListViewModel::Set列表头_a编号(int Id)
{
    if (ColumnExists(Id)) currentColumn_ = Id;
}

std::string ListViewModel::列表头_b名称() const { return ColumnExists(currentColumn_) ? columns_[std::size_t(currentColumn_)].名称 : std::string(); }
void ListViewModel::Set列表头_b名称(const std::string& name)
{
    if (ColumnExists(currentColumn_)) Set_I_列表头名称(currentColumn_, name);
}
int ListViewModel::列表头_c宽度() const { return ColumnExists(currentColumn_) ? columns_[std::size_t(currentColumn_)].宽度 : 0; }
void ListViewModel::Set列表头_c宽度(int width)
{
    if (ColumnExists(currentColumn_)) Set_I_列表头宽度(currentColumn_, width);
}
int ListViewModel::列表头_d对齐() const { return ColumnExists(currentColumn_) ? columns_[std::size_t(currentColumn_)].对齐 : 0; }
void ListViewModel::Set列表头_d对齐(int align)
{
    if (ColumnExists(currentColumn_)) Set_I_列表头对齐方式(currentColumn_, align);
}
int ListViewModel::列表头_e类型() const { return ColumnExists(currentColumn_) ? columns_[std::size_t(currentColumn_)].类型 : 0; }
void ListViewModel::Set列表头_e类型(int type)
{
    if (ColumnExists(currentColumn_)) Set_I_列表头类型(currentColumn_, type);
}

// Works as a command in the form of a property: setting true asks and then deletes, setting false
// does nothing, and the getter always reads false.
void ListViewModel::Set列表头_f删除(bool yes)
{
    if (!yes || !ColumnExists(currentColumn_)) return;
    if (ConfirmYesNo("是否真的要删除当前列表:" + columns_[std::size_t(currentColumn_)].名称)) ID_删除列表头(currentColumn_);
}

void ListViewModel::Set列表头_g全删除(bool yes)
{
    if (yes && ConfirmYesNo("是否真的要将全部删除列表头")) IC_清除列表头();
}

void ListViewModel::Ij_列表头交换(int Id1, int Id2)
{
    if (Id1 == Id2 || !ColumnExists(Id1) || !ColumnExists(Id2)) return;
    std::swap(columns_[std::size_t(Id1)], columns_[std::size_t(Id2)]);
    // The cells move with their columns, so the rows survive a swap, unlike adding or deleting a
    // column. The sort state moves too, as it is part of ListColumn.
    for (ListRow& row : rows_) std::swap(row.cells[std::size_t(Id1)], row.cells[std::size_t(Id2)]);
    SettingsChanged();
    RequestPaint();
}

// --- switches -------------------------------------------------------------

void ListViewModel::Set背景色(ColorRef c) { backColour_ = c; SettingsChanged(); RequestPaint(); }
void ListViewModel::Set框线色(ColorRef c) { borderColour_ = c; SettingsChanged(); RequestPaint(); }
void ListViewModel::Set显示网格(bool on) { showGrid_ = on; SettingsChanged(); RequestPaint(); }
// Icons change the row height between 16 and 18 pixels and take 18 pixels of width, so both scroll
// ranges have to be worked out again.
void ListViewModel::Set显示图标(bool on) { showIcons_ = on; Relayout(); }
void ListViewModel::Set显示选择(bool on) { showChecks_ = on; Relayout(); }

// --- saved settings ---------------------------------------------------------

void ListViewModel::ReadSettings(const ControlSettings& bag)
{
    backColour_ = bag.readInt("背景色", Rgb(255, 255, 255));
    borderColour_ = bag.readInt("框线色", Rgb(59, 151, 211));
    showIcons_ = bag.readBool("显示图标", true);
    showChecks_ = bag.readBool("显示选择", false);
    showGrid_ = bag.readBool("显示网格", true);
    scrollToLast_ = bag.readBool("增加显最后", false);
    const int n = bag.readInt("列表头个数", 0);
    rows_.clear();
    selected_ = -1;
    // A missing, zero or negative count falls back to the placeholder. Otherwise each column is
    // read from keys ending in its index, such as 列表头_名称0 for the first one.
    if (n > 0) {
        columns_.assign(std::size_t(n), ListColumn{});
        for (int i = 0; i < n; ++i) {
            ListColumn& c = columns_[std::size_t(i)];
            const QString suffix = QString::number(i);
            c.名称 = bag.readText("列表头_名称" + suffix, QString()).toStdString();
            c.宽度 = bag.readInt("列表头_宽度" + suffix, 50);
            c.对齐 = bag.readInt("列表头_对齐" + suffix, 0);
            c.类型 = bag.readInt("列表头_类型" + suffix, 0);
        }
        columnCount_ = n;
    } else {
        ResetColumns();
    }
    Relayout();
}

void ListViewModel::WriteSettings(ControlSettings& bag) const
{
    // The last argument repeats the fallback that ReadSettings uses for the same key, so the two
    // lists of defaults must be changed together.
    bag.writeInt("背景色", backColour_, Rgb(255, 255, 255));
    bag.writeInt("框线色", borderColour_, Rgb(59, 151, 211));
    bag.writeBool("显示图标", showIcons_, true);
    bag.writeBool("显示选择", showChecks_, false);
    bag.writeBool("显示网格", showGrid_, true);
    bag.writeBool("增加显最后", scrollToLast_, false);
    bag.writeInt("列表头个数", columnCount_, 0);
    // Counting by columnCount_ keeps the placeholder out of the saved settings.
    for (int i = 0; i < columnCount_; ++i) {
        const ListColumn& c = columns_[std::size_t(i)];
        const QString suffix = QString::number(i);
        bag.write("列表头_名称" + suffix, QString::fromStdString(c.名称));
        bag.write("列表头_宽度" + suffix, qint32(c.宽度));
        bag.write("列表头_对齐" + suffix, qint32(c.对齐));
        bag.write("列表头_类型" + suffix, qint32(c.类型));
    }
}

// --- layout -----------------------------------------------------------------

void ListViewModel::SetViewSize(int width, int height)
{
    width_ = width;
    height_ = height;
    Relayout();
}

void ListViewModel::Relayout()
{
    // ScrollBarsChanged may lead the widget to report values back through VerticalScrolled or
    // HorizontalScrolled. The flag stops those from requesting paints of their own, and one
    // repaint follows at the end.
    relayout_ = true;
    const int h = rowHeight();
    // Distance from the first to the last fully visible row, below an 18 pixel header. A height of
    // 200 with 18 pixel rows gives 182 / 18 = 10 rows, hence 9.
    lastOffset_ = FloorDiv(height_ - 18, h) - 1;
    const int lastRow = std::max(列表个数() - 1, 0);
    vbar_.visible = lastRow > lastOffset_;
    int total = 0;
    for (const ListColumn& c : columns_) total += c.宽度;
    const int wc = std::max(width_, 50);
    const int available = wc - (vbar_.visible ? 16 : 0) - (showChecks_ ? 16 : 0) - (showIcons_ ? 18 : 0);
    if (total > available) {
        hbar_.visible = true;
        // One horizontal step moves three pixels, and ten extra steps leave space after the last
        // column. If the columns total 300 and 266 pixels are available, the maximum is 11 + 10 =
        // 21.
        hbar_.maximum = FloorDiv(total - available, 3) + 10;
        // The horizontal bar covers about one row, which may in turn make the vertical bar
        // necessary.
        --lastOffset_;
        if (lastRow > lastOffset_) vbar_.visible = true;
    } else {
        hbar_.maximum = 0;
        hbar_.visible = false;
    }
    hbar_.value = std::min(hbar_.value, hbar_.maximum);
    // At the maximum, the last row sits at the bottom of the window. With 11 rows and lastOffset_
    // 8 it is 10 - 8 = 2, showing rows 2 to 10.
    vbar_.maximum = std::max(lastRow - lastOffset_, 0);
    vbar_.value = std::min(vbar_.value, vbar_.maximum);
    if (scrollToLast_ && vbar_.value != vbar_.maximum) vbar_.value = vbar_.maximum;
    ScrollBarsChanged();
    relayout_ = false;
    RequestPaint();
}

void ListViewModel::VerticalScrolled(int value)
{
    // A bar that echoes the value the model has just set ends here without a repaint.
    if (value == vbar_.value) return;
    vbar_.value = std::clamp(value, 0, vbar_.maximum);
    if (!relayout_) RequestPaint();
}

void ListViewModel::HorizontalScrolled(int value)
{
    if (value == hbar_.value) return;
    hbar_.value = std::clamp(value, 0, hbar_.maximum);
    if (!relayout_) RequestPaint();
}

// --- hit testing --------------------------------------------------------------

int ListViewModel::DividerX(int column) const
{
    // Must start at the same left edge as ScanHeader, or the reported divider position would
    // differ from where it can be grabbed.
    int x = -3 * hbar_.value + (showChecks_ ? 16 : 0) + (showIcons_ ? 18 : 0);
    for (int c = 0; c <= column && c < int(columns_.size()); ++c) x += columns_[std::size_t(c)].宽度;
    return x;
}

ListViewModel::HeaderHit ListViewModel::ScanHeader(float x) const
{
    int xr = -3 * hbar_.value + (showChecks_ ? 16 : 0) + (showIcons_ ? 18 : 0);
    for (int c = 0; c < columnCount_; ++c) {
        xr += columns_[std::size_t(c)].宽度;
        // A divider can be grabbed within three pixels on either side. With only icons shown and
        // two columns of 50, the first divider is at 68: x from 65 to 71 hits it, and 80 lies in
        // column 1. Dividers are tested from the left, so the left one wins where two ranges
        // overlap.
        if (x >= float(xr - 3) && x <= float(xr + 3)) return {c, true};
        if (x < float(xr)) return {c, false};
    }
    return {};
}

int ListViewModel::RowAt(float y) const
{
    // With 18 pixel rows, y = 60 gives 39 / 18, floored to 2; scrolled to row 5, that is row 7.
    // Positions below the last row give -1.
    const int row = int(std::floor((y - 21.0f) / float(rowHeight()))) + vbar_.value;
    return RowExists(row) ? row : -1;
}

// --- pointer ------------------------------------------------------------------

void ListViewModel::PointerMove(int buttons, int shift, float x, float y)
{
    hoverColumn_ = -1;
    if (!InHeaderBand(y)) {
        const int wv = vbar_.visible ? width_ - 16 : width_;
        const int hh = hbar_.visible ? height_ - 16 : height_;
        // This is a position within the visible window, not a row number: the painter compares it
        // with i - v. It may lie past the last row, in which case no band is drawn.
        int ordinal = -1;
        if (x >= 5 && x <= float(wv - 5) && y <= float(hh - 5))
            ordinal = int(std::floor((y - 21.0f) / float(rowHeight())));
        // Repainting only when the row changes avoids a full paint for each pixel of movement.
        if (ordinal != hoverRow_) {
            hoverRow_ = ordinal;
            RequestPaint();
        }
        SetPointer(ListPointer::Arrow);
        return;
    }
    if (hoverRow_ != -1) {
        hoverRow_ = -1;
        RequestPaint();
    }
    if (buttons == kListLeftButton && dragColumn_ >= 0) {
        const int px = int(std::nearbyint(x));
        const int d = px - dragPos_;
        // Moving the reference point makes d the step since the last move. Without this the whole
        // distance from the press would be added again on each move.
        dragPos_ = px;
        ListColumn& c = columns_[std::size_t(dragColumn_)];
        c.宽度 = std::clamp(c.宽度 + d, 0, 500);
        Relayout();
    } else {
        const HeaderHit hit = ScanHeader(x);
        if (hit.column >= 0 && !hit.onDivider) {
            // On a divider hoverColumn_ stays -1, so pressing there cannot sort.
            hoverColumn_ = hit.column;
            SetPointer(ListPointer::Arrow);
        } else if (hit.onDivider) {
            SetPointer(ListPointer::SizeWE);
        }
        RequestHeaderPaint();
    }
    RaiseMouseMove(buttons, shift, x, y);
}

void ListViewModel::PointerDown(int button, int shift, float x, float y)
{
    if (InHeaderBand(y)) {
        dragColumn_ = -1;
        const HeaderHit hit = ScanHeader(x);
        if (hit.onDivider) {
            dragColumn_ = hit.column;
            dragPos_ = int(std::nearbyint(x));
        } else if (hit.column >= 0 && hit.column == hoverColumn_) {
            表排序();
        }
        RaiseMouseDown(button, shift, x, y);
        return;
    }
    const int row = RowAt(y);
    // PointerUp handles check cells, so the press leaves the selection alone and raises no event.
    if (showChecks_ && InCheckCell(x) && row >= 0) return;
    // RowAt gives -1 below the last row, so a click there clears the selection.
    selected_ = row;
    RequestPaint();
    RaiseMouseDown(button, shift, x, y);
}

void ListViewModel::PointerUp(int button, int shift, float x, float y)
{
    // Reported once at the end of the drag, not for each step. The upper bound covers columns
    // removed while the divider was held.
    if (button == kListLeftButton && dragColumn_ >= 0 && dragColumn_ < int(columns_.size()))
        Raise调整表头宽度(dragColumn_, columns_[std::size_t(dragColumn_)].宽度);
    dragColumn_ = -1;
    SetPointer(ListPointer::Arrow);
    if (y > 19 && showChecks_ && InCheckCell(x)) {
        const int row = RowAt(y);
        if (row >= 0) {
            ListRow& r = rows_[std::size_t(row)];
            r.是否选择 = r.是否选择 != 0 ? 0 : 255;
            RequestPaint();
            Raise选择列后(row, r.是否选择 != 0);
        }
    }
    RaiseMouseUp(button, shift, x, y);
}

// --- sorting ------------------------------------------------------------------

void ListViewModel::表排序()
{
    // hoverColumn_ is -1 unless the pointer was last over a column header, and then nothing is
    // sorted.
    if (rows_.empty() || !ColumnExists(hoverColumn_)) return;
    SortByColumn(hoverColumn_);
}

void ListViewModel::SortByColumn(int column)
{
    SetPointer(ListPointer::Wait);
    const std::size_t col = std::size_t(column);
    std::vector<int> order;
    if (columns_[col].类型 == 1) {
        // By the amount the cell shows, fractions and thousands included.
        std::vector<double> keys;
        keys.reserve(rows_.size());
        for (const ListRow& row : rows_) keys.push_back(GroupedAmountValue(row.cells[col]));
        // order lists old row numbers in their new sequence: {2, 0, 1} puts old row 2 first.
        order = SortIndexDoubles(keys);
    } else {
        std::vector<std::string> keys;
        keys.reserve(rows_.size());
        for (const ListRow& row : rows_) keys.push_back(row.cells[col]);
        order = SortIndexStrings(keys);
    }
    // Only one column carries a sort mark, so returning to a column sorted earlier starts
    // ascending again.
    for (std::size_t c = 0; c < columns_.size(); ++c)
        if (c != col) columns_[c].排序方式 = 0;
    // Repeated sorts of one column alternate between 1 and 2. The descending order is the
    // ascending one reversed, so rows with equal keys are reversed as well.
    if (columns_[col].排序方式 == 1) {
        columns_[col].排序方式 = 2;
        std::reverse(order.begin(), order.end());
    } else {
        columns_[col].排序方式 = 1;
    }
    std::vector<ListRow> sorted;
    sorted.reserve(rows_.size());
    // Each row is moved out of rows_, so order must name every row exactly once.
    for (int i : order) sorted.push_back(std::move(rows_[std::size_t(i)]));
    rows_ = std::move(sorted);
    // Row numbers now stand for other rows, so the old selection would point at the wrong one.
    selected_ = -1;
    Relayout();
    SetPointer(ListPointer::Arrow);
    Raise列表排序(column, columns_[col].排序方式);
}
