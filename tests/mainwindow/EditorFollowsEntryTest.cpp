// The cell editor stands on an entry, not on a screen row. On a page just
// opened (the loader shows the scroll bar from four entries on, scrolled
// down), an entry added at the page's end — Enter through the last cell, a
// double click or a click on the band under the last row — moves the rows by
// the bar's rule for the new count; the editor opens on the new entry, text
// typed there is stored in it and every other entry stays as it was, and the
// band's hint never stands over an entry. The paging keys step by the rows
// shown whole: repeated presses show every entry and reach the first and the
// last one. The editor is shown exactly while its entry's row is drawn, and
// a key that leaves a text the commit refuses moves neither the editor nor
// the rows.
#include "EntryCommandsFixture.h"

#include "controls/TreeView.h"
#include "controls/VScroll.h"
#include "core/AppGlobals.h"
#include "core/storage/BookDatabase.h"
#include "grid/CellEditor.h"
#include "grid/CellTextBox.h"
#include "grid/GridHover.h"
#include "grid/PageEditing.h"
#include "grid/PageView.h"
#include "grid/PictureBox.h"
#include "mainwindow/Form1.h"
#include "mainwindow/PageTreeWindow.h"
#include "pages/PageModel.h"
#include "pages/PageState.h"
#include "support/TypeText.h"
#include "windowsupport/WindowClicks.h"

#include <QLabel>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int Date = 2;    // 日期
constexpr int Summary = 3; // 摘要, a text column 20 wide

enum class Gesture { EnterThroughLastCell, DoubleClickOnBand, ClickOnBand };

const char* NameOf(Gesture gesture)
{
    switch (gesture) {
    case Gesture::EnterThroughLastCell: return "EnterThroughLastCell";
    case Gesture::DoubleClickOnBand: return "DoubleClickOnBand";
    case Gesture::ClickOnBand: return "ClickOnBand";
    }
    return "?";
}

class EditorFollowsEntryTest : public EntryCommandsTest {
protected:
    // The daily page of `count` entries as the user opens it from the page
    // tree in a window `height` high; every `tallEvery`-th entry (0: none)
    // has a 摘要 of three lines.
    void OpenPage(int count, int tallEvery = 0, int height = 600)
    {
        std::vector<int> ids;
        for (int id = 11; id < 11 + count; ++id)
            ids.push_back(id);
        ReplaceDailyEntries(ids);
        for (int k = 1; tallEvery > 0 && k <= count; ++k)
            if (k % tallEvery == 0)
                TheBookDatabase().Execute("UPDATE 1 SET [摘要]=? WHERE ID=?",
                                          {std::string(45, 'x'), ids[static_cast<std::size_t>(k - 1)]});
        Open();
        InstallPageTreeCommands(*window);
        SwitchOn();
        window->resize(1100, height);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        for (const int page : {5, 0}) {
            ClickTreeNode(*window, window->TreeView1()->F_查Key(PageNodeKeyBase + page));
            ASSERT_TRUE(WaitUntil([page] { return CurrentPage == page; }));
        }
        ASSERT_EQ(EntryCount(), count);
        ASSERT_EQ(Bar().value(), count > 3 ? count - 3 : 0) << "as the loader leaves a page just read";
    }

    VScroll& Bar() const { return *window->VScroll1(); }
    QWindow* Typing() const { return window->windowHandle(); }
    PictureBox* Grid() const { return window->PageView1().Picture6; }
    int DrawnRows() const { return static_cast<int>(window->PageView1().RowBottoms.size()) - 1; }
    QPoint Band() const { return CellPoint(*window, Summary, DrawnRows() + 1); }
    int EditedEntry() const { return std::stoi(editing->Editor().Tag.substr(2)); }
    int EditedColumn() const { return std::stoi(editing->Editor().Tag.substr(0, 2)); }

    // The entries drawn whole above the totals strip, read from the window's
    // boxes as they stand on screen.
    std::set<int> WhollyShown() const
    {
        const PageView& view = window->PageView1();
        const int totalsTop = TotalsTop();
        std::set<int> shown;
        for (int i = 1; i <= DrawnRows(); ++i)
            if (view.RowBottoms[static_cast<std::size_t>(i)] < totalsTop)
                shown.insert(Bar().value() + i);
        return shown;
    }

    // The top of the totals strip in the grid's y, as the boxes stand on screen.
    int TotalsTop() const
    {
        return window->PageView1().Picture5->mapTo(window.get(), QPoint(0, 0)).y() -
               Grid()->mapTo(window.get(), QPoint(0, 0)).y();
    }
    // Whether any of entry's row shows above the totals strip.
    bool RowSeen(int entry) const
    {
        const int drawn = entry - Bar().value();
        return drawn >= 1 && drawn <= DrawnRows() &&
               window->PageView1().RowBottoms[static_cast<std::size_t>(drawn - 1)] < TotalsTop();
    }
    // One notch of the wheel over the row strip, handed on by the window's
    // hook a little later: the rows move by one entry.
    void TurnWheel(int delta)
    {
        PictureBox* strip = window->PageView1().Picture2;
        const QPoint at(10, window->PageView1().RowBottoms.at(1) + 5);
        MoveThroughWindow(strip, at);
        const int before = Bar().value();
        WheelThroughWindow(strip, at, delta);
        ASSERT_TRUE(WaitUntil([&] { return Bar().value() == before - delta / 120; }));
    }

    // The open editor is shown over the entry it edits.
    void ExpectEditorOver(int entry)
    {
        ASSERT_TRUE(editing->Editor().IsOpen());
        EXPECT_EQ(EditedEntry(), entry);
        const std::vector<std::int32_t>& bottoms = window->PageView1().RowBottoms;
        const int drawn = entry - Bar().value();
        ASSERT_GE(drawn, 1);
        ASSERT_LE(drawn, DrawnRows());
        EXPECT_EQ(editing->Editor().Label3->y(), bottoms[static_cast<std::size_t>(drawn - 1)]);
    }

    // The mouse comes to the band under the last row, which shows its hint.
    void HoverOverTheBand()
    {
        MoveThroughWindow(Grid(), CellPoint(*window, Summary, 1)); // from elsewhere: a move, whatever came before
        MoveThroughWindow(Grid(), Band());
        ASSERT_FALSE(editing->Hover().Label1->isHidden());
    }

    // The add-entry hint is hidden, or stands in the band under the last entry.
    void ExpectHintOnlyInTheBand()
    {
        const QLabel* hint = editing->Hover().Label1;
        if (hint->isHidden())
            return;
        EXPECT_EQ(Bar().value() + DrawnRows(), EntryCount()) << "the band is drawn under the last entry";
        EXPECT_GT(hint->y(), window->PageView1().RowBottoms.back()) << "the hint stands over an entry";
    }
};

class AddEntryTest : public EditorFollowsEntryTest, public testing::WithParamInterface<std::tuple<int, Gesture>> {};

TEST_P(AddEntryTest, TextTypedAfterTheAddLandsInTheNewEntryAlone)
{
    const auto [count, gesture] = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenPage(count));
    const std::vector<std::string> before = BookRows("1");
    switch (gesture) {
    case Gesture::EnterThroughLastCell:
        ClickThroughWindow(Grid(), CellPoint(*window, Summary, count - Bar().value()));
        ASSERT_EQ(EditedEntry(), count);
        for (int presses = 0; presses < 12 && EntryCount() == count; ++presses)
            QTest::keyClick(Typing(), Qt::Key_Return);
        ASSERT_EQ(EntryCount(), count + 1);
        ExpectEditorOver(count + 1);
        EXPECT_EQ(EditedColumn(), 2) << "the new entry's first column";
        QTest::keyClick(Typing(), Qt::Key_Return);
        break;
    case Gesture::DoubleClickOnBand:
        ASSERT_NO_FATAL_FAILURE(HoverOverTheBand());
        DoubleClickThroughWindow(Grid(), Band());
        break;
    case Gesture::ClickOnBand:
        ASSERT_NO_FATAL_FAILURE(HoverOverTheBand());
        ClickThroughWindow(Grid(), Band());
        break;
    }
    ASSERT_EQ(EntryCount(), count + 1);
    ExpectEditorOver(count + 1);
    EXPECT_EQ(EditedColumn(), Summary);
    ExpectHintOnlyInTheBand();

    TypeText(Typing(), QStringLiteral("新帐目"));
    QTest::keyClick(Typing(), Qt::Key_Return);

    const std::vector<std::string> after = BookRows("1");
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(std::vector<std::string>(after.begin(), after.end() - 1), before) << "the other entries are unchanged";
    EXPECT_EQ(BookField("1", PageEntries.at(static_cast<std::size_t>(count + 1)).ID, "摘要"), "新帐目");
    ExpectHintOnlyInTheBand();
}

INSTANTIATE_TEST_SUITE_P(PagesOfOneToEightEntries, AddEntryTest,
                         testing::Combine(testing::Range(1, 9),
                                          testing::Values(Gesture::EnterThroughLastCell, Gesture::DoubleClickOnBand,
                                                          Gesture::ClickOnBand)),
                         [](const testing::TestParamInfo<std::tuple<int, Gesture>>& info) {
                             return std::to_string(std::get<0>(info.param)) + "Entries" +
                                    NameOf(std::get<1>(info.param));
                         });

struct PageCase {
    int entries;
    int tallEvery; // every so many entries one of three lines; 0: none
};

class PageKeysTest : public EditorFollowsEntryTest, public testing::WithParamInterface<std::tuple<PageCase, bool>> {};

// From the top (Page Down) or the end (Page Up), each press moves by the rows
// shown whole and the editor stays on an entry shown whole, until it stands
// on the last (the first) entry; by then every entry has been shown whole.
TEST_P(PageKeysTest, RepeatedPressesShowEveryEntryAndReachTheOtherEnd)
{
    const auto [page, down] = GetParam();
    const int n = page.entries;
    ASSERT_NO_FATAL_FAILURE(OpenPage(n, page.tallEvery));
    ClickThroughWindow(Grid(), CellPoint(*window, Summary, 1));
    QTest::keyClick(Typing(), down ? Qt::Key_Home : Qt::Key_End);
    const int goal = down ? n : 1;
    ExpectEditorOver(down ? 1 : n);
    std::set<int> seen = WhollyShown();
    int presses = 0;
    while (!(EditedEntry() == goal && WhollyShown().count(goal) != 0) && presses <= n) {
        QTest::keyClick(Typing(), down ? Qt::Key_PageDown : Qt::Key_PageUp);
        ++presses;
        const std::set<int> shown = WhollyShown();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.count(EditedEntry()), 1u) << "press " << presses << ": the editor's entry is shown whole";
        ExpectEditorOver(EditedEntry());
        seen.insert(shown.begin(), shown.end());
    }
    EXPECT_EQ(EditedEntry(), goal) << "after " << presses << " presses";
    std::set<int> every;
    for (int k = 1; k <= n; ++k)
        every.insert(k);
    EXPECT_EQ(seen, every);
    // Pressed once more at the end, the key leaves the editor where it is.
    const int top = Bar().value();
    QTest::keyClick(Typing(), down ? Qt::Key_PageDown : Qt::Key_PageUp);
    EXPECT_EQ(Bar().value(), top);
    EXPECT_EQ(EditedEntry(), goal);
}

INSTANTIATE_TEST_SUITE_P(PageLengths, PageKeysTest,
                         testing::Combine(testing::Values(PageCase{1, 0}, PageCase{4, 0}, PageCase{5, 0},
                                                          PageCase{6, 0}, PageCase{20, 0}, PageCase{46, 0},
                                                          PageCase{100, 0}, PageCase{46, 4}, PageCase{100, 3}),
                                          testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<PageCase, bool>>& info) {
                             const PageCase& page = std::get<0>(info.param);
                             return std::to_string(page.entries) + "Entries" +
                                    (page.tallEvery ? "TallEvery" + std::to_string(page.tallEvery) : "") +
                                    (std::get<1>(info.param) ? "PageDownFromTop" : "PageUpFromEnd");
                         });

// Scrolled up notch by notch with the wheel, the entry under the editor
// moves down the rows and below them: the editor shows over it while any of
// its row shows above the totals strip and hides once none does (a row
// covered whole by the strip is not drawn for it), where a key typed reaches
// no entry. Scrolled back, the editor shows again with the text it had.
// Windows of several heights put the rows at several places under the
// strip; the editor starts on the first row or the last one shown whole.
struct WheelCase {
    int height;     // of the window, 1100 wide
    bool lastWhole; // the editor on the last row shown whole, else on the first row
};

class WheelTest : public EditorFollowsEntryTest, public testing::WithParamInterface<WheelCase> {};

TEST_P(WheelTest, TheEditorIsShownExactlyWhileItsEntrysRowShows)
{
    const WheelCase c = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenPage(60, 0, c.height));
    const int entry = c.lastWhole ? *WhollyShown().rbegin() : Bar().value() + 1;
    ClickThroughWindow(Grid(), CellPoint(*window, Summary, entry - Bar().value()));
    ExpectEditorOver(entry);
    const QString text = editing->Editor().Text1->toPlainText();
    const std::vector<std::string> book = BookRows("1");
    bool typedBelow = false;
    while (entry - Bar().value() <= DrawnRows() + 2 && Bar().value() > 0) {
        ASSERT_NO_FATAL_FAILURE(TurnWheel(120));
        SCOPED_TRACE("entry " + std::to_string(entry) + " as row " + std::to_string(entry - Bar().value()) + " of " +
                     std::to_string(DrawnRows()) + " drawn");
        const bool seen = RowSeen(entry);
        ASSERT_EQ(editing->Editor().IsOpen(), seen);
        if (seen) {
            ExpectEditorOver(entry);
        } else if (!typedBelow) {
            QTest::keyClick(Typing(), Qt::Key_9);
            typedBelow = true;
        }
    }
    ASSERT_TRUE(typedBelow);
    while (!RowSeen(entry))
        ASSERT_NO_FATAL_FAILURE(TurnWheel(-120));
    ExpectEditorOver(entry);
    EXPECT_EQ(editing->Editor().Text1->toPlainText(), text);
    EXPECT_FALSE(EditorDirty);
    ClickThroughWindow(Grid(), CellPoint(*window, Summary, 1)); // commits whatever the editor holds
    EXPECT_EQ(BookRows("1"), book);
}

INSTANTIATE_TEST_SUITE_P(WindowHeights, WheelTest,
                         testing::Values(WheelCase{600, false}, WheelCase{500, false}, WheelCase{500, true},
                                         WheelCase{505, true}, WheelCase{510, true}, WheelCase{515, true}),
                         [](const testing::TestParamInfo<WheelCase>& info) {
                             return "Height" + std::to_string(info.param.height) +
                                    (info.param.lastWhole ? "LastWholeRow" : "FirstRow");
                         });

// A window of 1100 × about 500, 60 entries a page down: the editor on the
// last row the user sees whole, only its lower line under the totals strip's
// top (the window made as much lower as puts it there); one notch up puts
// the row's top line there, the row covered whole. "9" typed then and a click
// on row 1 store nothing: the editor hid with its row.
TEST_F(EditorFollowsEntryTest, AKeyTypedAfterTheWheelHidTheEditorsRowIsStoredNowhere)
{
    ASSERT_NO_FATAL_FAILURE(OpenPage(60, 0, 500));
    ClickThroughWindow(Grid(), CellPoint(*window, Summary, 1));
    QTest::keyClick(Typing(), Qt::Key_Home);
    QTest::keyClick(Typing(), Qt::Key_PageDown);
    ASSERT_GT(Bar().value(), 0);
    // The lowest drawn row whose lower line is not below the strip's top.
    const auto lastSeenWhole = [&] {
        const std::vector<std::int32_t>& bottoms = window->PageView1().RowBottoms;
        int row = DrawnRows();
        while (row > 1 && bottoms[static_cast<std::size_t>(row)] > TotalsTop())
            --row;
        return row;
    };
    const auto gap = [&] {
        return TotalsTop() - window->PageView1().RowBottoms.at(static_cast<std::size_t>(lastSeenWhole()));
    };
    if (const int lower = gap(); lower > 0) {
        window->resize(1100, 500 - lower);
        ASSERT_TRUE(WaitUntil([&] { return gap() == 0; }));
    }
    const int entry = Bar().value() + lastSeenWhole();
    ClickThroughWindow(Grid(), CellPoint(*window, Summary, entry - Bar().value()));
    ExpectEditorOver(entry);
    const std::vector<std::string> book = BookRows("1");
    ASSERT_NO_FATAL_FAILURE(TurnWheel(120));
    EXPECT_FALSE(RowSeen(entry));
    EXPECT_FALSE(editing->Editor().IsOpen());
    QTest::keyClick(Typing(), Qt::Key_9);
    ClickThroughWindow(Grid(), CellPoint(*window, Summary, 1));
    EXPECT_EQ(BookRows("1"), book);
    ExpectEditorOver(Bar().value() + 1);
}

// 2024-13-45 typed into 日期 of entry 12: every key that would leave the
// cell commits first, and the refused commit leaves the rows, the editor and
// its text where they are. Corrected, the text is stored and the key goes on.
TEST_F(EditorFollowsEntryTest, AKeyLeavingARefusedTextMovesNothing)
{
    constexpr int entry = 12;
    ASSERT_NO_FATAL_FAILURE(OpenPage(80));
    ClickThroughWindow(Grid(), CellPoint(*window, Summary, 1));
    QTest::keyClick(Typing(), Qt::Key_Home);
    ASSERT_EQ(Bar().value(), 0);
    ASSERT_EQ(WhollyShown().count(entry), 1u);
    ClickThroughWindow(Grid(), CellPoint(*window, Date, entry));
    ExpectEditorOver(entry);
    TypeText(Typing(), QStringLiteral("2024-13-45"));
    const std::vector<std::string> book = BookRows("1");
    struct Key {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    };
    for (const Key& key : {Key{"Page Down", Qt::Key_PageDown}, Key{"End", Qt::Key_End}, Key{"Page Up", Qt::Key_PageUp},
                           Key{"Home", Qt::Key_Home}, Key{"Down", Qt::Key_Down}, Key{"Up", Qt::Key_Up},
                           Key{"Enter", Qt::Key_Return}, Key{"Ctrl+Right", Qt::Key_Right, Qt::ControlModifier},
                           Key{"Ctrl+Left", Qt::Key_Left, Qt::ControlModifier}}) {
        SCOPED_TRACE(key.name);
        ForgetShown();
        QTest::keyClick(Typing(), key.key, key.modifiers);
        EXPECT_EQ(ShownTexts().size(), 1u) << "the refusal is told once";
        EXPECT_EQ(Bar().value(), 0);
        ExpectEditorOver(entry);
        EXPECT_EQ(EditedColumn(), Date);
        EXPECT_EQ(editing->Editor().Text1->toPlainText(), QStringLiteral("2024-13-45"));
        EXPECT_EQ(BookRows("1"), book);
    }
    QTest::keyClick(Typing(), Qt::Key_A, Qt::ControlModifier);
    TypeText(Typing(), QStringLiteral("2024-03-05"));
    ForgetShown();
    QTest::keyClick(Typing(), Qt::Key_PageDown);
    EXPECT_EQ(ShownTexts().size(), 0u);
    EXPECT_GT(Bar().value(), 0);
    EXPECT_GT(EditedEntry(), entry);
    EXPECT_EQ(BookField("1", PageEntries.at(entry).ID, "日期"), "2024-03-05");
}

} // namespace
