// The grid after an insert or a move run from the 帐目 menu while the cell
// editor stands in the entry: what the grid draws is what drawing the page
// afresh draws, and the editor's cell and row tint stand exactly over its
// entry's row, right after the command and after the user closes the editor
// (Escape, a click on another entry or beside the rows).
#include "EntryCommandsFixture.h"

#include "controls/VScroll.h"
#include "core/AppGlobals.h"
#include "core/storage/BookDatabase.h"
#include "grid/CellEditor.h"
#include "grid/HoverFrame.h"
#include "grid/PageEditing.h"
#include "grid/PageView.h"
#include "grid/PictureBox.h"
#include "mainwindow/Form1.h"
#include "pages/PageState.h"
#include "windowsupport/WindowClicks.h"

#include <QCoreApplication>
#include <QImage>
#include <QTest>
#include <QLabel>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace {

constexpr int Summary = 3;

enum class Closing { Escape, ClickOnAnotherEntry, ClickRightOfTheRows };

class EditorMoveDrawingTest
    : public EntryCommandsTest,
      public testing::WithParamInterface<std::tuple<const char*, int, Closing, bool>> {
protected:
    PictureBox* Grid() const { return window->PageView1().Picture6; }

    // Where the open editor's cell and its row tint stand apart from its
    // entry's row as the grid draws it; both hidden with the editor closed.
    std::string EditorOffItsRow() const
    {
        CellEditor& editor = editing->Editor();
        const PageView& view = window->PageView1();
        std::string problems;
        if (!editor.IsOpen()) {
            if (editor.Shape4->isVisible() || editor.Label3->isVisible())
                problems += "the closed editor's tint or cell still shows; ";
            return problems;
        }
        const int drawn = std::stoi(editor.Tag.substr(2)) - window->VScroll1()->value();
        if (drawn < 1 || drawn >= static_cast<int>(view.RowBottoms.size()))
            return editor.Shape4->isVisible() ? "the tint shows for an entry not drawn; " : "";
        const int top = view.RowBottoms[static_cast<std::size_t>(drawn - 1)];
        const int height = view.RowBottoms[static_cast<std::size_t>(drawn)] - top + 1;
        for (const QWidget* part : {static_cast<const QWidget*>(editor.Shape4), static_cast<const QWidget*>(editor.Label3)})
            if (!part->isVisible() || part->y() != top || part->height() != height)
                problems += std::string(part == editor.Shape4 ? "tint" : "cell") + " at y " + std::to_string(part->y()) +
                            " height " + std::to_string(part->height()) + " (visible " +
                            std::to_string(part->isVisible()) + "), row at y " + std::to_string(top) + " height " +
                            std::to_string(height) + "; ";
        return problems;
    }

    // The pixels of the grid that drawing the page afresh changes, with the
    // first of them as "(x,y)"; empty when the grid shows what the page holds.
    std::string StalePixels()
    {
        QCoreApplication::processEvents();
        const QImage shown = Grid()->surface().copy();
        const std::string editorShown = EditorOffItsRow();
        if (!editorShown.empty())
            return editorShown + " before the fresh drawing";
        for (int row = 1; row <= EntryCount(); ++row)
            PageEntries[static_cast<std::size_t>(row)].RowText.clear();
        PageView& view = window->PageView1();
        view.显示栏目();
        view.显示();
        const QImage fresh = Grid()->surface();
        if (shown.size() != fresh.size())
            return "the grid's size changed";
        int count = 0;
        QPoint first;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixel(x, y) != fresh.pixel(x, y) && count++ == 0)
                    first = QPoint(x, y);
        std::string problems = EditorOffItsRow();
        if (count == 0)
            return problems;
        return problems + std::to_string(count) + " pixels, the first at (" + std::to_string(first.x()) + "," +
               std::to_string(first.y()) + ")";
    }
};

TEST_P(EditorMoveDrawingTest, TheGridShowsWhatAFreshDrawingShows)
{
    const auto [command, entry, closing, tall] = GetParam();
    ReplaceDailyEntries({11, 12, 13, 14, 15});
    if (tall) // the edited entry's 摘要 takes three lines
        TheBookDatabase().Execute("UPDATE 1 SET [摘要]=? WHERE ID=?", {std::string(45, 'x'), 10 + entry});
    Open();
    SwitchOn();
    window->resize(1100, 600);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const int top = window->VScroll1()->value();

    ClickThroughWindow(Grid(), CellPoint(*window, Summary, entry - top));
    ASSERT_TRUE(editing->Editor().IsOpen());
    ASSERT_EQ(editing->Editor().Tag, "03" + std::to_string(entry));
    EXPECT_EQ(StalePixels(), "") << "after the click";

    Menu(command);
    EXPECT_EQ(StalePixels(), "") << "after " << command;

    if (closing == Closing::Escape) {
        QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
    } else if (closing == Closing::ClickRightOfTheRows) {
        ClickThroughWindow(Grid(), QPoint(window->PageView1().TotalEntryWidth + 40, CellPoint(*window, Summary, 1).y()));
    } else {
        const int other = entry == 5 ? 3 : 5;
        ClickThroughWindow(Grid(), CellPoint(*window, Summary, other - window->VScroll1()->value()));
    }
    if (closing == Closing::ClickRightOfTheRows) {
        EXPECT_FALSE(editing->Editor().IsOpen()) << "a click beside the rows closes the editor";
    }
    EXPECT_EQ(StalePixels(), "") << "after the editor closed";
    if (!editing->Editor().IsOpen()) {
        // On screen, nothing stands over the grid's drawing any more.
        const QImage screen = Grid()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage drawn = Grid()->surface().copy(Grid()->rect()).convertToFormat(QImage::Format_RGB32);
        EXPECT_TRUE(screen == drawn) << "the grid on screen differs from its drawing";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, EditorMoveDrawingTest,
    testing::Combine(testing::Values("帐目下移", "帐目上移", "帐目插入"), testing::Values(3, 5),
                     testing::Values(Closing::Escape, Closing::ClickOnAnotherEntry, Closing::ClickRightOfTheRows),
                     testing::Bool()),
    [](const testing::TestParamInfo<EditorMoveDrawingTest::ParamType>& info) {
        const std::string command = std::get<0>(info.param);
        const std::string name = command == "帐目下移" ? "Down" : command == "帐目上移" ? "Up" : "Insert";
        const Closing closing = std::get<2>(info.param);
        return name + "Entry" + std::to_string(std::get<1>(info.param)) +
               (closing == Closing::Escape ? "Escape" : closing == Closing::ClickOnAnotherEntry ? "ClickOther" : "ClickRight") +
               (std::get<3>(info.param) ? "Tall" : "");
    });

} // namespace
