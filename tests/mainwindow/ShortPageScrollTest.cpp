// The rows move under the cell editor only where the user sees them move. On a
// page short enough to hide its scroll bar, the wheel and the editor's keys
// leave the rows where they are drawn, with the first entry at the top; where
// the bar shows, they move the rows and draw them at once. Either way a click
// and typed text reach the entry drawn under the pointer.
#include "EntryCommandsFixture.h"

#include "controls/TreeView.h"
#include "controls/VScroll.h"
#include "core/AppGlobals.h"
#include "core/dialogs/MessageHook.h"
#include "grid/CellEditor.h"
#include "grid/CellTextBox.h"
#include "grid/PageEditing.h"
#include "grid/PageView.h"
#include "grid/PictureBox.h"
#include "mainwindow/Form1.h"
#include "mainwindow/PageTreeWindow.h"
#include "pages/PageModel.h"
#include "pages/PageState.h"
#include "support/TypeText.h"
#include "windowsupport/WindowClicks.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int Summary = 3;

enum class Move { WheelUp, WheelDown, Home, End, PageUp, PageDown, Up, Down };

const char* NameOf(Move move)
{
    switch (move) {
    case Move::WheelUp: return "WheelUp";
    case Move::WheelDown: return "WheelDown";
    case Move::Home: return "Home";
    case Move::End: return "End";
    case Move::PageUp: return "PageUp";
    case Move::PageDown: return "PageDown";
    case Move::Up: return "Up";
    case Move::Down: return "Down";
    }
    return "?";
}

void PrintTo(Move move, std::ostream* out) { *out << NameOf(move); }

class ShortPageScrollTest : public EntryCommandsTest {
protected:
    // The daily page of `count` entries, the last one added and typed into
    // as the user does: the scroll bar then follows the rule for a page whose
    // entries changed (hidden below six entries, its value 0).
    void OpenTyped(int count)
    {
        std::vector<int> ids;
        for (int id = 11; id < 10 + count; ++id)
            ids.push_back(id);
        ReplaceDailyEntries(ids);
        Open();
        InstallPageTreeCommands(*window);
        SwitchOn();
        RecordDrawnTop();
        window->resize(1100, 600); // every row of the longest page fits
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        ASSERT_EQ(drawnTop_, 0);
        DoubleClickThroughWindow(Grid(), CellPoint(*window, Summary, count)); // the add-entry band
        ASSERT_EQ(EntryCount(), count);
        ClickCell(Summary, count);
        TypeText(Typing(), QStringLiteral("甲"));
        QTest::keyClick(Typing(), Qt::Key_Return);
        ASSERT_EQ(BookField("1", PageEntries.at(static_cast<std::size_t>(count)).ID, "摘要"), "甲");
        ASSERT_EQ(Bar().isVisible(), count >= 6);
    }

    // Each paint of the rows notes the entries scrolled past above the first
    // drawn row: what the user sees, whatever the bar's value says.
    void RecordDrawnTop()
    {
        PageView& view = window->PageView1();
        auto before = view.host.beforeRowsPainted;
        view.host.beforeRowsPainted = [this, before] {
            drawnTop_ = Bar().value();
            if (before)
                before();
        };
        drawnTop_ = -1;
    }

    VScroll& Bar() const { return *window->VScroll1(); }
    QWindow* Typing() const { return window->windowHandle(); }
    PictureBox* Grid() const { return window->PageView1().Picture6; }
    CellTextBox* Editor() const { return editing->Editor().Text1; }
    void ClickCell(int column, int drawnRow) { ClickThroughWindow(Grid(), CellPoint(*window, column, drawnRow)); }

    // Wheel notches turned through the window over `control` at `at`, each
    // handled before this returns.
    void Wheel(QWidget* control, QPoint at, int notches)
    {
        MoveThroughWindow(control, at);
        std::vector<std::unique_ptr<QSignalSpy>> hooks;
        for (MessageHook* hook : window->findChildren<MessageHook*>())
            hooks.push_back(std::make_unique<QSignalSpy>(hook, &MessageHook::wheelTurned));
        for (int i = 0; i < std::abs(notches); ++i)
            WheelThroughWindow(control, at, notches > 0 ? 120 : -120);
        // Over the grid the window's hook hands the notches on a little later;
        // the cell editor hands them on at once.
        if (control != Editor()->viewport()) {
            ASSERT_TRUE(WaitUntil([&hooks, notches] {
                qsizetype raised = 0;
                for (const auto& spy : hooks)
                    raised += spy->count();
                return raised == std::abs(notches);
            }));
        }
    }

    void Do(Move move)
    {
        switch (move) {
        case Move::WheelUp: return Wheel(Grid(), CellPoint(*window, Summary, 2), 2);
        case Move::WheelDown: return Wheel(Grid(), CellPoint(*window, Summary, 2), -2);
        case Move::Home: return QTest::keyClick(Typing(), Qt::Key_Home);
        case Move::End: return QTest::keyClick(Typing(), Qt::Key_End);
        case Move::PageUp: return QTest::keyClick(Typing(), Qt::Key_PageUp);
        case Move::PageDown: return QTest::keyClick(Typing(), Qt::Key_PageDown);
        case Move::Up: return QTest::keyClick(Typing(), Qt::Key_Up);
        case Move::Down: return QTest::keyClick(Typing(), Qt::Key_Down);
        }
    }

    // The drawn row (1 = the top one) that the open editor stands on.
    int EditorDrawnRow() const
    {
        const std::vector<std::int32_t>& bottoms = window->PageView1().RowBottoms;
        const int y = Grid()->mapFromGlobal(Editor()->mapToGlobal(QPoint(0, Editor()->height() / 2))).y();
        for (std::size_t i = 1; i < bottoms.size(); ++i)
            if (y < bottoms[i])
                return static_cast<int>(i);
        return 0;
    }
    static int EditedEntry(const CellEditor& editor) { return std::stoi(editor.Tag.substr(2)); }

    // Where the rows stand and what the open editor edits agree with what is drawn.
    void ExpectDrawnAsScrolled()
    {
        EXPECT_EQ(drawnTop_, Bar().value()) << "the rows are drawn from where the bar says";
        if (!Bar().isVisible()) {
            EXPECT_EQ(drawnTop_, 0) << "a page without a bar shows its first entry at the top";
        }
        const CellEditor& editor = editing->Editor();
        if (editor.IsOpen() && Editor()->isVisible()) {
            EXPECT_EQ(EditedEntry(editor), drawnTop_ + EditorDrawnRow()) << "the editor edits the entry under it";
        }
    }

    // Text typed into the open editor and committed with Enter is stored in
    // page entry `entry`, read back from the book.
    void ExpectTypedInto(const QString& text, int entry)
    {
        const int id = PageEntries.at(static_cast<std::size_t>(entry)).ID;
        TypeText(Typing(), text);
        QTest::keyClick(Typing(), Qt::Key_Return);
        EXPECT_NE(BookField("1", id, "摘要").find(text.toStdString()), std::string::npos)
            << "entry " << entry << " holds " << BookField("1", id, "摘要");
    }

    int drawnTop_ = -1;
};

class ScrollMoveTest : public ShortPageScrollTest, public testing::WithParamInterface<std::tuple<int, Move>> {};

TEST_P(ScrollMoveTest, TextTypedAfterTheMoveLandsInTheEntryDrawnUnderIt)
{
    const auto [count, move] = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenTyped(count));
    const bool wheel = move == Move::WheelUp || move == Move::WheelDown;
    if (!wheel) {
        // The keys move the editor from the second row (the only one on a one-entry page).
        ClickCell(Summary, std::min(2, count));
        ASSERT_EQ(QApplication::focusWidget(), Editor());
    }
    ASSERT_NO_FATAL_FAILURE(Do(move));
    ExpectDrawnAsScrolled();
    if (move == Move::WheelDown && Bar().isVisible()) {
        EXPECT_EQ(drawnTop_, 2) << "a shown bar moves the rows and draws them";
    }
    const CellEditor& editor = editing->Editor();
    if (!wheel && editor.IsOpen() && Editor()->isVisible() && editor.Tag.substr(0, 2) == "03") {
        SCOPED_TRACE("typed where the key left the editor");
        ExpectTypedInto(QStringLiteral("Q"), EditedEntry(editor));
    }

    ClickCell(Summary, 1);
    EXPECT_EQ(editing->Editor().Tag, "03" + std::to_string(drawnTop_ + 1));
    ExpectTypedInto(QStringLiteral("W"), drawnTop_ + 1);
    ExpectDrawnAsScrolled();
}

INSTANTIATE_TEST_SUITE_P(PagesOfOneToSevenEntries, ScrollMoveTest,
                         testing::Combine(testing::Range(1, 8),
                                          testing::Values(Move::WheelUp, Move::WheelDown, Move::Home, Move::End,
                                                          Move::PageUp, Move::PageDown, Move::Up, Move::Down)),
                         [](const testing::TestParamInfo<std::tuple<int, Move>>& info) {
                             return std::to_string(std::get<0>(info.param)) + "Entries" +
                                    NameOf(std::get<1>(info.param));
                         });

// The wheel reaches the grid also over the row strip and over the open editor.
TEST_F(ShortPageScrollTest, WheelOverTheRowStripOrTheEditorLeavesAShortPageAtItsTop)
{
    ASSERT_NO_FATAL_FAILURE(OpenTyped(4));
    const PageView& view = window->PageView1();
    ASSERT_NO_FATAL_FAILURE(Wheel(view.Picture2, QPoint(20, view.RowBottoms.at(1) + 5), -3));
    ExpectDrawnAsScrolled();
    ClickCell(Summary, 2);
    ASSERT_NO_FATAL_FAILURE(Wheel(Editor()->viewport(), QPoint(5, 5), -3));
    ExpectDrawnAsScrolled();
    ExpectTypedInto(QStringLiteral("W"), 2);
    EXPECT_EQ(Bar().value(), 0);
}

TEST_F(ShortPageScrollTest, WheelOverAShownBarMovesTheRowsAndDrawsThem)
{
    ASSERT_NO_FATAL_FAILURE(OpenTyped(7));
    ASSERT_NO_FATAL_FAILURE(Wheel(&Bar(), QPoint(Bar().width() / 2, Bar().height() / 2), -2));
    EXPECT_EQ(drawnTop_, 2);
    ExpectDrawnAsScrolled();
    ClickCell(Summary, 1);
    ExpectTypedInto(QStringLiteral("W"), 3);
}

// Scroll attempts on a short page leave nothing behind for the next page.
TEST_F(ShortPageScrollTest, ThePageOpenedAfterScrollAttemptsStartsAtItsFirstEntry)
{
    ASSERT_NO_FATAL_FAILURE(OpenTyped(4));
    ASSERT_NO_FATAL_FAILURE(Wheel(Grid(), CellPoint(*window, Summary, 2), -2));
    ClickCell(Summary, 2);
    QTest::keyClick(Typing(), Qt::Key_End);

    ClickTreeNode(*window, window->TreeView1()->F_查Key(PageNodeKeyBase + 5)); // 无戳: two entries
    ASSERT_TRUE(WaitUntil([] { return CurrentPage == 5; }));
    ASSERT_EQ(EntryCount(), 2);
    EXPECT_EQ(Bar().value(), 0);
    ExpectDrawnAsScrolled();
    ClickCell(2, 1);
    EXPECT_EQ(editing->Editor().Tag, "021") << "the top row is the first entry";
}

} // namespace
