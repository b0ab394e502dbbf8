/*
 * Drives the list model without a widget: rows and columns are changed through its methods, and
 * the pointer is played by calls with pixel positions. A subclass overrides the model's hooks to
 * record what it reports and to answer its confirmation question, so no dialog opens. Each test
 * builds its own model, usually giving it a view size and columns before rows, because adding a
 * column empties the list. The checks then compare the model's state with the recorded reports.
 */
#include "controls/ControlSettings.h"
#include "controls/ListViewModel.h"
#include "core/MessageBoxes.h"

#include <gtest/gtest.h>

namespace {

// The model with its hooks recorded.
class Recorded : public ListViewModel {
public:
    int paints = 0, clicks = 0;
    std::vector<std::pair<int, int>> widths, sorts;
    std::vector<std::pair<int, bool>> checks;
    int mouseDowns = 0, mouseMoves = 0, mouseUps = 0;
    // Set this before the call that asks; ConfirmYesNo returns it at once and keeps the question
    // in confirmText.
    bool confirmAnswer = true;
    std::string confirmText;

protected:
    void RequestPaint() override { ++paints; }
    bool ConfirmYesNo(const std::string& text) override { confirmText = text; return confirmAnswer; }
    void Raise调整表头宽度(int c, int w) override { widths.push_back({c, w}); }
    void Raise选择列后(int row, bool on) override { checks.push_back({row, on}); }
    void Raise列表排序(int c, int o) override { sorts.push_back({c, o}); }
    void RaiseMouseDown(int, int, float, float) override { ++mouseDowns; }
    void RaiseMouseMove(int, int, float, float) override { ++mouseMoves; }
    void RaiseMouseUp(int, int, float, float) override { ++mouseUps; }
};

void Columns(ListViewModel& m, int n, int width = 80)
{
    // The names are 列0, 列1 and so on, which later tests rely on. Call this before adding rows,
    // since each added column removes them.
    for (int i = 0; i < n; ++i) m.IA_增加列表头("列" + std::to_string(i), 0, 0, width);
}

std::vector<std::string> Column(const ListViewModel& m, int c)
{
    std::vector<std::string> out;
    for (int r = 0; r < m.列表个数(); ++r) out.push_back(m.L_列表(r, c));
    return out;
}

TEST(ListViewRows, AddingSplitsAtCarriageReturns)
{
    Recorded m;
    Columns(m, 2);
    // An empty text adds no row at all. Otherwise surplus parts are dropped, as "c" is here with
    // two columns, and missing parts become empty cells.
    m.A_增加列表("");
    EXPECT_EQ(m.列表个数(), 0);
    m.A_增加列表("a\rb\rc");
    EXPECT_EQ(m.L_列表(0, 0), "a");
    EXPECT_EQ(m.L_列表(0, 1), "b");
    EXPECT_EQ(m.L_列表(0, 2), "");  // no such column
    Recorded three;
    Columns(three, 3);
    three.A_增加列表("a");
    EXPECT_EQ(three.L_列表(0, 1), "");
    EXPECT_EQ(three.T_图标(0), -1);
    EXPECT_FALSE(three.X_选择(0));
    EXPECT_EQ(three.Z_字色(0), kNoColour);
    EXPECT_EQ(three.Key(0), -1);
}

TEST(ListViewRows, ColumnsChangesRemoveTheRows)
{
    Recorded m;
    Columns(m, 1);
    m.A_增加列表("x");
    m.IA_增加列表头("new", 0, 0);
    EXPECT_EQ(m.列表头个数(), 2);
    EXPECT_EQ(m.列表个数(), 0);
    // With no columns the count is 0, yet column 0 still answers with a placeholder of width 100.
    // The next added column has to replace it, which is why the size of columns() is checked
    // besides the count.
    m.IC_清除列表头();
    EXPECT_EQ(m.列表头个数(), 0);
    EXPECT_EQ(m.I_列表头宽度(0), 100);  // the placeholder
    EXPECT_EQ(m.列表头_a编号(), -1);
    m.IA_增加列表头("only", 0, 0);
    EXPECT_EQ(m.列表头个数(), 1);
    EXPECT_EQ(m.I_列表头名称(0), "only");
    EXPECT_EQ(m.columns().size(), 1u);
}

TEST(ListViewRows, RemoveSwapRewriteKeepEveryField)
{
    Recorded m;
    Columns(m, 1);
    int key = 10;
    // The keys 10, 20, 30 and 40 identify the rows independently of their text. Once C is removed,
    // D moves up to row 2 and brings its key 40.
    for (const char* t : {"A", "B", "C", "D"}) m.A_增加列表(t, 1, false, kNoColour, kNoColour, key), key += 10;
    m.D_删除列表(2);
    EXPECT_EQ(Column(m, 0), (std::vector<std::string>{"A", "B", "D"}));
    EXPECT_EQ(m.Key(2), 40);

    m.SetX_选择(0, true);
    // The whole rows change places: B's key 20 arrives at row 0, and the mark set on A follows it
    // to row 1. Swapping a row with itself must not lose anything.
    m.J_交换列表(0, 1);
    EXPECT_EQ(m.Key(0), 20);
    EXPECT_TRUE(m.X_选择(1));
    m.J_交换列表(1, 1);
    EXPECT_EQ(m.Key(1), 10);

    m.L_列表修改(1, "Z");  // the mark is always rewritten
    EXPECT_FALSE(m.X_选择(1));
    EXPECT_EQ(m.L_列表(1, 0), "Z");
    EXPECT_EQ(m.T_图标(1), 1);  // -1 keeps the icon
}

TEST(ListViewRows, OutOfRangeIsRefused)
{
    Recorded m;
    Columns(m, 2);
    m.A_增加列表("a\rb", 0, false, kNoColour, kNoColour, 5);
    const auto before = m.rows()[0].cells;
    // With one row, 1 is the first index past the end. Two columns need one more, so 1 becomes 2
    // and 99 becomes 100, while -1 stays as it is.
    for (int bad : {-1, 1, 99}) {
        m.SetL_列表(bad, 0, "x");
        m.SetKey(bad, 1);
        m.SetX_选择(bad, true);
        m.SetT_图标(bad, 3);
        m.D_删除列表(bad);
        m.L_列表修改(bad, "q");
        m.J_交换列表(0, bad);
        const int badColumn = bad < 0 ? bad : bad + 1;
        m.Ij_列表头交换(0, badColumn);
        m.ID_删除列表头(badColumn);
        EXPECT_EQ(m.L_列表(bad, 0), "");
        // A bad row reads as icon 0 and colour 0, not as the -1 and kNoColour of a row added with
        // defaults, so these results cannot be used to detect a missing row.
        EXPECT_EQ(m.T_图标(bad), 0);
        EXPECT_EQ(m.Z_底色(bad), 0);
        EXPECT_FALSE(m.X_选择(bad));
    }
    m.SetL_列表(0, 2, "x");
    m.SetL_列表(0, -1, "x");
    // The row is valid here, but the icon number is refused and the old icon 0 stays.
    m.SetT_图标(0, 40000);
    EXPECT_EQ(m.列表个数(), 1);
    EXPECT_EQ(m.rows()[0].cells, before);
    EXPECT_EQ(m.T_图标(0), 0);
    EXPECT_EQ(m.列表头个数(), 2);
    EXPECT_EQ(m.I_列表头名称(5), "");
    EXPECT_EQ(m.F_查找(2, "a"), -1);
    EXPECT_EQ(m.F_查找(-1, "a"), -1);
    m.Set列表头_a编号(7);
    EXPECT_EQ(m.列表头_a编号(), 0);
}

TEST(ListViewRows, SelectionClampsAndCounts)
{
    Recorded m;
    m.SetViewSize(200, 100);
    Columns(m, 1);
    EXPECT_EQ(m.X_选中个数(), 0);
    m.SetX_选中(1000);
    EXPECT_EQ(m.X_选中(), -1);
    for (int i = 0; i < 5; ++i) m.A_增加列表("r" + std::to_string(i));
    m.SetX_选中(1000);
    EXPECT_EQ(m.X_选中(), 4);
    // The selected row has been scrolled into view: 4 has to lie between the first row shown and
    // the last one.
    EXPECT_GE(4, m.V_滚动条());
    EXPECT_LE(4, m.V_滚动条() + m.lastVisibleOffset());
    EXPECT_EQ(m.X_选中个数(), 1);
    // The count joins marked rows and the selected row without counting any twice. Marks on 0, 1
    // and 4 with 4 selected give 3; selecting the unmarked row 2 gives 4.
    for (int i : {0, 1, 4}) m.SetX_选择(i, true);
    EXPECT_EQ(m.X_选中个数(), 3);
    m.SetX_选中(2);
    EXPECT_EQ(m.X_选中个数(), 4);
    // The selection is a row number and does not follow its row: after row 0 goes, 2 means the
    // former row 3. Deleting the selected row itself clears it.
    m.D_删除列表(0);            // a later selection keeps its number
    EXPECT_EQ(m.X_选中(), 2);
    m.D_删除列表(2);
    EXPECT_EQ(m.X_选中(), -1);
}

TEST(ListViewRows, FindIsExactAndFirst)
{
    Recorded m;
    Columns(m, 2);
    m.A_增加列表("x\rAbc");
    m.A_增加列表("y\rAbc");
    EXPECT_EQ(m.F_查找(1, "Abc"), 0);
    EXPECT_EQ(m.F_查找(1, "abc"), -1);
}

TEST(ListViewLayout, RowsScrollRangesAndBars)
{
    Recorded m;
    m.SetViewSize(250, 100);
    EXPECT_EQ(m.lastVisibleOffset(), 3);  // Int(82 / 18) - 1: four rows
    Columns(m, 3, 100);                   // 300 px in 250 with icons: 232 available
    EXPECT_TRUE(m.horizontalBar().visible);
    EXPECT_EQ(m.horizontalBar().maximum, 32);
    EXPECT_EQ(m.lastVisibleOffset(), 2);  // the horizontal bar takes a row

    Recorded plain;
    plain.Set显示图标(false);
    plain.SetViewSize(200, 100);
    EXPECT_EQ(plain.rowHeight(), 16);
    Columns(plain, 1);
    for (int i = 0; i < 30; ++i) plain.A_增加列表("r");
    EXPECT_TRUE(plain.verticalBar().visible);
    // The last of 30 rows is number 29, so at the maximum it stands at the bottom of the view.
    EXPECT_EQ(plain.verticalBar().maximum, 29 - plain.lastVisibleOffset());
    // A scroll position beyond the maximum is refused, not clamped as a selection is, so the
    // position stays 0.
    plain.SetV_滚动条(1000);
    EXPECT_EQ(plain.V_滚动条(), 0);
    plain.SetV_滚动条(3);
    EXPECT_EQ(plain.V_滚动条(), 3);
    plain.Set增加后显示最后(true);
    plain.A_增加列表("last");
    EXPECT_EQ(plain.V_滚动条(), plain.verticalBar().maximum);
}

TEST(ListViewPointer, ChecksToggleOnReleaseWithoutSelecting)
{
    Recorded m;
    m.SetViewSize(300, 200);
    m.Set显示选择(true);
    Columns(m, 2);
    for (int i = 0; i < 5; ++i) m.A_增加列表("r" + std::to_string(i));
    m.SetX_选中(1);
    const float y = 21 + 3 * 18 + 5;  // row 3
    // x = 5 lies in the check cell. The press there neither selects nor raises MouseDown; the mark
    // changes and is reported on release.
    m.PointerDown(1, 0, 5, y);
    EXPECT_EQ(m.mouseDowns, 0);
    EXPECT_EQ(m.X_选中(), 1);
    m.PointerUp(1, 0, 5, y);
    EXPECT_TRUE(m.X_选择(3));
    ASSERT_EQ(m.checks.size(), 1u);
    EXPECT_EQ(m.checks[0], std::make_pair(3, true));
    // A press on the cells selects.
    m.PointerDown(1, 0, 100, y);
    EXPECT_EQ(m.X_选中(), 3);
    EXPECT_EQ(m.mouseDowns, 1);
    // Below the last row: no row.
    m.PointerDown(1, 0, 100, 21 + 9 * 18);
    EXPECT_EQ(m.X_选中(), -1);
}

TEST(ListViewPointer, HeaderClicksSortAscendingDescendingAscending)
{
    Recorded m;
    m.SetViewSize(400, 200);
    Columns(m, 3, 80);
    m.A_增加列表("a\rb\r10", 0, true, 0x0000FF, kNoColour, 1);
    m.A_增加列表("c\rd\r9", 0, false, kNoColour, kNoColour, 2);
    m.A_增加列表("e\rf\rB", 0, false, kNoColour, kNoColour, 3);
    m.A_增加列表("g\rh\ra", 0, false, kNoColour, kNoColour, 4);
    const float x = float(m.DividerX(1) + 20);  // inside column 2
    for (int i = 0; i < 3; ++i) {
        m.PointerMove(0, 0, x, 10);
        EXPECT_EQ(m.hoverColumn(), 2);
        m.PointerDown(1, 0, x, 10);
        m.PointerUp(1, 0, x, 10);
    }
    EXPECT_EQ(m.sorts, (std::vector<std::pair<int, int>>{{2, 1}, {2, 2}, {2, 1}}));
    // Text order: "10" before "9", upper case before lower case.
    EXPECT_EQ(Column(m, 2), (std::vector<std::string>{"10", "9", "B", "a"}));
    // The row with "10" was first at the start too, but the descending pass had put it last, so
    // its key, mark and colour have moved with it.
    EXPECT_EQ(m.Key(0), 1);
    EXPECT_TRUE(m.X_选择(0));
    EXPECT_EQ(m.Z_字色(0), 0x0000FF);
    EXPECT_EQ(m.columns()[2].排序方式, 1);

    // Another column starts at ascending and clears the first one's mark.
    m.Set_I_列表头类型(0, 0);
    const float x0 = float(m.DividerX(0) - 20);
    m.PointerMove(0, 0, x0, 10);
    // There is no release after this press: sorting takes place on the press.
    m.PointerDown(1, 0, x0, 10);
    EXPECT_EQ(m.columns()[2].排序方式, 0);
    EXPECT_EQ(m.columns()[0].排序方式, 1);
    EXPECT_EQ(m.X_选中(), -1);
}

TEST(ListViewPointer, NumberColumnsSortByValue)
{
    Recorded m;
    m.SetViewSize(400, 200);
    m.IA_增加列表头("n", 2, 1, 80);
    // The comma must not end the number, or "2,328.75" would sort as 2. As 2.5 is added before
    // 2.4, comparing whole parts alone would give no reason to reorder them.
    for (const char* t : {"10", "9", "2,328.75", "-3", "x", "2.5", "210.00", "2.4", "-1,000.50"}) m.A_增加列表(t);
    m.PointerMove(0, 0, 40, 10);
    m.PointerDown(1, 0, 40, 10);
    // Amounts as they read, thousands and fractions included; x is 0.
    EXPECT_EQ(Column(m, 0),
              (std::vector<std::string>{"-1,000.50", "-3", "x", "2.4", "2.5", "9", "10", "210.00", "2,328.75"}));
}

TEST(ListViewPointer, DividerDragClampsAndReportsOnce)
{
    Recorded m;
    m.SetViewSize(400, 200);
    Columns(m, 2, 80);
    const float d = float(m.DividerX(0));
    m.PointerMove(0, 0, d, 10);
    m.PointerDown(1, 0, d, 10);
    EXPECT_EQ(m.dragColumn(), 0);
    // 80 - 200 is below zero, so the width stops at 0. The move to the far right then goes past
    // the upper limit and stops at 500. The width is reported on release, once for the whole drag.
    m.PointerMove(1, 0, d - 200, 10);
    EXPECT_EQ(m.I_列表头宽度(0), 0);
    m.PointerMove(1, 0, d - 200, 100);  // over the rows: no change
    m.PointerMove(1, 0, d + 600, 10);
    EXPECT_EQ(m.I_列表头宽度(0), 500);
    m.PointerUp(1, 0, d + 600, 10);
    EXPECT_EQ(m.widths, (std::vector<std::pair<int, int>>{{0, 500}}));
    EXPECT_EQ(m.dragColumn(), -1);
}

TEST(ListViewPointer, HoverRowLeavesWhenThePointerEntersTheHeader)
{
    Recorded m;
    m.SetViewSize(300, 200);
    Columns(m, 1);
    m.A_增加列表("a");
    m.PointerMove(0, 0, 50, 25);
    EXPECT_EQ(m.hoverRow(), 0);
    // Entering a row changes the hover without raising MouseMove; the move into the header raises
    // one.
    EXPECT_EQ(m.mouseMoves, 0);
    m.PointerMove(0, 0, 50, 10);
    EXPECT_EQ(m.hoverRow(), -1);
    EXPECT_EQ(m.mouseMoves, 1);
}

TEST(ListViewColumns, ConfirmedDeletes)
{
    Recorded m;
    Columns(m, 2);
    m.Set列表头_a编号(1);
    m.confirmAnswer = false;
    // Setting this property to true is a command that deletes the current column after the
    // question. Once 列1 is gone, the current column falls back to 0.
    m.Set列表头_f删除(true);
    EXPECT_EQ(m.列表头个数(), 2);
    EXPECT_EQ(m.confirmText, "是否真的要删除当前列表:列1");
    m.confirmAnswer = true;
    m.Set列表头_f删除(true);
    EXPECT_EQ(m.列表头个数(), 1);
    EXPECT_EQ(m.列表头_a编号(), 0);
    m.Set列表头_g全删除(true);
    EXPECT_EQ(m.列表头个数(), 0);
}

TEST(ListViewColumns, WidthsClampAndCurrentColumnMembers)
{
    Recorded m;
    m.Set列表头_增加("甲");
    m.Set列表头_增加("乙");
    EXPECT_EQ(m.列表头_a编号(), 1);
    m.Set列表头_c宽度(900);
    EXPECT_EQ(m.I_列表头宽度(1), 500);
    m.Set_I_列表头宽度(0, -4);
    EXPECT_EQ(m.I_列表头宽度(0), 0);
    m.A_增加列表("1\r2");
    // The current column, 1, changes places with column 0. The cells move with their headers and
    // the row is kept, unlike when a column is added.
    m.Set列表头_交换(0);
    EXPECT_EQ(m.I_列表头名称(0), "乙");
    EXPECT_EQ(m.L_列表(0, 0), "2");
}

TEST(ListViewSettings, OnlyChangedKeysAreWrittenAndReadBack)
{
    Recorded m;
    Columns(m, 2, 70);
    m.Set显示选择(true);
    ControlSettings bag;
    m.WriteSettings(bag);
    // 显示选择 is written because it was changed; 显示图标 is absent, so reading leaves its default true.
    // Each column writes its four keys even where the value is 0.
    EXPECT_EQ(bag.keys(), (QStringList{"显示选择", "列表头个数", "列表头_名称0", "列表头_宽度0", "列表头_对齐0",
                                       "列表头_类型0", "列表头_名称1", "列表头_宽度1", "列表头_对齐1", "列表头_类型1"}));
    Recorded r;
    r.ReadSettings(bag);
    EXPECT_EQ(r.列表头个数(), 2);
    EXPECT_EQ(r.I_列表头名称(1), "列1");
    EXPECT_EQ(r.I_列表头宽度(1), 70);
    EXPECT_TRUE(r.显示选择());
    EXPECT_TRUE(r.显示图标());
}

}  // namespace
