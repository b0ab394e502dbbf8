// Hiding or showing a column from the column header's pop-up menus while a
// cell is being edited, clicked and typed as a user does: the edit is
// committed, the editor closes (it would stand over another column), and
// nothing the old widths drew stays right of the last column.
#include "CategoryWindowFixture.h"

#include "WindowClicks.h"
#include "core/Colours.h"
#include "grid/CellEditor.h"
#include "grid/CellTextBox.h"
#include "grid/ColumnHeaderMouse.h"
#include "grid/GridGeometry.h"
#include "grid/PageEditing.h"
#include "grid/PageView.h"
#include "grid/PictureBox.h"
#include "mainwindow/PageEditingInstall.h"
#include "pages/ColumnMenuActions.h"
#include "pages/PageState.h"

#include <QMenu>
#include <QTest>

namespace {

class ColumnMenuWhileEditing;

struct MenuCase {
    const char* what;
    void (*before)(ColumnMenuWhileEditing&); // before the cell is edited
    void (*act)(ColumnMenuWhileEditing&);
    const char* hidden; // the column hidden afterwards ("" none)
};

class ColumnMenuWhileEditing : public CategoryWindowTest, public ::testing::WithParamInterface<MenuCase> {
public:
    void SetUp() override
    {
        CategoryWindowTest::SetUp();
        HiddenColumnWidths = {};
    }

    PageEditing& Editing() { return *PageEditingOf(*window); }

    // The 摘要 cell of the first entry opened by a click, its text replaced by "甲".
    void EditSummary()
    {
        ClickCell(3, 1);
        ASSERT_EQ(Editing().CellEditorTag(), "031");
        Editing().Editor().Text1->selectAll();
        TypeKeys("甲");
    }

    // 隐藏(&H) from the pop-up menu of column `column`.
    void HideByMenu(int column)
    {
        ClickThroughWindow(window->PageView1().Picture3, ColumnNamePoint(*window, column));
        ColumnHeaderMouse& header = Editing().ColumnHeader();
        ASSERT_TRUE(header.ColumnMenu->isVisible());
        ClickMenuItem(header.ColumnMenu, header.Item("栏目隐藏"));
    }

    // The column's item of 栏目显示, the row-number column's menu.
    void ShowByMenu(const std::string& name)
    {
        ClickThroughWindow(window->PageView1().Picture3, QPoint(10, 50));
        ColumnHeaderMouse& header = Editing().ColumnHeader();
        ASSERT_TRUE(header.ColumnShowMenu->isVisible());
        for (QAction* item : header.ShownColumnItems())
            if (item->text().toStdString() == name)
                return ClickMenuItem(header.ColumnShowMenu, item);
        ADD_FAILURE() << "no item " << name;
    }

    // Whether the grid shows only its back colour right of the last shown
    // column, down to the last drawn row.
    bool ClearRightOfLastColumn()
    {
        PageView& view = window->PageView1();
        PictureBox& grid = *view.Picture6;
        // Past the rows' fill and the last column's line; below the rule on top.
        const int right = std::max(view.TotalEntryWidth + 5, ShownColumnSpans(ColumnAttributes, GridStartX()).back().right + 1);
        const int bottom = view.RowBottoms.back();
        const QRgb back = ToQColor(grid.backColour()).rgb();
        const QImage& drawn = grid.surface();
        for (int y = 1; y < std::min(bottom, drawn.height()); ++y)
            for (int x = right; x < std::min(grid.width(), drawn.width()); ++x)
                if (drawn.pixel(x, y) != back)
                    return false;
        return true;
    }
};

// A date the cell refuses stays in the editor, which stays where it is: the
// column is neither hidden nor the typed text dropped.
TEST_F(ColumnMenuWhileEditing, ARefusedDateKeepsTheEditorAndTheColumns)
{
    ClickCell(2, 1);
    Editing().Editor().Text1->selectAll();
    TypeKeys("2024-13-45");
    HideByMenu(3);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].title, "错误");
    EXPECT_TRUE(Editing().Editor().IsOpen());
    EXPECT_EQ(Editing().CellEditorText(), "2024-13-45");
    EXPECT_NE(ColumnAttributes[3].显示字数, 0);
    EXPECT_EQ(Stored("1", "日期", "ID=1").substr(0, 10), "2024-01-05");
}

const MenuCase kCases[] = {
    {"EditedColumnHidden", nullptr, [](ColumnMenuWhileEditing& t) { t.HideByMenu(3); }, "摘要"},
    {"ColumnLeftOfItHidden", nullptr, [](ColumnMenuWhileEditing& t) { t.HideByMenu(2); }, "日期"},
    {"HiddenColumnShown", [](ColumnMenuWhileEditing&) { HideColumn(7); },
     [](ColumnMenuWhileEditing& t) { t.ShowByMenu("支出"); }, ""},
};

TEST_P(ColumnMenuWhileEditing, CommitsTheCellClosesTheEditorAndClearsTheOldWidths)
{
    const MenuCase& c = GetParam();
    if (c.before)
        c.before(*this);
    const std::string income = Stored("1", "收入", "ID=1");
    EditSummary();
    c.act(*this);
    EXPECT_FALSE(Editing().Editor().IsOpen());
    EXPECT_FALSE(Editing().Editor().Text1->isVisible());
    EXPECT_EQ(Editing().CellEditorTag(), "");
    EXPECT_TRUE(ClearRightOfLastColumn());
    // What the user types next reaches no cell.
    TypeKeys("乙");
    PressKey(Qt::Key_Return);
    for (int k = 2; k <= ColumnCount(); ++k) {
        const ColumnRecord& column = ColumnAttributes[static_cast<std::size_t>(k)];
        EXPECT_EQ(column.显示字数 == 0, column.栏目名 == c.hidden) << column.栏目名;
    }

    window.reset();
    book.Close();
    book.Open();
    EXPECT_EQ(Stored("1", "摘要", "ID=1"), "甲");
    EXPECT_EQ(Stored("1", "收入", "ID=1"), income);
    EXPECT_EQ(Count("select count(*) from [1] where 摘要 like '%乙%'"), 0);
    EXPECT_NE(Stored("类别属性", "显示字数", "类别ID=1 and 栏目名='支出'"), "0");
    if (*c.hidden) {
        EXPECT_EQ(Stored("类别属性", "显示字数", "类别ID=1 and 栏目名='" + std::string(c.hidden) + "'"), "0");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ColumnMenuWhileEditing, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.what); });

} // namespace
