// The number and date boxes of the filter windows, typed into, stepped and
// spun as a user would.
#include "filters/RangeBoxes.h"

#include "core/DateText.h"
#include "core/MessageBoxes.h"
#include "grid/CellInputFilter.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Drives a RangeBoxes on a shown window and compares what its boxes hold with what was expected.
// Input reaches it as key events, input method commits, and values or clicks given to its scroll
// bars. The tests start with the number boxes shown, and those that work the date spinners or
// check refused date keys call ShowDates first. Warnings land in a shared recorder, so a test that
// counts them per case empties it before each one. The last test leaves the widgets out and calls
// the functions that order a range's two ends.
class RangeBoxesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(300, 120);
        window.show();
        boxes.ShowNumbers();
    }
    // Types into a box whose whole text is selected (as after tabbing in).
    static void TypeOver(QLineEdit* box, const QString& text, const QString& keys)
    {
        box->setText(text);
        box->setFocus();
        // setText drops any selection, so the selection has to come last. Without it a stepping
        // key such as + would meet a box that is not wholly selected.
        box->selectAll();
        QTest::keyClicks(box, keys);
    }
    // Key presses carrying any characters (QTest's own take ASCII only).
    static void Keys(QLineEdit* box, const QString& text)
    {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(box, &press);
        }
    }
    static void Commit(QLineEdit* box, const QString& text)
    {
        // The preedit text is empty, so the whole string arrives in one event and a text such as
        // 负一 has to be mapped character by character inside it.
        QInputMethodEvent event(QString(), {});
        event.setCommitString(text);
        QApplication::sendEvent(box, &event);
    }
    static std::string Text(const QLineEdit* box) { return box->text().toStdString(); }

    // Members are built in this order and destroyed in reverse: the recorder is in place before
    // the boxes exist, and the window outlives the boxes that were given its pointer.
    ScopedMessageRecorder messages;
    QWidget window;
    RangeBoxes boxes{&window};
};

TEST_F(RangeBoxesTest, NumberBoxesMapTheirKeysTypedOrCommitted)
{
    // Each character is mapped on its own, so 十 gives 0 and not 10. A refused character leaves the
    // box empty and raises one warning.
    struct Case {
        const char* typed;
        const char* result;
        bool warned;
    } cases[] = {
        {"三", "3", false}, {"十", "0", false}, {"。", ".", false}, {"１２", "12", false},
        {"－5", "-5", false}, {"负一", "-1", false}, {"＋", "", true}, {"a", "", true},
    };
    for (bool byInputMethod : {false, true}) {
        for (const Case& c : cases) {
            QLineEdit* box = boxes.Text1[0];
            box->clear();
            box->setFocus();
            messages->shown.clear();
            if (byInputMethod)
                Commit(box, QString::fromUtf8(c.typed));
            else
                Keys(box, QString::fromUtf8(c.typed));
            EXPECT_EQ(Text(box), c.result) << c.typed << (byInputMethod ? " committed" : " typed");
            // Stops the test on a wrong count, so that shown[0] below is not read from an empty
            // list.
            ASSERT_EQ(messages->shown.size(), c.warned ? 1u : 0u) << c.typed;
            if (c.warned) {
                EXPECT_EQ(messages->shown[0].text, NumberCellWarning());
                EXPECT_EQ(messages->shown[0].icon, MessageIcon::Warning);
            }
        }
    }
}

TEST_F(RangeBoxesTest, DateBoxesTakeDigitsAndMinusOnly)
{
    boxes.ShowDates();
    QLineEdit* box = boxes.Text2[0];
    // The first 2 replaces the selected x. From then on nothing is selected, so each minus is
    // typed and does not step the date.
    TypeOver(box, "x", "2024-1-5");
    EXPECT_EQ(Text(box), "2024-1-5");
    Keys(box, "三");
    EXPECT_EQ(Text(box), "2024-1-5");
    // The recorder was not cleared after the typing above, so a count of one also shows that the
    // digits and minuses raised no warning.
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, DateCellWarning());
}

TEST_F(RangeBoxesTest, ShortcutsEnterAndEscAreNotTyped)
{
    QLineEdit* box = boxes.Text1[0];
    bool enterReached = false;
    // The window's default button takes Enter; a box that typed it would warn instead.
    QObject::connect(box, &QLineEdit::returnPressed, [&] { enterReached = true; });
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* result;
    } keys[] = {
        {Qt::Key_A, Qt::ControlModifier, "12"}, // selects all: the next key types over it
        {Qt::Key_Return, Qt::NoModifier, "12"},
        {Qt::Key_Escape, Qt::NoModifier, "12"},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        box->setText("12");
        box->setFocus();
        box->deselect();
        messages->shown.clear();
        QTest::keyClick(box, k.key, k.modifiers);
        EXPECT_EQ(Text(box), k.result);
        EXPECT_TRUE(messages->shown.empty());
    }
    EXPECT_TRUE(enterReached);
    // The loop compares only the text, which Ctrl+A leaves alone, so the selection it makes is
    // checked here.
    box->deselect();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(box->selectedText(), QStringLiteral("12"));
}

TEST_F(RangeBoxesTest, WholeTextsStepWithTheFourKeys)
{
    // A date that cannot be read steps from today, so the clock is fixed: 2024-13-45 with + gives
    // 2024-06-11.
    const ScopedClock clock(QDateTime(QDate(2024, 6, 10), QTime(9, 0)));
    // The keys * and / move a number by ten and a date by a calendar month, held to the month's
    // last day: 2024-01-31 becomes 2024-02-29. Empty or unreadable numbers count as 0, so abc with
    // + gives 1.
    struct Case {
        bool date;
        const char* text;
        const char* key;
        const char* result;
    } cases[] = {
        {false, "", "*", "10"},       {false, "12.5", "/", "2.5"},  {false, "3", "-", "2"},
        {false, "abc", "+", "1"},     {false, "7", "+", "8"},       {true, "2024-01-31", "*", "2024-02-29"},
        {true, "2024-03-01", "-", "2024-02-29"}, {true, "2024-13-45", "+", "2024-06-11"},
        {true, "2024-02-29", "/", "2024-01-29"},
    };
    for (const Case& c : cases) {
        QLineEdit* box = c.date ? boxes.Text2[1] : boxes.Text1[1];
        TypeOver(box, c.text, c.key);
        EXPECT_EQ(Text(box), c.result) << c.text << c.key;
        // The stepped text stays wholly selected, so a further key would step again.
        EXPECT_EQ(box->selectedText(), box->text()) << c.text << c.key;
    }
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(RangeBoxesTest, SpinnersStepAndKeepTheStartBeforeTheEnd)
{
    boxes.Text1[0]->setText("0");
    boxes.Text1[1]->setText("10");
    boxes.HScroll2[1]->setValue(-10); // a click beside the thumb
    EXPECT_EQ(Text(boxes.Text1[1]), "0");
    EXPECT_EQ(Text(boxes.Text1[0]), "0");
    // The bar returns to 0 after each move, so its value is a step and not a position. Otherwise
    // setting -10 again would change nothing and emit no signal.
    EXPECT_EQ(boxes.HScroll2[1]->value(), 0);
    // The end goes from 0 to -10, below the start, which is pulled down with it.
    boxes.HScroll2[1]->setValue(-10);
    EXPECT_EQ(Text(boxes.Text1[1]), "-10");
    EXPECT_EQ(Text(boxes.Text1[0]), "-10");
    // The start goes from -10 to 15 and pushes the end up to 15.
    boxes.HScroll2[0]->setValue(25); // dragged
    EXPECT_EQ(Text(boxes.Text1[0]), "15");
    EXPECT_EQ(Text(boxes.Text1[1]), "15");

    const ScopedClock clock(QDateTime(QDate(2024, 6, 10), QTime(9, 0)));
    boxes.ShowDates();
    boxes.Text2[0]->setText("2024-06-10");
    boxes.Text2[1]->setText("2024-06-11");
    QScrollBar* start = boxes.HScroll3[0];
    // Four pixels from the right edge lies on the bar's arrow, which steps one day.
    QTest::mouseClick(start, Qt::LeftButton, {}, QPoint(start->width() - 4, start->height() / 2));
    EXPECT_EQ(Text(boxes.Text2[0]), "2024-06-11");
    QTest::mouseClick(start, Qt::LeftButton, {}, QPoint(start->width() - 4, start->height() / 2));
    EXPECT_EQ(Text(boxes.Text2[0]), "2024-06-12");
    EXPECT_EQ(Text(boxes.Text2[1]), "2024-06-12");
    boxes.HScroll3[1]->setValue(10); // beside the thumb: a month
    EXPECT_EQ(Text(boxes.Text2[1]), "2024-07-12");
    boxes.Text2[1]->setText("no date");
    // The unreadable end steps back from the fixed today, 2024-06-10, to 2024-06-09 and takes the
    // later start with it.
    boxes.HScroll3[1]->setValue(-1);
    EXPECT_EQ(Text(boxes.Text2[1]), "2024-06-09");
    EXPECT_EQ(Text(boxes.Text2[0]), "2024-06-09");
}

TEST_F(RangeBoxesTest, RangesAreReadSmallerOrEarlierFirst)
{
    // Ends are compared as numbers, rounded to four decimals (1.23456 gives 1.2346), and abc
    // counts as 0.
    struct Case {
        const char* start;
        const char* end;
        const char* low;
        const char* high;
    } numbers[] = {{"10", "2", "2", "10"}, {"1.23456", "1.2", "1.2", "1.2346"}, {"abc", "-1", "-1", "0"}};
    for (const Case& c : numbers) {
        const RangeOperand range = NumberRangeEnds(c.start, c.end);
        EXPECT_EQ(range.low, c.low) << c.start;
        EXPECT_EQ(range.high, c.high) << c.start;
    }
    // Dates are compared as dates but returned as written: as plain text, 2024-02-01 would sort
    // before 2024-1-5. A pair with an unreadable date keeps its order.
    const Case dates[] = {{"2024-02-01", "2024-1-5", "2024-1-5", "2024-02-01"},
                          {"2024-01-05", "2024-01-05", "2024-01-05", "2024-01-05"},
                          {"2024-13-45", "2024-01-01", "2024-13-45", "2024-01-01"}};
    for (const Case& c : dates) {
        const RangeOperand range = DateRangeEnds(c.start, c.end);
        EXPECT_EQ(range.low, c.low) << c.start;
        EXPECT_EQ(range.high, c.high) << c.start;
    }
}

} // namespace
