// Moving through the page in the entry editor: the buttons with their end
// warnings and the unsaved-change question, the row-number jump, 新增, the
// keys that walk the fields and the entries, and the scrolled field panel.
#include "EntryEditorFixture.h"

#include "controls/Command.h"
#include "core/AppGlobals.h"
#include "core/dialogs/MessageHook.h"
#include "entryaids/EntryFieldBox.h"
#include "entryaids/Form20.h"
#include "pages/PageState.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

// Moves the entry editor between the five entries of a page by buttons, keys and the row-number
// field, and checks which entry and field it ends on and what it asked or warned. ShownEntryRow is
// the row shown, counted from 1, and messages records each message and supplies the queued
// answers. Typing turns on the save button Command3, and leaving a changed entry then brings the
// question. ForgetShown empties the record between steps, so each check sees only its own
// messages. Tests that only move about do without SwitchOn.
constexpr int RowNumber = 1, Date = 2, Summary = 3, Customer = 4, Difference = 8, Balance = 9, ChangeTime = 11;
constexpr const char* FirstWarning = "再上一条，没有帐目了。";
constexpr const char* LastWarning = "再下一条，没有帐目了。";
// Asked by each way of leaving a changed entry: the buttons, the row number and closing.
constexpr const char* Question = "帐目被修改过，而且还没有保存！\r\n\r\n你是否要保存他？";

// Fixture whose page holds five entries, so row 1 and row 5 are the ends the warnings speak of.
class Form20Moving : public EntryEditorTest {
protected:
    void SetUp() override
    {
        EntryEditorTest::SetUp();
        ReplaceDailyEntries({1, 2, 3, 4, 5});
    }
    // Replaces the whole text of a field by typing.
    static void Retype(Form20& editor, int column, const QString& text)
    {
        Field(editor, column)->selectAll();
        Type(editor, column, text);
    }
};

// At an end the warning comes before the question: there is no entry to go to, so nothing would be
// lost.
TEST_F(Form20Moving, TheEndWarningsAskNothingAndTheButtonsStepThroughThePage)
{
    OpenBook();
    SwitchOn();
    ASSERT_TRUE(WithEditor([&](Form20& editor) {
        Retype(editor, Summary, "改过");
        ASSERT_TRUE(editor.Command3->Enabled());
        // Command1 goes back. On row 1 it only warns, and the typed text stays in the field.
        Click(editor.Command1);
        EXPECT_EQ(ShownTexts(), std::vector<std::string>{FirstWarning});
        EXPECT_EQ(editor.ShownEntryRow, 1);
        EXPECT_EQ(Text(editor, Summary), "改过");

        ForgetShown();
        messages->answers = {MessageAnswer::No};
        // Command2 goes forward. Now the change would be left behind, so the question comes, and
        // No lets the move go on.
        Click(editor.Command2);
        EXPECT_EQ(ShownTexts(), std::vector<std::string>{Question});
        EXPECT_EQ(messages->shown[0].title, "帐目没有保存");
        EXPECT_EQ(editor.ShownEntryRow, 2);
        EXPECT_FALSE(editor.Command3->Enabled());
        // PageEntries is indexed by row number, so this is the first entry, which the editor has
        // just left.
        EXPECT_EQ(PageEntries[1].Cells[Summary], "第1条"); // "No" dropped the change

        ForgetShown();
        for (int row = 3; row <= 5; ++row)
            Click(editor.Command2);
        EXPECT_EQ(editor.ShownEntryRow, 5);
        EXPECT_EQ(Text(editor, RowNumber), "5");
        // One step past row 5. Nothing has been typed since the last move, so the end warning
        // stands alone.
        Click(editor.Command2);
        EXPECT_EQ(ShownTexts(), std::vector<std::string>{LastWarning});
        EXPECT_EQ(editor.ShownEntryRow, 5);
    }));
}

// Esc is tried in a field and on the window itself; neither may close the editor or drop the text.
// Closing with the answer Yes then saves.
TEST_F(Form20Moving, EscDoesNotCloseAndClosingOffersToSaveTheChange)
{
    OpenBook();
    SwitchOn();
    ASSERT_TRUE(WithEditor([&](Form20& editor) {
        Retype(editor, Summary, "关前改的");
        Key(editor, Summary, Qt::Key_Escape);
        QTest::keyClick(&editor, Qt::Key_Escape);
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(Text(editor, Summary), "关前改的");
        messages->answers = {MessageAnswer::Yes};
        // Closed here, inside the function, so that the question and the hidden window can be
        // checked at once.
        editor.close();
        EXPECT_FALSE(editor.isVisible());
        EXPECT_EQ(ShownTexts(), std::vector<std::string>{Question});
    }));
    EXPECT_EQ(BookField("1", 1, "摘要"), "关前改的");
    // Saving on the way out leaves one undo step, as the save button does.
    EXPECT_EQ(UndoCount, 1);
}

// Typing is enough to jump, without Enter. No SwitchOn is needed either, since a row number
// changes no entry.
TEST_F(Form20Moving, TheRowNumberFieldJumpsOnlyToAnEntryOfThePage)
{
    OpenBook();
    ASSERT_TRUE(WithEditor([&](Form20& editor) {
        // Below the page, no number, and beyond the page. 99 passes through 9 while it is typed,
        // and five entries have no row 9 either.
        for (const char* typed : {"0", "x", "99"}) {
            Retype(editor, RowNumber, typed);
            EXPECT_EQ(editor.ShownEntryRow, 1) << typed;
            EXPECT_EQ(Text(editor, Summary), "第1条") << typed;
        }
        Retype(editor, RowNumber, "3");
        EXPECT_EQ(editor.ShownEntryRow, 3);
        EXPECT_EQ(Text(editor, RowNumber), "3");
        EXPECT_EQ(Text(editor, Summary), "第3条");
        EXPECT_TRUE(Field(editor, RowNumber)->hasFocus());
        // Text typed into the row-number field is no change to the entry, so there is nothing to
        // save and moving on asks nothing.
        EXPECT_FALSE(editor.Command3->Enabled());
    }));
    EXPECT_TRUE(messages->shown.empty());
}

// A save refused with its message (a customer no one has, a date that is no
// date) keeps the typed fields on their own entry, whatever move asked for
// it; once the user drops them, the entry shown next starts untyped.
TEST_F(Form20Moving, YesToTheQuestionStaysOnTheEntryWhenTheSaveIsRefused)
{
    OpenBook();
    SwitchOn();
    ASSERT_TRUE(WithEditor([&](Form20& editor) {
        // What is typed, where, and a part of the message that refuses it.
        struct Refused { int column; const char* typed; const char* told; };
        const Refused cases[] = {{Customer, "没有这个客户", "在【日常收支】类别中，\r\n不存在你需要的用户！！！"},
                                 {Date, "2026-13-45", "不是一个日期"}};
        // Four ways to leave the entry, each with a name for the failure trace. The functions hold
        // the editor by reference and are used only while it is open.
        const std::pair<const char*, std::function<void()>> moves[] = {
            {"下一条", [&] { Click(editor.Command2); }},
            {"新增", [&] { Click(editor.Command4); }},
            {"序号", [&] { Retype(editor, RowNumber, "4"); }},
            {"关闭", [&] { editor.close(); }},
        };
        for (const Refused& refused : cases) {
            // Kept so the field can be put right after the four moves; the next case then fails on
            // its own field alone.
            const std::string before = Text(editor, refused.column);
            Retype(editor, refused.column, refused.typed);
            for (const auto& [name, move] : moves) {
                SCOPED_TRACE(std::string(refused.typed) + " " + name);
                ForgetShown();
                // Queued anew for each move, because each one asks the question again.
                messages->answers = {MessageAnswer::Yes};
                move();
                // Exactly the question and then the refusal. The test stops here otherwise, as the
                // lines below read both.
                ASSERT_EQ(messages->shown.size(), 2u);
                EXPECT_EQ(messages->shown[0].text, Question);
                EXPECT_NE(messages->shown[1].text.find(refused.told), std::string::npos) << messages->shown[1].text;
                EXPECT_TRUE(editor.isVisible());
                EXPECT_EQ(editor.ShownEntryRow, 1);
                // For the row-number move this field held the typed 4; it must show the entry that
                // is really open again.
                EXPECT_EQ(Text(editor, RowNumber), "1");
                EXPECT_EQ(Text(editor, refused.column), refused.typed);
                EXPECT_TRUE(editor.Command3->Enabled());
                // 新增 must not add an entry when the save before it was refused.
                EXPECT_EQ(EntryCount(), 5);
            }
            Retype(editor, refused.column, QString::fromStdString(before));
        }
        ForgetShown();
        // The texts are back to their old values, yet the entry still counts as changed, so the
        // question comes once more. No drops the change and moves on.
        messages->answers = {MessageAnswer::No};
        Click(editor.Command2);
        EXPECT_EQ(ShownTexts(), std::vector<std::string>{Question});
        EXPECT_EQ(editor.ShownEntryRow, 2);
        EXPECT_FALSE(editor.Command3->Enabled()) << "the entry shown next starts untyped";
        ForgetShown();
        Click(editor.Command2);
        EXPECT_TRUE(messages->shown.empty()) << "nothing typed, nothing asked";
        EXPECT_EQ(editor.ShownEntryRow, 3);
    }));
    // Two refused texts and four moves make eight refused saves, and none may leave an undo step.
    EXPECT_EQ(UndoCount, 0);
    // The change times show that no entry visited was written, not even with equal values.
    for (const int id : {1, 2, 3})
        EXPECT_EQ(BookField("1", id, "修改时间"), "2024-03-01 10:00:00") << id;
}

// A user who may edit gets a sixth entry and sees it at once; a guest gets a message and stays
// where he was.
TEST_F(Form20Moving, NewAddsAnEntryAndShowsItButAGuestGetsTheRefusalAndStaysOnItsEntry)
{
    OpenBook();
    SwitchOn();
    ASSERT_TRUE(WithEditor([&](Form20& editor) {
        Click(editor.Command4);
        EXPECT_EQ(EntryCount(), 6);
        EXPECT_EQ(editor.ShownEntryRow, 6);
        EXPECT_EQ(Text(editor, RowNumber), "6");
        // A new entry starts with the current date of the tests' clock.
        EXPECT_EQ(Text(editor, Date), "2030-01-02");
        // Adding is not typing: the new entry has no unsaved change until a field is edited.
        EXPECT_FALSE(editor.Command3->Enabled());
    }));
    // Once the editor has closed, the new entry is in the book as well as on the page.
    EXPECT_EQ(BookRows("1").size(), 6u);

    LogIn(Fixture::Guest, "访客", "客人");
    ASSERT_TRUE(WithEditor([&](Form20& editor) {
        const int shown = editor.ShownEntryRow;
        // Were the last entry shown already, staying and jumping to the end would look the same.
        ASSERT_LT(shown, 6);
        Click(editor.Command4);
        EXPECT_EQ(EntryCount(), 6);
        EXPECT_EQ(editor.ShownEntryRow, shown);
        // The refusal may come after the click has returned, so the test waits for it before the
        // editor closes.
        EXPECT_TRUE(WaitUntil([&] { return !messages->shown.empty(); }));
    }));
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{"抱歉，你是【客人】身份的用户，不能修改帐目。"});
}

// The editor opens with the focus in 日期. Enter leads from there through the fields that can be
// typed into, then on to the next entry.
TEST_F(Form20Moving, EnterWalksTheUnlockedFieldsAndOnToTheNextEntry)
{
    OpenBook();
    ASSERT_TRUE(WithEditor([&](Form20& editor) {
        ASSERT_TRUE(Field(editor, Date)->hasFocus());
        // Starts in columns 2 to 7 and so checks the arrival in 3 to 8, each with its text
        // selected.
        for (int column = Date; column < Difference; ++column) {
            Key(editor, column, Qt::Key_Return);
            EXPECT_TRUE(Field(editor, column + 1)->hasFocus()) << column;
            EXPECT_TRUE(Field(editor, column + 1)->AllSelected()) << column;
        }
        // Only locked fields follow 差额: Enter goes on to entry 2.
        Key(editor, Difference, Qt::Key_Return);
        EXPECT_EQ(editor.ShownEntryRow, 2);
        // The walk begins again at the date, not at the row number.
        EXPECT_TRUE(Field(editor, Date)->hasFocus());
        EXPECT_EQ(Text(editor, Summary), "第2条");
    }));
    EXPECT_TRUE(messages->shown.empty());
}

// The page keys change the entry and warn at both ends. Ctrl with an arrow key changes the field
// and stops at both ends without a word.
TEST_F(Form20Moving, PageKeysAndCtrlArrowsStopAtBothEnds)
{
    OpenBook();
    ASSERT_TRUE(WithEditor([&](Form20& editor) {
        Key(editor, Date, Qt::Key_PageUp);
        EXPECT_EQ(ShownTexts(), std::vector<std::string>{FirstWarning});
        Key(editor, Date, Qt::Key_PageDown);
        EXPECT_EQ(editor.ShownEntryRow, 2);
        Key(editor, Date, Qt::Key_PageUp);
        EXPECT_EQ(editor.ShownEntryRow, 1);
        ForgetShown();
        for (int row = 2; row <= 5; ++row)
            Key(editor, Date, Qt::Key_PageDown);
        // A fifth PageDown, from row 5: the entry stays and the warning comes once.
        Key(editor, Date, Qt::Key_PageDown);
        EXPECT_EQ(editor.ShownEntryRow, 5);
        EXPECT_EQ(ShownTexts(), std::vector<std::string>{LastWarning});

        // Clears the page keys' warnings, so the last check proves that the arrow keys gave none.
        ForgetShown();
        Field(editor, RowNumber)->setFocus();
        // The row number is the first field, so there is nothing above it to go to.
        Key(editor, RowNumber, Qt::Key_Up, Qt::ControlModifier);
        EXPECT_TRUE(Field(editor, RowNumber)->hasFocus());
        Key(editor, RowNumber, Qt::Key_Down, Qt::ControlModifier);
        EXPECT_TRUE(Field(editor, Date)->hasFocus());
        // Ctrl+Down reaches the locked fields too.
        Field(editor, Difference)->setFocus();
        Key(editor, Difference, Qt::Key_Down, Qt::ControlModifier);
        EXPECT_TRUE(Field(editor, Balance)->hasFocus());
        Field(editor, ChangeTime)->setFocus();
        // The last field: Ctrl+Down does not wrap round to the first, nor go on to the next entry.
        Key(editor, ChangeTime, Qt::Key_Down, Qt::ControlModifier);
        EXPECT_TRUE(Field(editor, ChangeTime)->hasFocus());
        Key(editor, ChangeTime, Qt::Key_Up, Qt::ControlModifier);
        EXPECT_TRUE(Field(editor, ChangeTime - 1)->hasFocus());
        // Up and Down alone do nothing without a list.
        Key(editor, ChangeTime - 1, Qt::Key_Down);
        EXPECT_TRUE(Field(editor, ChangeTime - 1)->hasFocus());
    }));
    EXPECT_TRUE(messages->shown.empty());
}

// The scroll bar counts pixels, and its range is the height of the fields less the height shown.
TEST_F(Form20Moving, TheFieldPanelScrollsByThePixelsThatDoNotFit)
{
    OpenBook();
    ASSERT_TRUE(WithEditor([&](Form20& editor) {
        // 11 fields of 20 pixels in a panel showing (3630 - 800) / 15 of them.
        EXPECT_EQ(editor.VScroll1->maximum(), 220 - 189);
        // 220 less 189 leaves 31 pixels out of sight, so the bar has something to scroll.
        EXPECT_TRUE(editor.VScroll1->isEnabled());
        // The signal is emitted by hand in place of a real wheel. True turns upwards, and at 0 the
        // value stays.
        emit editor.窗口消息拦截1->wheelTurned(0, true, 0, 0);
        EXPECT_EQ(editor.VScroll1->value(), 0);
        emit editor.窗口消息拦截1->wheelTurned(0, false, 0, 0);
        EXPECT_EQ(editor.VScroll1->value(), 1);
        // The frame with the fields moves against the bar: value 1 puts its top one pixel above
        // the panel.
        EXPECT_EQ(editor.Frame1->y(), -1);
        editor.VScroll1->setValue(editor.VScroll1->maximum());
        // At the greatest value a further turn downwards changes nothing.
        emit editor.窗口消息拦截1->wheelTurned(0, false, 0, 0);
        EXPECT_EQ(editor.VScroll1->value(), editor.VScroll1->maximum());

        // Enlarged while scrolled to the end. Now all fields fit, so the bar is disabled and the
        // fields must return to the top; otherwise the first ones would stay out of reach.
        editor.resize(editor.width(), 600);
        EXPECT_FALSE(editor.VScroll1->isEnabled());
        EXPECT_EQ(editor.VScroll1->value(), 0);
        EXPECT_EQ(editor.Frame1->y(), 0);
        EXPECT_EQ(editor.minimumSize(), QSize(200, 200));
    }));
}

} // namespace
