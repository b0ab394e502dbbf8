// The in-place editing installed in the main window: the window's port
// answers from the cell editor, its scroll bar follows the keys and the wheel
// over the editor, the column menu runs through the command table, and the
// allow-modification switch relocks an open editor.
#include "MainWindowFixture.h"

#include "controls/VScroll.h"
#include "core/AppGlobals.h"
#include "grid/CellTextBox.h"
#include "grid/GridGeometry.h"
#include "grid/PageEditing.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/Recordset.h"
#include "mainwindow/EntryCommandsInstall.h"
#include "mainwindow/PageEditingInstall.h"
#include "pages/PageState.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

class PageEditingInstallTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        Form1& form = OpenWindow();
        InstallPageEditing(form);
        editing = PageEditingOf(form);
        ASSERT_NE(editing, nullptr);
        ASSERT_GE(EntryCount(), 7);
        form.VScroll1()->SetValue(0);
    }
    QPoint Cell(int column, int drawnRow)
    {
        const auto spans = ShownColumnSpans(ColumnAttributes, 4);
        for (const ColumnSpan& span : spans)
            if (span.column == column)
                return {span.left + 3, window->PageView1().RowBottoms.at(static_cast<std::size_t>(drawnRow - 1)) + 5};
        return {};
    }
    void Click(QPoint at, QWidget* box, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(box, button, Qt::NoModifier, at);
        QTest::mouseRelease(box, button, Qt::NoModifier, at);
    }
    PageEditing* editing = nullptr;
};

TEST_F(PageEditingInstallTest, WindowPortAnswersFromTheEditorAndCommitsThroughIt)
{
    Form1& form = *window;
    Click(Cell(3, 2), form.PageView1().Picture6);
    EXPECT_EQ(form.CellEditorTag(), "032");
    EXPECT_EQ(form.CellEditorText(), "买米");
    form.CloseCellEditor();
    EXPECT_EQ(form.CellEditorTag(), "");
    EXPECT_FALSE(editing->Editor().IsOpen());
}

TEST_F(PageEditingInstallTest, WheelOverTheEditorMovesTheWindowsScrollBar)
{
    Form1& form = *window;
    form.VScroll1()->SetValue(2);
    Click(Cell(3, 1), form.PageView1().Picture6);
    ASSERT_TRUE(editing->Editor().IsOpen());
    QTest::mouseMove(form.PageView1().Picture6, Cell(3, 2));
    QMouseEvent move(QEvent::MouseMove, QPointF(Cell(3, 2)), QPointF(form.PageView1().Picture6->mapToGlobal(Cell(3, 2))),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(form.PageView1().Picture6, &move);
    EXPECT_EQ(form.WheelTarget, 2);
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(editing->Editor().Text1->viewport(), &wheel);
    EXPECT_EQ(form.VScroll1()->value(), 1);
}

TEST_F(PageEditingInstallTest, ColumnMenuHidesAColumnThroughTheCommandTable)
{
    Form1& form = *window;
    ColumnHeaderMouse& header = editing->ColumnHeader();
    int x = StripStartX(form.HScroll1()->value());
    for (const ColumnSpan& span : ShownColumnSpans(ColumnAttributes, x))
        if (span.column == 7)
            x = span.left + 3;
    QTest::mousePress(form.PageView1().Picture3, Qt::LeftButton, Qt::NoModifier, QPoint(x, 50));
    ASSERT_EQ(header.ColumnMenuTag(), "7");
    EXPECT_TRUE(header.Item("栏目隐藏")->isEnabled());
    EXPECT_FALSE(header.Item("栏目显示宽度")->isEnabled()); // its window comes later
    header.Item("栏目隐藏")->trigger();
    header.ColumnMenu->hide();
    EXPECT_EQ(ColumnAttributes[7].显示字数, 0);
}

// The switch as the program runs it (the entry commands' handler): turning it
// off locks the open editor even on an entry editable by its own flag (one
// just added); turning it on unlocks it unless the entry is protected or the
// column is filled by the program.
TEST_F(PageEditingInstallTest, AllowModificationRelocksTheOpenEditorAndRefusesStaff)
{
    Form1& form = *window;
    InstallEntryCommands(form);
    const struct {
        int row;
        bool ownFlag;
        int column;
        bool lockedWhenOpened, lockedWhenOn, lockedWhenOff;
    } cases[] = {
        {2, true, 3, false, false, true},  // 买米, marked editable by itself
        {2, false, 3, true, false, true},  // 买米, stored long ago
        {4, true, 3, true, true, true},    // 工资, protected (status 2)
        {2, true, 10, true, true, true},   // the operator column
    };
    for (const auto& c : cases) {
        PageEntries[static_cast<std::size_t>(c.row)].EditableFlag = c.ownFlag ? FlagTrue : FlagFalse;
        Click(Cell(c.column, c.row), form.PageView1().Picture6);
        ASSERT_TRUE(editing->Editor().IsOpen());
        EXPECT_EQ(editing->Editor().IsLocked(), c.lockedWhenOpened) << c.row << "/" << c.column;
        form.Commands().RunHandler("帐目允许修改");
        ASSERT_TRUE(form.AllowModificationChecked());
        EXPECT_EQ(editing->Editor().IsLocked(), c.lockedWhenOn) << c.row << "/" << c.column;
        form.Commands().RunHandler("帐目允许修改");
        ASSERT_FALSE(form.AllowModificationChecked());
        EXPECT_EQ(editing->Editor().IsLocked(), c.lockedWhenOff) << c.row << "/" << c.column;
        EXPECT_TRUE(editing->Editor().Text1->isReadOnly());
        form.CloseCellEditor();
    }
    // Typing into the locked editor changes nothing in the book.
    PageEntries[2].EditableFlag = FlagTrue;
    Click(Cell(3, 2), form.PageView1().Picture6);
    form.Commands().RunHandler("帐目允许修改");
    form.Commands().RunHandler("帐目允许修改");
    QTest::keyClicks(editing->Editor().Text1, "xy");
    QTest::keyClick(editing->Editor().Text1, Qt::Key_Return);
    book.Close();
    book.Open();
    Recordset stored = TheBookDatabase().OpenRecordset("select 摘要 from [1] where ID=2");
    EXPECT_EQ(stored.Text("摘要"), "买米");
    stored.Close();

    LogIn(Fixture::Staff, "小李", "员工");
    form.Commands().RunHandler("帐目允许修改");
    EXPECT_EQ(form.Timer5Tag(), "抱歉，你是【员工】身份的用户，不能修改帐目。");
    EXPECT_FALSE(form.AllowModificationChecked());
}

} // namespace
