// A commit the program refuses (a date that is no date, a customer no one
// has), driven through the window: the refused text stays in its own cell's
// editor, the cell clicked next is not opened, and once the editor moves on
// the cell it opens starts untyped. A cell whose text did not change is
// never written, stamped or recorded as a step to undo.
#include "EntryCommandsFixture.h"

#include "core/AppGlobals.h"
#include "grid/CellEditor.h"
#include "grid/CellTextBox.h"
#include "grid/PageEditing.h"
#include "grid/PageView.h"
#include "grid/PictureBox.h"
#include "mainwindow/Form1.h"
#include "pages/CellCommit.h"
#include "pages/PageState.h"
#include "support/TypeText.h"
#include "windowsupport/WindowClicks.h"

#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

constexpr const char* Stamp = "2024-03-01 10:00:00"; // every entry's time of change before the test

int ColumnNamed(const std::string& name)
{
    for (int k = 2; k <= ColumnCount(); ++k)
        if (ColumnAttributes[static_cast<std::size_t>(k)].栏目名 == name)
            return k;
    ADD_FAILURE() << "no column " << name;
    return 0;
}

class RefusedCommitTest : public EntryCommandsTest {
protected:
    void SetUp() override
    {
        EntryCommandsTest::SetUp();
        ReplaceDailyEntries({11, 12, 13, 14});
        Open();
        SwitchOn();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    void ClickCell(const std::string& column, int drawnRow)
    {
        ClickThroughWindow(window->PageView1().Picture6, CellPoint(*window, ColumnNamed(column), drawnRow));
    }
    void Type(const QString& text) { TypeText(window->windowHandle(), text); }
    void EraseTyped(int characters)
    {
        for (int i = 0; i < characters; ++i)
            QTest::keyClick(window->windowHandle(), Qt::Key_Backspace);
    }

    const CellEditor& Editor() { return editing->Editor(); }
    std::string EditorText() { return Editor().Text1->Text().toStdString(); }
    std::string TagOf(const std::string& column, int row)
    {
        return FormatCellAddress({ColumnNamed(column), row});
    }
    // The times of change of entries 11..14 as the book holds them.
    static std::vector<std::string> BookStamps()
    {
        std::vector<std::string> stamps;
        for (const int id : {11, 12, 13, 14})
            stamps.push_back(BookField("1", id, "修改时间"));
        return stamps;
    }
    // The steps to undo, each as the text before its first ",".
    static std::vector<std::string> Steps()
    {
        std::vector<std::string> steps;
        for (int k = 1; k <= UndoCount; ++k) {
            const std::string& step = UndoOperationList[static_cast<std::size_t>(k)];
            steps.push_back(step.substr(0, step.find(',')));
        }
        return steps;
    }
};

TEST_F(RefusedCommitTest, ADateThatIsNoDateKeepsTheEditorOnItsCell)
{
    ClickCell("摘要", 2);
    Type("改");
    ClickCell("日期", 3); // entry 2 stored: one step
    ASSERT_EQ(Editor().Tag, TagOf("日期", 3));
    ASSERT_EQ(Steps().size(), 1u);
    Type("2026-13-45");
    ASSERT_EQ(EditorText(), "2026-13-45");

    for (const char* where : {"支出", "摘要"}) {
        SCOPED_TRACE(where);
        ForgetShown();
        ClickCell(where, 4);
        ASSERT_EQ(ShownTexts().size(), 1u);
        EXPECT_NE(ShownTexts()[0].find("不是一个日期"), std::string::npos) << ShownTexts()[0];
        EXPECT_EQ(Editor().Tag, TagOf("日期", 3)) << "the refused text stays in its own cell";
        EXPECT_EQ(EditorText(), "2026-13-45");
        EXPECT_TRUE(EditorDirty);
        EXPECT_EQ(BookField("1", 13, "日期"), "2024-03-13");
        EXPECT_EQ(BookStamps(), (std::vector<std::string>{Stamp, Now, Stamp, Stamp}));
        EXPECT_EQ(Steps().size(), 1u);
    }

    // Corrected, the date goes in and the editor moves on, untyped.
    EraseTyped(10);
    Type("2024-03-20");
    ForgetShown();
    ClickCell("支出", 4);
    EXPECT_TRUE(ShownTexts().empty());
    EXPECT_EQ(BookField("1", 13, "日期"), "2024-03-20");
    EXPECT_EQ(Editor().Tag, TagOf("支出", 4));
    EXPECT_FALSE(EditorDirty);
    ClickCell("摘要", 1);
    EXPECT_EQ(BookStamps(), (std::vector<std::string>{Stamp, Now, Now, Stamp}));
    EXPECT_EQ(Steps(), (std::vector<std::string>{"修改：第2条帐目", "修改：第3条帐目"}));
}

// Typing into a number cell takes digits, "." and "-" anywhere, so the
// commit takes the text by the check every value of the cell passes: a text
// that is no plain number is told with the number cell's warning naming the
// column, and stays in the editor on its own cell, nothing stored; a number
// is stored as the book keeps it, and the page shows the same.
TEST_F(RefusedCommitTest, ATypedNumberIsTakenByTheColumnsCheckOfAValue)
{
    const struct {
        const char* typed;
        const char* stored; // nullptr: refused
    } cases[] = {
        {"1.5.2", nullptr}, {"--5", nullptr}, {"5-3", nullptr}, {"-", nullptr}, {".", nullptr},
        {"007", "7"},       {"12.", "12"},    {"-0.50", "-0.5"}, {"999999999999", "999999999999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::string before = BookField("1", 12, "收入");
        ClickCell("收入", 2);
        QTest::keyClick(window->windowHandle(), Qt::Key_Delete); // the cell opens all selected
        Type(QString::fromUtf8(c.typed));
        ASSERT_EQ(EditorText(), c.typed);
        ForgetShown();
        ClickCell("摘要", 3);
        if (!c.stored) {
            ASSERT_EQ(ShownTexts().size(), 1u);
            EXPECT_NE(ShownTexts()[0].find(std::string("［收入］：“") + c.typed + "”不是数字"), std::string::npos)
                << ShownTexts()[0];
            EXPECT_EQ(Editor().Tag, TagOf("收入", 2)) << "the refused text stays in its own cell";
            EXPECT_EQ(EditorText(), c.typed);
            EXPECT_EQ(BookField("1", 12, "收入"), before);
            EraseTyped(static_cast<int>(std::string(c.typed).size()));
            Type(QString::fromStdString(before));
            ClickCell("摘要", 3);
            continue;
        }
        EXPECT_TRUE(ShownTexts().empty());
        EXPECT_EQ(PageEntries[2].Cells[ColumnNamed("收入")], c.stored);
        EXPECT_EQ(BookField("1", 12, "收入"), c.stored);
    }
    EXPECT_EQ(Editor().Tag, TagOf("摘要", 3));
}

TEST_F(RefusedCommitTest, ANameNoCustomerHasKeepsTheEditorOnItsCell)
{
    ClickCell("客户", 4);
    const std::string shown = EditorText();
    ASSERT_FALSE(shown.empty());
    Type("没有这个客户");
    for (const char* where : {"客户", "摘要"}) {
        SCOPED_TRACE(where);
        ForgetShown();
        ClickCell(where, 3);
        ASSERT_EQ(ShownTexts().size(), 1u);
        EXPECT_NE(ShownTexts()[0].find("不存在你需要的用户"), std::string::npos) << ShownTexts()[0];
        EXPECT_EQ(Editor().Tag, TagOf("客户", 4));
        EXPECT_EQ(EditorText(), "没有这个客户");
        EXPECT_EQ(BookStamps(), (std::vector<std::string>(4, Stamp)));
        EXPECT_TRUE(Steps().empty());
    }

    // The customer the cell showed, typed again, is no change: nothing is
    // written, and the cell opened next is written only once typed into.
    EraseTyped(6);
    Type(QString::fromStdString(shown));
    QTest::keyClick(window->windowHandle(), Qt::Key_Escape); // the candidate list goes
    ForgetShown();
    ClickCell("客户", 3);
    EXPECT_TRUE(ShownTexts().empty());
    EXPECT_EQ(Editor().Tag, TagOf("客户", 3));
    EXPECT_FALSE(EditorDirty);
    ClickCell("摘要", 1);
    EXPECT_EQ(BookStamps(), (std::vector<std::string>(4, Stamp)));
    EXPECT_TRUE(Steps().empty());
    EXPECT_EQ(BookField("1", 14, "客户"), "2");
}

// The switch turned off under a typed text: the text cannot be stored. The
// next click meets it as every refused commit does: the message shows the
// text, the editor gives it up and stays on its cell, and the click after
// that goes on. Nothing is written.
TEST_F(RefusedCommitTest, TextTypedBeforeTheSwitchWentOffIsShownAndGivenUp)
{
    ClickCell("摘要", 1);
    Type("改");
    Button(8);
    ASSERT_FALSE(window->AllowModificationChecked());
    ForgetShown();
    ClickCell("摘要", 2);
    EXPECT_EQ(Editor().Tag, TagOf("摘要", 1));
    EXPECT_FALSE(EditorDirty);
    EXPECT_EQ(ShownTexts(),
              (std::vector<std::string>{std::string(TypedBeforeLockText) + "\r\n\r\n" + UnplacedTypedTextNote + "改"}));
    ForgetShown();
    ClickCell("摘要", 2);
    EXPECT_EQ(Editor().Tag, TagOf("摘要", 2));
    Button(8);
    ASSERT_TRUE(window->AllowModificationChecked());
    ClickCell("摘要", 3);
    EXPECT_EQ(BookField("1", 11, "摘要"), "第11条");
    EXPECT_EQ(BookStamps(), (std::vector<std::string>(4, Stamp)));
    EXPECT_TRUE(Steps().empty());
    EXPECT_TRUE(ShownTexts().empty());
}

} // namespace
