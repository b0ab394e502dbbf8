// Keys typed through the window go where the focus is: once the user has
// moved it from an open cell to the page tree's search box, a command that
// draws the page again does not hand it back to the cell.
#include "EntryCommandsFixture.h"

#include "core/AppGlobals.h"
#include "grid/CellEditor.h"
#include "grid/CellTextBox.h"
#include "grid/PageEditing.h"
#include "grid/PageView.h"
#include "grid/PictureBox.h"
#include "mainwindow/Form1.h"
#include "pages/PageState.h"
#include "support/TypeText.h"
#include "windowsupport/WindowClicks.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

constexpr int Date = 2, Summary = 3;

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

} // namespace
