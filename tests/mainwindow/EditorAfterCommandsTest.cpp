// The open cell editor after the entry commands, driven through the window:
// it stands over its own entry wherever the command put it, shows that
// entry's text, and what is typed next is stored into that entry alone.
#include "EntryCommandsFixture.h"

#include "core/storage/BookDatabase.h"
#include "grid/CellEditor.h"
#include "grid/CellTextBox.h"
#include "grid/PageEditing.h"
#include "grid/PageView.h"
#include "grid/PictureBox.h"
#include "mainwindow/Form1.h"
#include "pages/PageState.h"
#include "support/TypeText.h"
#include "windowsupport/WindowClicks.h"

#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr int Summary = 3, Date = 2;

class EditorAfterCommandTest;

struct CommandCase {
    const char* name;
    // What the user does with the editor open on the blank entry, row 2 of
    // 午饭 / (blank) / 晚饭.
    std::function<void(EditorAfterCommandTest&)> run;
};

class EditorAfterCommandTest : public EntryCommandsTest, public ::testing::WithParamInterface<CommandCase> {
public:
    using EntryCommandsTest::Menu;
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        QTest::keyClick(window->windowHandle(), key, modifiers);
    }
    // A click on the row number of drawn row `drawnRow` selects that entry.
    void ClickRowNumber(int drawnRow)
    {
        PictureBox* strip = window->PageView1().Picture2;
        ClickThroughWindow(strip, QPoint(20, window->PageView1().RowBottoms.at(std::size_t(drawnRow - 1)) + 5));
    }
    void ClickCell(int column, int drawnRow)
    {
        ClickThroughWindow(window->PageView1().Picture6, CellPoint(*window, column, drawnRow));
    }
    CellEditor& Editor() { return editing->Editor(); }
    // The entry row the editor stands on, or 0 when it is closed.
    int EditorRow()
    {
        const auto address = ParseCellAddress(Editor().Tag);
        return Editor().IsOpen() && address ? address->row : 0;
    }
};

std::string Cell(int row, int column) { return PageEntries.at(std::size_t(row)).Cells[column]; }

TEST_P(EditorAfterCommandTest, ShowsAndStoresItsOwnEntry)
{
    ReplaceDailyEntries({11, 12, 13});
    TheBookDatabase().Execute("update 1 set 摘要=? where ID=?", {FieldValue("午饭"), FieldValue(11)});
    TheBookDatabase().Execute("update 1 set 摘要=? where ID=?", {FieldValue(""), FieldValue(12)});
    TheBookDatabase().Execute("update 1 set 摘要=? where ID=?", {FieldValue("晚饭"), FieldValue(13)});
    Open();
    SwitchOn();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ClickCell(Summary, 2);
    ASSERT_EQ(Editor().Tag, "032");

    GetParam().run(*this);

    const int row = EditorRow();
    if (row != 0) {
        EXPECT_EQ(Editor().Text1->Text().toStdString(), Cell(row, Summary)) << "the editor on row " << row;
    }
    std::vector<std::string> expected = PageTexts(Summary);
    std::vector<int> ids = PageIds();
    TypeText(window->windowHandle(), "Q");
    if (row != 0)
        expected[std::size_t(row - 1)] = Editor().Text1->Text().toStdString();
    ClickCell(Date, 1);
    EXPECT_EQ(PageTexts(Summary), expected);
    for (std::size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(BookField("1", ids[i], "摘要"), expected[i]) << "row " << i + 1;
    if (row != 0) {
        EXPECT_NE(expected[std::size_t(row - 1)].find('Q'), std::string::npos) << "what was typed is stored";
    }
}

const CommandCase Commands[] = {
    {"MoveUp",
     [](EditorAfterCommandTest& t) {
         t.Key(Qt::Key_K);
         EXPECT_EQ(t.EditorRow(), 1);
     }},
    {"MoveDown",
     [](EditorAfterCommandTest& t) {
         t.Key(Qt::Key_L);
         EXPECT_EQ(t.EditorRow(), 3);
     }},
    // The editor's entry is not selected: the selected one below it passes it.
    {"SelectedEntryBelowMovesUp",
     [](EditorAfterCommandTest& t) {
         t.ClickRowNumber(3);
         t.Key(Qt::Key_K);
         EXPECT_EQ(t.EditorRow(), 3);
     }},
    {"SelectedEntryAboveMovesDown",
     [](EditorAfterCommandTest& t) {
         t.ClickRowNumber(1);
         t.Key(Qt::Key_L);
         EXPECT_EQ(t.EditorRow(), 1);
     }},
    {"Insert",
     [](EditorAfterCommandTest& t) {
         t.Key(Qt::Key_I);
         EXPECT_EQ(t.EditorRow(), 2) << "on the inserted entry";
         EXPECT_EQ(EntryCount(), 4);
     }},
    {"CopyAndPaste",
     [](EditorAfterCommandTest& t) {
         t.ClickRowNumber(1);
         t.Key(Qt::Key_C);
         t.Key(Qt::Key_V);
         EXPECT_EQ(EntryCount(), 4);
         EXPECT_EQ(t.EditorRow(), 2);
     }},
    {"Void",
     [](EditorAfterCommandTest& t) {
         t.ClickRowNumber(2);
         t.Menu("帐目注销");
         EXPECT_EQ(t.EditorRow(), 2);
     }},
    {"MoveThenUndoAndRedo",
     [](EditorAfterCommandTest& t) {
         t.Key(Qt::Key_K);
         t.Key(Qt::Key_Z);
         t.Key(Qt::Key_W);
     }},
    {"Delete",
     [](EditorAfterCommandTest& t) {
         t.ClickRowNumber(1);
         t.Menu("帐目删除");
         EXPECT_EQ(EntryCount(), 2);
     }},
};

INSTANTIATE_TEST_SUITE_P(Commands, EditorAfterCommandTest, ::testing::ValuesIn(Commands),
                         [](const ::testing::TestParamInfo<CommandCase>& info) { return info.param.name; });

// A click on the status mark stamps the entry: an editor on its time of
// change shows the new time.
TEST_F(EntryCommandsTest, AStatusClickShowsTheNewStampInTheEditorOnTheEntry)
{
    constexpr int ChangedAt = 11;
    ReplaceDailyEntries({11, 12});
    Open();
    SwitchOn();
    OpenEditor(ChangedAt, 1);
    const CellTextBox* text = editing->Editor().Text1;
    ASSERT_EQ(text->Text().toStdString(), "2024-03-01 10:00:00");
    const PageView& view = window->PageView1();
    ClickThroughWindow(view.Picture2, QPoint(5, view.RowBottoms.at(0) + 5));
    EXPECT_EQ(PageEntries[1].状态, 1);
    EXPECT_EQ(text->Text().toStdString(), Now);
}

} // namespace
