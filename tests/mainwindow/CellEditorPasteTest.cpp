// Text pasted into the cell editor by Shift+Insert or the text box's own
// context menu, or dropped on it from another program: a number cell takes
// it only whole, when it is a plain number (full-width digits as digits) and
// the editor's text with it is still one within the cell's twelve
// characters; other cells take it as typing would. The line break a copied
// cell ends with is left off; a refused text is refused whole, with the
// warning a typed character gets, the editor's text kept. A text cut to the
// cell's length is cut at a whole character. The book read back holds what
// the editor showed.
#include "EntryCommandsFixture.h"

#include "grid/CellEditor.h"
#include "grid/CellTextBox.h"
#include "grid/PageEditing.h"
#include "grid/PageView.h"
#include "grid/PictureBox.h"
#include "mainwindow/Form1.h"
#include "support/TypeText.h"
#include "windowsupport/WindowClicks.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTest>
#include <QTextCursor>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int Date = 2, Summary = 3, Income = 6;

enum class Path { ShiftInsert, ContextMenu, Drop };

struct PasteCase {
    const char* name;
    int column;
    const char* field;
    const char* typed;  // typed first, the caret after it; "" empties the cell
    const char* pasted;
    const char* shown;  // the editor's text after the paste: the typed text alone when refused
    const char* stored; // the book's field once committed
};

class CellEditorPasteTest : public EntryCommandsTest, public testing::WithParamInterface<Path> {
protected:
    void SetUp() override
    {
        EntryCommandsTest::SetUp();
        ReplaceDailyEntries({11, 12, 13});
        Open();
        SwitchOn();
        window->resize(1100, 600);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    CellTextBox* Text1() const { return editing->Editor().Text1; }
    PictureBox* Grid() const { return window->PageView1().Picture6; }
    QPoint CaretPoint() const { return Text1()->cursorRect().center(); }

    void Paste(const QString& text)
    {
        switch (GetParam()) {
        case Path::ShiftInsert:
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(window->windowHandle(), Qt::Key_Insert, Qt::ShiftModifier);
            return;
        case Path::ContextMenu: {
            QGuiApplication::clipboard()->setText(text);
            ClickThroughWindow(Text1()->viewport(), CaretPoint(), Qt::RightButton);
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            auto* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
            ASSERT_NE(paste, nullptr);
            ClickMenuItem(menu, paste);
            return;
        }
        case Path::Drop:
            DropThroughWindow(Text1()->viewport(), CaretPoint(), text);
            return;
        }
    }
};

TEST_P(CellEditorPasteTest, PastedTextPassesTheFilterOfTypedKeys)
{
    std::string ninetyNine;
    for (int i = 0; i < 99; ++i)
        ninetyNine += "表";
    const std::string hundredWithEmoji = ninetyNine + "😀";
    const std::vector<PasteCase> cases = {
        {"收入, a thousands comma", Income, "收入", "5", "1,234", "5", "5"},
        {"收入, a space", Income, "收入", "5", "1 234", "5", "5"},
        {"收入, letters", Income, "收入", "5", "abc", "5", "5"},
        {"收入, two cells copied side by side", Income, "收入", "5", "3\t4", "5", "5"},
        {"收入, a decimal number", Income, "收入", "5", "12.5", "512.5", "512.5"},
        {"收入, full-width digits and 。", Income, "收入", "5", "１２。５", "512.5", "512.5"},
        {"收入, a copied cell ending in a line break", Income, "收入", "5", "34\r\n", "534", "534"},
        {"收入, 13 digits", Income, "收入", "", "1234567890123", "", "0"},
        {"收入, 13 digits and a minus", Income, "收入", "", "-1234567890123", "", "0"},
        {"收入, a date", Income, "收入", "", "2024-03-05", "", "0"},
        {"收入, two points", Income, "收入", "", "1.5.2", "", "0"},
        {"收入, a Chinese numeral", Income, "收入", "", "三", "", "0"},
        {"收入, blanks only", Income, "收入", "5", "  ", "5", "5"},
        {"收入, the largest number, blanks around", Income, "收入", "", " 999999999999 ", "999999999999",
         "999999999999"},
        {"收入, the largest negative number is 13 characters", Income, "收入", "", "-999999999999", "", "0"},
        {"收入, twelve characters with the typed one", Income, "收入", "5", "12345678901", "512345678901",
         "512345678901"},
        {"收入, thirteen with the typed one", Income, "收入", "5", "123456789012", "5", "5"},
        {"收入, a minus after the typed digit", Income, "收入", "5", "-3", "5", "5"},
        {"收入, a negative number in an emptied cell", Income, "收入", "", "-3", "-3", "-3"},
        {"日期, a slash", Date, "日期", "2024-03-06", "/1", "2024-03-06", "2024-03-06"},
        {"日期, digits", Date, "日期", "2024-03-", "07", "2024-03-07", "2024-03-07"},
        {"日期, a whole date after a partly typed one", Date, "日期", "2024-03-1", "2024-12-25", "2024-03-1",
         "2024-03-01"},
        {"日期, a whole date into an emptied cell", Date, "日期", "", "2024-12-25", "2024-12-25", "2024-12-25"},
        {"日期, a copied date cell, blanks around", Date, "日期", "", " 2024-12-25\r\n", "2024-12-25", "2024-12-25"},
        {"日期, a date longer than the cell", Date, "日期", "5", "2024-012-25", "5", "2030-01-05"},
        {"日期, no date", Date, "日期", "2024-03-1", "-", "2024-03-1", "2024-03-01"},
        {"摘要 takes any text", Summary, "摘要", "x", "1,234", "x1,234", "x1,234"},
        {"摘要, cut to its 100 characters before an emoji", Summary, "摘要", "", hundredWithEmoji.c_str(),
         ninetyNine.c_str(), ninetyNine.c_str()},
    };
    for (const PasteCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClickThroughWindow(Grid(), CellPoint(*window, c.column, 2));
        ASSERT_EQ(editing->Editor().Tag, "0" + std::to_string(c.column) + "2");
        if (*c.typed)
            TypeText(window->windowHandle(), QString::fromUtf8(c.typed));
        else
            QTest::keyClick(window->windowHandle(), Qt::Key_Delete); // the cell opens all selected
        ASSERT_EQ(Text1()->toPlainText().toStdString(), c.typed);
        ForgetShown();
        ASSERT_NO_FATAL_FAILURE(Paste(QString::fromUtf8(c.pasted)));
        EXPECT_EQ(Text1()->toPlainText().toStdString(), c.shown);
        const bool refused = std::string(c.shown) == c.typed;
        EXPECT_EQ(ShownTexts().size(), refused ? 1u : 0u) << "a refused paste is told";
        ClickThroughWindow(Grid(), CellPoint(*window, Summary, 1)); // commits
        EXPECT_EQ(ShownTexts().size(), refused ? 1u : 0u) << "the commit refuses nothing";
        EXPECT_EQ(BookField("1", 12, c.field), c.stored);
    }
}

// A date pasted over a selected part of the date (the day "12" of
// 2024-03-12) is taken only when the editor's text is then a date, never cut
// to one the user did not paste.
TEST_P(CellEditorPasteTest, ADatePastedOverPartOfADateIsTakenOnlyWhenTheDateIsWhole)
{
    if (GetParam() == Path::Drop)
        GTEST_SKIP() << "a drop goes in at the drop point, replacing no selection";
    const struct {
        const char* pasted;
        const char* shown;
        const char* stored;
    } cases[] = {
        {"2024-12-25", "2024-03-12", "2024-03-12"},
        {"25", "2024-03-25", "2024-03-25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted);
        ClickThroughWindow(Grid(), CellPoint(*window, Date, 2));
        ASSERT_EQ(Text1()->toPlainText().toStdString(), BookField("1", 12, "日期"));
        ASSERT_EQ(Text1()->toPlainText(), QStringLiteral("2024-03-12"));
        QTextCursor day = Text1()->textCursor();
        day.setPosition(8);
        day.setPosition(10, QTextCursor::KeepAnchor);
        Text1()->setTextCursor(day);
        ForgetShown();
        ASSERT_NO_FATAL_FAILURE(Paste(QString::fromUtf8(c.pasted)));
        EXPECT_EQ(Text1()->toPlainText().toStdString(), c.shown);
        const bool refused = std::string(c.shown) == "2024-03-12";
        EXPECT_EQ(ShownTexts().size(), refused ? 1u : 0u);
        ClickThroughWindow(Grid(), CellPoint(*window, Summary, 1)); // commits
        EXPECT_EQ(BookField("1", 12, "日期"), c.stored);
        if (!refused) {
            EXPECT_EQ(ShownTexts().size(), 0u);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, CellEditorPasteTest, testing::Values(Path::ShiftInsert, Path::ContextMenu, Path::Drop),
                         [](const testing::TestParamInfo<Path>& info) {
                             switch (info.param) {
                             case Path::ShiftInsert: return "ShiftInsert";
                             case Path::ContextMenu: return "ContextMenuPaste";
                             case Path::Drop: return "Drop";
                             }
                             return "?";
                         });

} // namespace
