// Keys typed through the window go where the focus is: once the user has
// moved it from an open cell to the page tree's search box, a command that
// draws the page again does not hand it back to the cell; and the focus goes
// to the search box only when the user puts it there: when the cell editor
// closes, or a command ends, the keys still act on the entries.
#include "EntryCommandsFixture.h"

#include "controls/Command.h"
#include "core/AppGlobals.h"
#include "grid/CellEditor.h"
#include "grid/CellTextBox.h"
#include "grid/PageEditing.h"
#include "grid/PageView.h"
#include "grid/PictureBox.h"
#include "mainwindow/Form1.h"
#include "mainwindow/PageTreeWindow.h"
#include "pages/PageState.h"
#include "pages/PageTree.h"
#include "support/TypeText.h"
#include "windowsupport/WindowClicks.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int Date = 2, Summary = 3, Balance = 9;

TEST_F(EntryCommandsTest, KeysTypedInTheSearchBoxNeverReachTheOpenCell)
{
    ReplaceDailyEntries({11, 12});
    Open();
    SwitchOn();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QWindow* typing = window->windowHandle();
    ClickThroughWindow(window->PageView1().Picture6, CellPoint(*window, Date, 1));
    const CellEditor& editor = editing->Editor();
    ASSERT_EQ(editor.Tag, "021");
    const QString date = editor.Text1->Text();
    const std::string stored = BookField("1", 11, "日期");

    QTest::keyClick(typing, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), window->Text3());
    TypeText(typing, "a");
    Select({1, 2});
    QTest::keyClick(typing, Qt::Key_E, Qt::ControlModifier); // every entry deselected, the rows drawn again
    EXPECT_FALSE(PageEntries[1].Selected || PageEntries[2].Selected);
    EXPECT_EQ(QApplication::focusWidget(), window->Text3());
    QTest::keyClick(typing, Qt::Key_Backspace);

    EXPECT_EQ(editor.Text1->Text(), date);
    EXPECT_FALSE(EditorDirty);
    ClickThroughWindow(window->PageView1().Picture6, CellPoint(*window, Summary, 2));
    EXPECT_EQ(BookField("1", 11, "日期"), stored);
    EXPECT_TRUE(ShownTexts().empty());
}

// The window on its page, with the page tree and its search box, active.
class FocusOnPageTest : public EntryCommandsTest {
protected:
    void OpenActive(std::initializer_list<int> ids)
    {
        ReplaceDailyEntries(ids);
        Open();
        InstallPageTreeCommands(*window);
        SwitchOn();
        window->resize(1100, 600); // 余额 in view
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    QWindow* Typing() const { return window->windowHandle(); }
    void Key(Qt::Key key) { QTest::keyClick(Typing(), key, Qt::ControlModifier); }
    void ClickCell(int column, int drawnRow)
    {
        ClickThroughWindow(window->PageView1().Picture6, CellPoint(*window, column, drawnRow));
    }
    void ClickRowNumber(int drawnRow)
    {
        const PageView& view = window->PageView1();
        ClickThroughWindow(view.Picture2, QPoint(20, view.RowBottoms.at(std::size_t(drawnRow - 1)) + 5));
    }
    // The command's item chosen from its top menu in the menu bar.
    void ChooseMenuItem(const std::string& command)
    {
        QMenu* menu = window->Menu(window->Commands().Find(command)->menu);
        ASSERT_NE(menu, nullptr) << command;
        ClickThroughWindow(window->MenuBar(), window->MenuBar()->actionGeometry(menu->menuAction()).center());
        ClickMenuItem(menu, window->Commands().Action(command));
        ASSERT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }));
    }
    // Text typed into the search box after a click on it, and its search run.
    void TypeIntoSearchBox(const QString& text)
    {
        ClickThroughWindow(window->Text3());
        ASSERT_EQ(QApplication::focusWidget(), window->Text3());
        TypeText(Typing(), text);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !SearchRunning(); }));
    }
    std::string SearchText() const { return window->Text3()->text().toStdString(); }
    bool SearchRunning() { return PageTreeWindowOf(*window)->Timer7().isActive(); }
    // Where typed keys go: the grid or the cell editor on it.
    bool PageHasFocus() const
    {
        const QWidget* focus = QApplication::focusWidget();
        return focus && window->Picture1()->isAncestorOf(focus);
    }
    static std::vector<int> Statuses()
    {
        std::vector<int> statuses;
        for (int row = 1; row <= EntryCount(); ++row)
            statuses.push_back(PageEntries[static_cast<std::size_t>(row)].状态);
        return statuses;
    }
};

// The undo of a command closes the cell editor, which held the focus.
TEST_F(FocusOnPageTest, UndoRedoAndUndoOfAVoidAllActOnTheEntries)
{
    ASSERT_NO_FATAL_FAILURE(OpenActive({11, 12, 13}));
    ASSERT_NO_FATAL_FAILURE(TypeIntoSearchBox(QStringLiteral("zz")));
    ClickCell(Summary, 3);
    ASSERT_EQ(QApplication::focusWidget(), editing->Editor().Text1);
    ClickRowNumber(1);
    ClickRowNumber(2);
    ASSERT_TRUE(PageEntries[1].Selected && PageEntries[2].Selected && !PageEntries[3].Selected);
    const std::vector<int> normal = Statuses();

    ASSERT_NO_FATAL_FAILURE(ChooseMenuItem("帐目注销"));
    const std::vector<int> voided = Statuses();
    ASSERT_NE(voided, normal);
    Key(Qt::Key_Z);
    EXPECT_EQ(Statuses(), normal) << "undone";
    Key(Qt::Key_W);
    EXPECT_EQ(Statuses(), voided) << "done again";
    Key(Qt::Key_Z);
    EXPECT_EQ(Statuses(), normal) << "undone again";
    EXPECT_TRUE(PageHasFocus());
    EXPECT_EQ(SearchText(), "zz");
    EXPECT_FALSE(SearchRunning());
}

TEST_F(FocusOnPageTest, TwoChangesCommittedByALockedCellAreBothUndone)
{
    ASSERT_NO_FATAL_FAILURE(OpenActive({11, 12, 13, 14, 15, 16}));
    const std::vector<std::string> before = PageTexts(Summary);
    ClickCell(Summary, 5);
    TypeText(Typing(), QStringLiteral("甲"));
    ClickCell(Summary, 6);
    TypeText(Typing(), QStringLiteral("乙"));
    ClickCell(Balance, 1);
    ASSERT_TRUE(editing->Editor().IsLocked());
    std::vector<std::string> changed = before;
    changed[4] = "甲";
    changed[5] = "乙";
    ASSERT_EQ(PageTexts(Summary), changed);

    Key(Qt::Key_Z);
    changed[5] = before[5];
    EXPECT_EQ(PageTexts(Summary), changed);
    Key(Qt::Key_Z);
    EXPECT_EQ(PageTexts(Summary), before);
    EXPECT_EQ(BookField("1", 15, "摘要"), before[4]);
    EXPECT_TRUE(PageHasFocus());
    EXPECT_EQ(SearchText(), TreeSearchPlaceholder);
}

// A click on the grid below the rows commits the typed cell and closes the
// editor; what is typed next never reaches the search box.
TEST_F(FocusOnPageTest, TypingAfterACommitBelowTheRowsStaysOnThePage)
{
    ASSERT_NO_FATAL_FAILURE(OpenActive({11, 12}));
    ClickCell(Summary, 1);
    TypeText(Typing(), QStringLiteral("甲"));
    const PageView& view = window->PageView1();
    ClickThroughWindow(view.Picture6, QPoint(CellPoint(*window, Summary, 1).x(), view.RowBottoms.back() + 60));
    ASSERT_FALSE(editing->Editor().IsOpen());
    ASSERT_EQ(BookField("1", 11, "摘要"), "甲");

    TypeText(Typing(), QStringLiteral("乙"));
    EXPECT_TRUE(PageHasFocus());
    EXPECT_EQ(SearchText(), TreeSearchPlaceholder);
    EXPECT_FALSE(SearchRunning());
    EXPECT_EQ(PageTexts(Summary), (std::vector<std::string>{"甲", "第12条"}));
    ClickCell(Summary, 2);
    TypeText(Typing(), QStringLiteral("丙"));
    EXPECT_EQ(editing->Editor().Text1->Text().toStdString(), "丙") << "the editor takes the keys again";
}

// A toolbar button runs its command and leaves the focus on the page: a
// Space pressed next does not run the command again.
TEST_F(FocusOnPageTest, AToolbarClickLeavesTheFocusOnThePage)
{
    constexpr int MoveDownButton = 16;
    ASSERT_NO_FATAL_FAILURE(OpenActive({11, 12, 13}));
    ClickRowNumber(1);
    ASSERT_TRUE(PageHasFocus());
    const std::vector<std::string> moved{"第12条", "第11条", "第13条"};
    ClickThroughWindow(window->ToolTab(MoveDownButton), QPoint(9, 9));
    ASSERT_EQ(PageTexts(Summary), moved);

    EXPECT_TRUE(PageHasFocus());
    QTest::keyClick(Typing(), Qt::Key_Space);
    EXPECT_EQ(PageTexts(Summary), moved) << "moved once";
}

} // namespace
