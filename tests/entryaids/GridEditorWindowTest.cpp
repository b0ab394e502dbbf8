// The grid's cell editor in the main window, driven through the window as a
// user drives it: what a commit leaves in the totals, what closing the date
// picker leaves to undo, and what Tab leaves in a cell.
#include "EntryCommandsFixture.h"
#include "WindowClicks.h"

#include "controls/Command.h"
#include "controls/VScroll.h"
#include "core/AppGlobals.h"
#include "entryaids/DatePicker.h"
#include "entryaids/EntryAidsInstall.h"
#include "grid/CellTextBox.h"
#include "grid/EntryAidsPort.h"
#include "grid/PageEditing.h"
#include "grid/PageView.h"
#include "mainwindow/CommandTable.h"
#include "pages/PageState.h"
#include "pages/UndoHistory.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Columns of the daily category; 差额 is the number column "[6]-[7]".
constexpr int kDate = 2, kSummary = 3, kIncome = 6, kSpending = 7, kDifference = 8;

class GridEditorWindowTest : public EntryCommandsTest {
protected:
    void SetUp() override
    {
        EntryCommandsTest::SetUp();
        previousAids_ = SetGridEntryAids({});
        InstallEntryAids(); // the real date picker
        Open();
        SwitchOn();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override
    {
        SetGridEntryAids(previousAids_);
        EntryCommandsTest::TearDown();
    }

    CellTextBox* Box() { return editing->Editor().Text1; }
    // A click on the cell of the page's row (the page is scrolled to its top).
    void ClickCell(int column, int row)
    {
        ClickThroughWindow(window->PageView1().Picture6, CellPoint(*window, column, row));
        ASSERT_TRUE(editing->Editor().IsOpen());
    }
    // Keys as the keyboard sends them: to the window, which hands them to its focus.
    void Keys(const char* text)
    {
        for (const char* c = text; *c; ++c)
            QTest::keyClick(window->windowHandle(), *c);
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(window->windowHandle(), key, modifiers);
    }
    // A double click as the window system delivers it, through the window at
    // the control's middle: its two presses a moment apart (the test clicks
    // of the library give both one time, which the editor takes for a click
    // that opened it and a second one).
    static void DoubleClickAsTheSystemDoes(QWidget* control)
    {
        QWindow* top = control->window()->windowHandle();
        const QPoint at = PointOnWindow(control, std::nullopt);
        const QPointF global = top->mapToGlobal(QPointF(at));
        const int t = QTest::lastMouseTimestamp + 1000;
        int step = 0;
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
                                        QEvent::MouseButtonRelease}) {
            const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
            qt_handleMouseEvent(top, QPointF(at), global, held, Qt::LeftButton, type, Qt::NoModifier, t + 60 * step++);
        }
        QTest::lastMouseTimestamp = t + 60 * step + QTest::mouseDoubleClickInterval;
    }
    // The next date picker that shows is closed by `close` once its modal wait runs.
    void WhenPickerShows(std::function<void(InRQ*)> close)
    {
        auto* timer = new QTimer(window.get());
        QObject::connect(timer, &QTimer::timeout, [timer, close] {
            if (InRQ* picker = InRQ::Shown()) {
                timer->stop();
                timer->deleteLater();
                close(picker);
            }
        });
        timer->start(10);
    }

private:
    GridEntryAids previousAids_;
};

// Every way the grid commits a typed number leaves each total as a reload
// would sum it, the recomputed formula column's total included.
TEST_F(GridEditorWindowTest, EveryTotalFollowsACommittedCell)
{
    enum class Commit { Enter, Up, ClickElsewhere };
    const struct {
        int row, column;
        const char* typed;
        Commit commit;
        const char* difference; // the formula cell afterwards
        int differenceTotalMove;
    } cases[] = {
        {1, kIncome, "1200", Commit::Enter, "1200", 200},
        {2, kSpending, "20.5", Commit::Up, "-20.5", 100},
        {3, kIncome, "60", Commit::ClickElsewhere, "60", 0}, // voided: in no total
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row) + " " + c.typed);
        const std::vector<Currency> before = TakePageAndBook().totals;
        ClickCell(c.column, c.row);
        Keys(c.typed);
        switch (c.commit) {
        case Commit::Enter: Key(Qt::Key_Return); break;
        case Commit::Up: Key(Qt::Key_Up); break;
        case Commit::ClickElsewhere: ClickCell(kSummary, 1); break;
        }
        const EntryRecord& entry = PageEntries[static_cast<std::size_t>(c.row)];
        EXPECT_EQ(entry.Cells[c.column], c.typed);
        EXPECT_EQ(entry.Cells[kDifference], c.difference);
        EXPECT_EQ(BookField("1", entry.ID, "差额"), c.difference);
        EXPECT_EQ(StaleTotals(), std::vector<std::string>{});
        EXPECT_EQ(ColumnAttributes[kDifference].Total,
                  before[kDifference] + Currency::fromInteger(c.differenceTotalMove));
        if (entry.状态 == EntryStatus::Voided) {
            EXPECT_EQ(TakePageAndBook().totals, before);
        }
    }
}

// A date picker closed without a pick changes nothing, so the next 撤消
// takes back the last real change: the one typed before.
TEST_F(GridEditorWindowTest, UndoAfterTheDatePickerWasClosedTakesBackTheLastChange)
{
    enum class Close { CloseButton, Escape };
    enum class Undo { Toolbar, Menu };
    const struct {
        Close close;
        Undo undo;
    } cases[] = {{Close::CloseButton, Undo::Toolbar}, {Close::Escape, Undo::Menu}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.close)) + "/" + std::to_string(static_cast<int>(c.undo)));
        ClickCell(kSummary, 2);
        Keys("changed");
        Key(Qt::Key_Up);
        ASSERT_EQ(BookField("1", 2, "摘要"), "changed");
        ASSERT_EQ(UndoCount, 1);

        ClickCell(kDate, 3);
        bool pickerShown = false;
        WhenPickerShows([&](InRQ* picker) {
            pickerShown = true;
            if (c.close == Close::Escape)
                QTest::keyClick(picker->windowHandle(), Qt::Key_Escape);
            else
                picker->close();
        });
        DoubleClickAsTheSystemDoes(Box());
        ASSERT_TRUE(pickerShown);
        EXPECT_EQ(Box()->Text().toStdString(), "2024-01-07");
        EXPECT_FALSE(EditorDirty) << "nothing was picked";

        if (c.undo == Undo::Toolbar) {
            ClickThroughWindow(window->ToolTab(9));
        } else {
            QMenu* tools = window->Menu("工具");
            ClickThroughWindow(window->MenuBar(), window->MenuBar()->actionGeometry(tools->menuAction()).center());
            ClickMenuItem(tools, window->Commands().Action("工具恢复"));
        }
        EXPECT_EQ(PageEntries[2].Cells[kSummary], "买米");
        EXPECT_EQ(BookField("1", 2, "摘要"), "买米");
        EXPECT_EQ(BookField("1", 3, "日期"), "2024-01-07");
        EXPECT_EQ(UndoCount, 0);
        EXPECT_EQ(window->ToolTipOf(9), std::string(NoUndoTip));
        EXPECT_EQ(ShownTexts(), std::vector<std::string>{});
    }
}

// Tab moves the focus on and keeps what the cell holds, stored or typed; the
// typed text is committed like any other when the user goes on.
TEST_F(GridEditorWindowTest, TabLeavesTheCellsTextAndMovesTheFocusOn)
{
    const struct {
        int column, row;
        const char* typed; // "" = nothing typed: the stored text, all selected
        Qt::KeyboardModifiers modifiers;
        const char* kept;
    } cases[] = {
        {kDate, 1, "", Qt::NoModifier, "2024-01-05"},
        {kDate, 2, "2024-02-03", Qt::NoModifier, "2024-02-03"},
        {kDate, 7, "2024-03-04", Qt::ShiftModifier, "2024-03-04"},
        {kSummary, 2, "", Qt::ControlModifier, "买米"},
        {kSummary, 1, "typed", Qt::NoModifier, "typed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.column) + "/" + std::to_string(c.row) + " " + c.typed);
        ClickCell(c.column, c.row);
        const int id = PageEntries[static_cast<std::size_t>(c.row)].ID;
        const std::string stored = BookField("1", id, c.column == kDate ? "日期" : "摘要");
        Keys(c.typed);
        Key(Qt::Key_Tab, c.modifiers);
        EXPECT_EQ(Box()->Text().toStdString(), c.kept);
        EXPECT_TRUE(editing->Editor().IsOpen());
        if (c.modifiers != Qt::ControlModifier) {
            EXPECT_NE(QApplication::focusWidget(), Box()) << "the focus moved on";
        }
        EXPECT_EQ(ShownTexts(), std::vector<std::string>{}) << "no warning";
        EXPECT_EQ(BookField("1", id, c.column == kDate ? "日期" : "摘要"), stored) << "nothing committed yet";

        ClickCell(kIncome, 5);
        EXPECT_EQ(PageEntries[static_cast<std::size_t>(c.row)].Cells[c.column], c.kept);
        EXPECT_EQ(BookField("1", id, c.column == kDate ? "日期" : "摘要"), c.kept);
    }
}

} // namespace
