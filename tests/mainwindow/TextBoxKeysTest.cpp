// Select all, copy, cut, paste and undo typed through the main window: in
// the page tree's search box they edit its text and leave the entries, the
// book and the undo history alone; in the grid's cell editor select all
// selects its text and the others stay the entry commands.
#include "EntryCommandsFixture.h"

#include "grid/CellEditor.h"
#include "grid/CellTextBox.h"
#include "grid/PageEditing.h"
#include "grid/PageView.h"
#include "grid/PictureBox.h"
#include "mainwindow/Form1.h"
#include "mainwindow/PageTreeWindow.h"
#include "pages/PageState.h"
#include "support/TypeText.h"
#include "windowsupport/WindowClicks.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int Summary = 3;
const std::vector<std::string> MovedSummaries{"第11条", "第13条", "第12条"};

std::string Clipboard() { return QGuiApplication::clipboard()->text().toStdString(); }

class TextBoxKeysTest : public EntryCommandsTest {
protected:
    // The window with its page tree and one undo step already recorded (entry
    // 13 moved above entry 12), the focus in the search box after a click.
    void OpenAndClickTheSearchBox()
    {
        ReplaceDailyEntries({11, 12, 13});
        Open();
        InstallPageTreeCommands(*window);
        SwitchOn();
        Select({3});
        Shortcut(Qt::Key_K);
        for (EntryRecord& entry : PageEntries)
            entry.Selected = FlagFalse;
        ASSERT_EQ(UndoCount, 1);
        ASSERT_EQ(PageTexts(Summary), MovedSummaries);
        QGuiApplication::clipboard()->setText(QStringLiteral("held before"));
        ForgetShown();
        ClickThroughWindow(window->Text3());
        ASSERT_EQ(QApplication::focusWidget(), window->Text3());
    }

    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        QTest::keyClick(window->windowHandle(), key, modifiers);
    }
    void CtrlAInTheCellEditor(bool locked);
    static constexpr int DeleteButton = 14;
    std::string SearchText() const { return window->Text3()->text().toStdString(); }
    static bool AnyEntrySelected()
    {
        for (int row = 1; row <= EntryCount(); ++row)
            if (PageEntries[static_cast<std::size_t>(row)].Selected)
                return true;
        return false;
    }
};

TEST_F(TextBoxKeysTest, ClipboardKeysInTheSearchBoxEditItsTextAndLeaveTheEntriesAlone)
{
    ASSERT_NO_FATAL_FAILURE(OpenAndClickTheSearchBox());
    TypeText(window->windowHandle(), QStringLiteral("abc"));
    ASSERT_EQ(SearchText(), "abc");
    const PageAndBook before = TakePageAndBook();

    Key(Qt::Key_A);
    EXPECT_EQ(window->Text3()->selectedText().toStdString(), "abc");
    EXPECT_FALSE(AnyEntrySelected());
    Key(Qt::Key_X);
    EXPECT_EQ(SearchText(), "");
    EXPECT_EQ(Clipboard(), "abc");
    Key(Qt::Key_V);
    EXPECT_EQ(SearchText(), "abc");
    Key(Qt::Key_A);
    Key(Qt::Key_C);
    EXPECT_EQ(Clipboard(), "abc");
    // Undo takes back the box's own edits, newest first: the paste, then the cut.
    Key(Qt::Key_Z);
    EXPECT_EQ(SearchText(), "");
    Key(Qt::Key_Z);
    EXPECT_EQ(SearchText(), "abc");
    // Further back lies the typing, and then the empty box the click left: the
    // hint the box showed before was no edit of the user's.
    for (int typed = 0; typed < 4; ++typed)
        Key(Qt::Key_Z);
    EXPECT_EQ(SearchText(), "");

    EXPECT_TRUE(TakePageAndBook() == before) << "no entry selected, cut, pasted, written or undone";
    EXPECT_EQ(PageTexts(Summary), MovedSummaries);
    EXPECT_TRUE(ShownTexts().empty());
    EXPECT_EQ(QApplication::focusWidget(), window->Text3());
}

// The cell editor is a text box: Ctrl+A selects its text, in an editable
// cell and in a locked one alike, and selects no entry (so the toolbar's
// delete that follows removes none); copy, cut, paste and undo stay the
// entry commands.
void TextBoxKeysTest::CtrlAInTheCellEditor(bool locked)
{
    ASSERT_NO_FATAL_FAILURE(OpenAndClickTheSearchBox());
    if (locked)
        Button(8); // the allow-modification switch off again
    ClickThroughWindow(window->PageView1().Picture6, CellPoint(*window, Summary, 2));
    const CellEditor& editor = editing->Editor();
    ASSERT_EQ(QApplication::focusWidget(), editor.Text1);
    ASSERT_EQ(editor.Text1->isReadOnly(), locked);
    const PageAndBook before = TakePageAndBook();

    Key(Qt::Key_A);
    EXPECT_TRUE(editor.Text1->AllSelected());
    EXPECT_EQ(editor.Text1->textCursor().selectedText().toStdString(), "第13条");
    EXPECT_FALSE(AnyEntrySelected());
    Button(DeleteButton);
    EXPECT_TRUE(TakePageAndBook() == before) << "nothing selected, nothing deleted";
    EXPECT_EQ(PageTexts(Summary), MovedSummaries);

    Menu("帐目全选");
    Key(Qt::Key_C);
    EXPECT_EQ(Clipboard().rfind("澄岚记簿8\r", 0), 0u) << "the entries are on the clipboard";
    for (EntryRecord& entry : PageEntries)
        entry.Selected = FlagFalse;
    Key(Qt::Key_Z);
    EXPECT_EQ(UndoCount, 0);
    EXPECT_EQ(PageTexts(Summary), (std::vector<std::string>{"第11条", "第12条", "第13条"})) << "the move is undone";
}

TEST_F(TextBoxKeysTest, CtrlAInAnEditableCellSelectsItsTextAndTheOtherKeysActOnTheEntries)
{
    CtrlAInTheCellEditor(false);
}

TEST_F(TextBoxKeysTest, CtrlAInALockedCellSelectsItsTextAndTheOtherKeysActOnTheEntries)
{
    CtrlAInTheCellEditor(true);
}

} // namespace
