// What a key typed into a field of the entry editor does, by the column's
// type: the + - * / steps of a whole number or date, the number and date key
// filters with their warnings, and the lock warning of the fields the system
// fills in. The same table typed into the grid's cell editor gives the same
// texts: both follow one set of rules.
#include "EntryEditorFixture.h"

#include "controls/Command.h"
#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "entryaids/EntryAidsInstall.h"
#include "entryaids/EntryFieldBox.h"
#include "entryaids/Form20.h"
#include "grid/CellEditor.h"
#include "grid/CellHints.h"
#include "grid/CellInputFilter.h"
#include "grid/CellTextBox.h"
#include "grid/PageEditing.h"
#include "support/TopLevelClick.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Types single keys into fields of the entry editor and compares the text left, the messages shown
// and the state of the save button. One table, KeyCases, runs first through the editor's fields
// and then through the grid's cell editor, so a rule changed in only one of them fails here. The
// later tests cover a field the system fills in, the hints shown in Text2 while the mouse is over
// a field, and the date picker. Hint tests call InstallEntryAids before OpenBook.
constexpr int Date = 2, Summary = 3, Customer = 4, Income = 6, Balance = 9;

// One row of the table: a start text, how it is selected, the key typed, and the text and warning
// that must follow.
struct KeyCase {
    int column;
    const char* start;
    // False puts the caret behind the text with nothing selected, which turns the step keys into
    // ordinary characters.
    bool allSelected;
    // UTF-8, and not always a plain key: one case types 五.
    const char* typed;
    const char* expected;
    std::string warning; // "" = none
};

// For a date + and - step a day, * and / a month, with the day held to the month's last:
// 2013-01-31 and * give 2013-02-28. For a number the steps are 1 and 10, so 12.5 and / give 2.5. A
// text steps only if it is a whole number, and loses its leading zero: 0123 becomes 124, while 12a
// is simply replaced by the typed sign.
std::vector<KeyCase> KeyCases()
{
    // Asked from the functions that word them, so the table holds whatever text they give.
    const std::string number = NumberCellWarning(), date = DateCellWarning();
    return {
        {Date, "2013-01-31", true, "*", "2013-02-28", ""},
        {Date, "2013-03-31", true, "/", "2013-02-28", ""},
        {Date, "2012-12-31", true, "+", "2013-01-01", ""},
        {Date, "2013-01-01", true, "-", "2012-12-31", ""},
        {Date, "2013-01-01", false, "a", "2013-01-01", date},
        {Income, "12.5", true, "/", "2.5", ""},
        {Income, "3", true, "-", "2", ""},
        {Income, "12.5", false, "+", "12.5", number},
        {Income, "", true, "+", "+", ""},
        {Income, "", true, "五", "5", ""},
        {Income, "", true, "a", "", number},
        {Summary, "0123", true, "+", "124", ""},
        {Summary, "12a", true, "+", "+", ""},
        {Customer, "0123", true, "*", "133", ""},
    };
}

// Both loops run many cases through the same checks; this text tells which one failed.
std::string Describe(const KeyCase& c)
{
    return "column " + std::to_string(c.column) + " \"" + c.start + "\" " + (c.allSelected ? "all " : "") + c.typed;
}

// Two entries are enough, as the editor's fields and the grid's cells are tried on a single row.
class Form20Keys : public EntryEditorTest {
protected:
    void SetUp() override
    {
        EntryEditorTest::SetUp();
        ReplaceDailyEntries({1, 2});
    }
};

// SwitchOn comes first, since without it each keystroke is refused with a message of its own and
// the warnings compared here would not match.
TEST_F(Form20Keys, StepsAndFiltersByColumnTypeInTheEditorAndInTheGrid)
{
    OpenBook();
    SwitchOn();
    ASSERT_TRUE(WithEditor([&](Form20& editor) {
        for (const KeyCase& c : KeyCases()) {
            // Drops the messages of the case before, so ShownTexts holds only what this key
            // caused.
            ForgetShown();
            EntryFieldBox* field = Field(editor, c.column);
            // Sets the start text without typing, so it does not pass the key filter under test.
            field->setText(c.start);
            field->setFocus();
            if (c.allSelected)
                field->selectAll();
            else
                field->end(false);
            TypeKeys(field, c.typed);
            EXPECT_EQ(Text(editor, c.column), c.expected) << Describe(c);
            // An empty warning means that no message at all may appear, and a given one must
            // appear exactly once.
            EXPECT_EQ(ShownTexts(), c.warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.warning})
                << Describe(c);
            // A sign that merely ends up as the text is no step: "+" typed into an empty 收入 gives
            // "+", the same as typed. The case 12.5 with "+" refused does pass this test, and is
            // kept out by allSelected below.
            const bool stepped = std::string("+-*/").find(c.typed) != std::string::npos && std::string(c.expected) != c.typed;
            if (c.allSelected && stepped) {
                EXPECT_TRUE(field->AllSelected()) << Describe(c); // a step leaves the new text selected
            }
        }
        messages->answers = {MessageAnswer::No};
    }));

    // The same cases again, now in the grid's cell editor on row 1, where the texts and warnings
    // must come out alike.
    for (const KeyCase& c : KeyCases()) {
        ForgetShown();
        // Only the keys are judged here: the text a case leaves ("+" in 收入)
        // is never committed.
        EditorDirty = false;
        OpenEditor(c.column, 1);
        // Fetched after OpenEditor in every round, once the cell of this case's column is open.
        CellTextBox* box = editing->Editor().Text1;
        box->SetText(c.start);
        if (c.allSelected)
            box->SelectAll();
        else
            box->CaretToEnd();
        TypeKeys(box, c.typed);
        EXPECT_EQ(box->Text().toStdString(), c.expected) << "grid: " << Describe(c);
        EXPECT_EQ(ShownTexts(), c.warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.warning})
            << "grid: " << Describe(c);
    }
}

// 余额 is filled in by the system, so SwitchOn is not needed: its lock answers the key, and the text
// and the save button stay as they were.
TEST_F(Form20Keys, AKeyInAFieldTheSystemFillsInIsAnsweredByTheLockWarning)
{
    OpenBook();
    ASSERT_TRUE(WithEditor([&](Form20& editor) {
        const std::string before = Text(editor, Balance);
        Field(editor, Balance)->setFocus();
        // A modifier pressed alone is silent; only the letter that follows brings the warning.
        Key(editor, Balance, Qt::Key_Control, Qt::ControlModifier);
        Key(editor, Balance, Qt::Key_Shift, Qt::ShiftModifier);
        EXPECT_TRUE(messages->shown.empty());
        Key(editor, Balance, Qt::Key_A);
        EXPECT_EQ(ShownTexts(), std::vector<std::string>{SystemFilledCellWarning()});
        EXPECT_EQ(messages->shown[0].icon, MessageIcon::Warning);
        EXPECT_EQ(Text(editor, Balance), before);
        // Nothing counts as changed, so closing asks no question and no answer is queued.
        EXPECT_FALSE(editor.Command3->Enabled());
        // A double click on a locked field opens nothing either.
        QTest::mouseDClick(Field(editor, Balance), Qt::LeftButton);
        EXPECT_FALSE(editor.List1->isVisible());
    }));
}

} // namespace

namespace {

// Sends the event straight to the widget and returns once it is handled, so the hint can be read
// at once. The real cursor stays where it is, and the event may live on the stack because
// sendEvent does not take ownership.
void MoveMouseOver(QWidget* widget)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

TEST_F(Form20Keys, TheMouseOverAFieldHintsInTheStatusLineAndADateFieldOpensThePicker)
{
    InstallEntryAids();
    OpenBook();
    SwitchOn();
    ASSERT_TRUE(WithEditor([&](Form20& editor) {
        MoveMouseOver(Field(editor, Income));
        EXPECT_EQ(editor.Text2->text().toStdString(), NumberCellHint);
        MoveMouseOver(Field(editor, Customer));
        EXPECT_EQ(editor.Text2->text().toStdString(), "客户，双击它，开启客户选取。");
        MoveMouseOver(Field(editor, Balance));
        EXPECT_EQ(editor.Text2->text().toStdString(), "客户，双击它，开启客户选取。"); // no hint of its own
        Field(editor, Date)->setText("2030-01-02");
        MoveMouseOver(Field(editor, Date));
        const std::string hint = editor.Text2->text().toStdString();
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // hint begins with 农历：.
        EXPECT_EQ(hint.rfind("农历：", 0), 0u) << hint;
        // The tests' clock stands at 2030-01-02, a Wednesday, which makes the distance from today
        // 0 days.
        EXPECT_NE(hint.find("星期三  距离今天有0天了。。全选字符时，按 +-*/ 自动增减日期。"), std::string::npos) << hint;

        std::string start;
        // Replaces the picker, so no window opens. It notes the text it is handed and returns a
        // fixed date.
        editor.pickDate = [&](float, float, const std::string& text) {
            start = text;
            return std::string("2030-02-03");
        };
        // Turned off first, so that finding it on afterwards proves the picked date itself counts
        // as a change.
        editor.Command3->SetEnabled(false);
        QTest::mouseDClick(Field(editor, Date), Qt::LeftButton);
        EXPECT_EQ(start, "2030-01-02");
        EXPECT_EQ(Text(editor, Date), "2030-02-03");
        EXPECT_TRUE(editor.Command3->Enabled());
        messages->answers = {MessageAnswer::No};
    }));
}

// The hint of the field under the mouse speaks of what the field holds while
// the user types into it, not of what it held when the mouse came over it.
TEST_F(Form20Keys, TheHintFollowsTheTextTypedIntoTheFieldUnderTheMouse)
{
    InstallEntryAids();
    OpenBook();
    SwitchOn();
    // The empty case checks the hint as the mouse move alone leaves it; the others add typing
    // after the move.
    const struct {
        int column;
        const char* typed;
        const char* hinted; // a part of the hint afterwards
    } cases[] = {
        {Summary, "", "已输入 0 个文字"},
        {Summary, "abcde", "已输入 5 个文字"},
        {Date, "2030-01-02", "星期三  距离今天有0天了"},
    };
    ASSERT_TRUE(WithEditor([&](Form20& editor) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.typed);
            EntryFieldBox* field = Field(editor, c.column);
            ClickThroughWindow(field);
            // Emptied before the mouse moves over the field, so the hint starts from an empty text
            // and can reach the expected one only by following the keys.
            QTest::keyClick(editor.windowHandle(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(editor.windowHandle(), Qt::Key_Backspace);
            MoveThroughWindow(field, QPoint(5, 5));
            // Sends one key per byte, which is right only because the typed texts are plain ASCII.
            for (const char* k = c.typed; *k; ++k)
                QTest::keyClick(editor.windowHandle(), *k);
            // Makes sure the keys arrived as typed; otherwise a wrong hint could come from a wrong
            // text.
            ASSERT_EQ(Text(editor, c.column), c.typed);
            const std::string hint = editor.Text2->text().toStdString();
            EXPECT_NE(hint.find(c.hinted), std::string::npos) << hint;
        }
        messages->answers = {MessageAnswer::No};
    }));
}

} // namespace
