// The entry editor's candidate list: candidate texts and earlier values of a
// text column, customers and goods by number or name, taking an item by
// double click or by Down and Enter, and typed texts that stay literal.
#include "EntryEditorFixture.h"

#include "support/TopLevelClick.h"

#include "controls/Command.h"
#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "core/storage/BookDatabase.h"
#include "entryaids/EntryFieldBox.h"
#include "entryaids/Form20.h"

#include <QApplication>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives the entry editor with typed keys and mouse events, then checks what its list List1 holds,
// where it lies and what a taken item does to the field. Each test puts its rows into the book
// before OpenBook, calls SwitchOn so that typing is accepted, and works inside the function handed
// to WithEditor. There Retype replaces a field's text, which refills the list, and Items reads the
// list back. The answer No, queued last, is for the question a changed editor asks when it closes.
constexpr int Summary = 3, Customer = 4, Goods = 5, Income = 6;

// Reads the rows in list order, so a comparison checks the order as well as the texts. A hidden
// list is read just the same; tests that care check isVisible separately.
std::vector<std::string> Items(const Form20& editor)
{
    std::vector<std::string> items;
    for (int i = 0; i < editor.List1->count(); ++i)
        items.push_back(editor.List1->item(i)->text().toStdString());
    return items;
}

// Fixture with four entries, which gives the tests several rows whose 摘要 can be set before the
// book is opened.
class Form20Candidates : public EntryEditorTest {
protected:
    void SetUp() override
    {
        EntryEditorTest::SetUp();
        ReplaceDailyEntries({1, 2, 3, 4});
        // The reports are kept outside the fixture, so they are emptied here; a later check that
        // none was recorded then speaks of this test alone.
        ClearRecordedErrorReports();
    }
    // With the whole text selected, the first typed character replaces it. Type alone would add to
    // what the field already holds.
    static void Retype(Form20& editor, int column, const QString& text)
    {
        Field(editor, column)->selectAll();
        Type(editor, column, text);
    }
    // Category 1 is that of the page under test, and category 0 is offered there as well. The text
    // is bound to a placeholder, so a quote or a percent sign reaches the table unchanged.
    static void AddText(const std::string& text, int category = 1)
    {
        TheBookDatabase().Execute("INSERT INTO 侯选文本 (内容,类别ID) VALUES (?,?)", {text, category});
    }
    // The number is stored as a plain integer; the list pads it to five digits, so 123 is offered
    // as 00123_乙方.
    static void AddCustomer(int id, const char* name, int number, int category)
    {
        TheBookDatabase().Execute("INSERT INTO 客户 (ID,名称,编号,类别ID) VALUES (?,?,?,?)", {id, name, number, category});
    }
};

// Covers the two limits on a text column's list: its length, and one line for values that differ
// only in case.
TEST_F(Form20Candidates, ATextColumnListsFortyCandidateTextsAndEachEarlierValueOnce)
{
    for (int i = 1; i <= 50; ++i)
        AddText("候选" + std::to_string(i));
    BookDatabase& db = TheBookDatabase();
    // The three entries hold one word in three spellings, so the list must treat them as one value
    // and offer a single line for "app".
    db.Execute("UPDATE 1 SET 摘要='Apple' WHERE ID=1");
    db.Execute("UPDATE 1 SET 摘要='apple' WHERE ID=2");
    db.Execute("UPDATE 1 SET 摘要='APPLE' WHERE ID=3");
    OpenBook();
    SwitchOn();
    ASSERT_TRUE(WithEditor([&](Form20& editor) {
        Retype(editor, Summary, "候选");
        // All 50 added texts begin with 候选, so 40 is the list's own limit and not the number of
        // matches.
        EXPECT_EQ(editor.List1->count(), 40);
        EXPECT_TRUE(editor.List1->isVisible());
        // The tag names the column the list was filled for.
        EXPECT_EQ(editor.List1Tag, Summary);
        EXPECT_TRUE(editor.Command3->Enabled());
        // The list lies under the field it serves.
        EXPECT_EQ(editor.List1->y(), Field(editor, Summary)->y() + 24);

        Retype(editor, Summary, "app");
        // Stops the test here unless there is exactly one item, as the next line reads the first
        // one.
        ASSERT_EQ(Items(editor).size(), 1u);
        // Lower case on purpose: the test leaves open which of the three spellings is the one
        // listed.
        EXPECT_EQ(QString::fromStdString(Items(editor)[0]).toLower(), "apple");

        // Blanks alone enable the save but seek nothing.
        Retype(editor, Summary, "  ");
        EXPECT_FALSE(editor.List1->isVisible());
        EXPECT_EQ(editor.List1->count(), 0);
        // The two blanks are still an unsaved change, so closing asks its question; No drops them.
        messages->answers = {MessageAnswer::No};
    }));
    EXPECT_TRUE(RecordedErrorReports().empty());
}

// Customer 8 belongs to category 2. Its name also begins with 甲, so it would turn up below if the
// category were not checked.
TEST_F(Form20Candidates, ACustomerIsOfferedByNumberOrNameFromThisCategoryAndCategoryZero)
{
    AddCustomer(6, "乙方", 123, 1);
    AddCustomer(7, "甲方", 500, 0);
    AddCustomer(8, "甲商行", 600, 2);
    AddCustomer(9, "丙", 700, 1);
    OpenBook();
    SwitchOn();
    ASSERT_TRUE(WithEditor([&](Form20& editor) {
        // The parts around the underscore seek separately: 12 finds number 123 and 甲 finds the
        // name 甲方. Either match is enough, so both customers are offered.
        Retype(editor, Customer, "12_甲");
        EXPECT_EQ(Items(editor), (std::vector<std::string>{"00123_乙方", "00500_甲方"}));
        Retype(editor, Customer, "12");
        EXPECT_EQ(Items(editor), (std::vector<std::string>{"00123_乙方"}));
        Retype(editor, Customer, "甲");
        EXPECT_EQ(Items(editor), (std::vector<std::string>{"00500_甲方"}));

        // A double click on the field lists every customer of the category and of category 0.
        QTest::mouseDClick(Field(editor, Customer), Qt::LeftButton);
        // The text 甲 still in the field does not narrow this list. The order is not by number
        // either, since 09001 stands before 00123.
        EXPECT_EQ(Items(editor), (std::vector<std::string>{"01001_张三公司", "01002_李四商行", "09001_通用客户",
                                                           "00123_乙方", "00500_甲方", "00700_丙"}));
        EXPECT_TRUE(editor.List1->isVisible());
        QTest::mouseDClick(Field(editor, Goods), Qt::LeftButton);
        // Goods numbers are padded to four digits, customer numbers to five.
        EXPECT_EQ(Items(editor), (std::vector<std::string>{"0001_大米", "0003_食用油"}));
        // Down, Enter takes the first item; the name alone while numbers are not shown.
        Key(editor, Goods, Qt::Key_Down);
        Key(editor, Goods, Qt::Key_Return);
        EXPECT_EQ(Text(editor, Goods), "大米");
        EXPECT_TRUE(Field(editor, Goods)->AllSelected());
        EXPECT_FALSE(editor.List1->isVisible());

        // With the switch on, the taken item goes into the field whole, number included. The
        // switch lives outside the editor, so it is turned off again below.
        ShowCustomerNumbers = true;
        Retype(editor, Customer, "甲");
        Key(editor, Customer, Qt::Key_Down);
        Key(editor, Customer, Qt::Key_Return);
        EXPECT_EQ(Text(editor, Customer), "00500_甲方");
        ShowCustomerNumbers = false;
        messages->answers = {MessageAnswer::No};
    }));
}

// Where `widget`'s rectangle `r` lies in the editor's visible field panel.
QRect InPanel(const Form20& editor, const QWidget* widget, const QRect& r)
{
    // Only the corner is translated, as the size is the same in both coordinate systems. Qt's
    // mapTo needs Picture1 to be an ancestor of the widget.
    return QRect(widget->mapTo(editor.Picture1, r.topLeft()), r.size());
}

// Opens the list once in a short window, where it must go above its field, and once in a taller
// one, where it fits below. In the short window it also walks down every item.
TEST_F(Form20Candidates, TheListOpensWhereItCanBeSeenAndEveryChosenItemIsInView)
{
    // Twelve goods join the two the book already has, so the list is long enough to be short of
    // room.
    for (int i = 0; i < 12; ++i)
        TheBookDatabase().Execute("INSERT INTO 物品 (名称,编号,类别ID) VALUES (?,?,1)", {"物品" + std::to_string(i), 100 + i});
    OpenBook();
    SwitchOn();
    ASSERT_TRUE(WithEditor([&](Form20& editor) {
        // A short window: the goods field stands low in the panel, with no room for its list below it.
        editor.resize(editor.width(), 200);
        // Lets the pending resize and layout events run before anything is measured.
        QApplication::processEvents();
        const QRect panel = editor.Picture1->rect();
        // The field itself must be in view, or a double click sent through the window could not
        // reach it.
        ASSERT_TRUE(panel.contains(InPanel(editor, Field(editor, Goods), Field(editor, Goods)->rect())));
        DoubleClickThroughWindow(Field(editor, Goods));
        ASSERT_EQ(editor.List1->count(), 14);
        ASSERT_TRUE(editor.List1->isVisible());
        const QRect list = InPanel(editor, editor.List1, editor.List1->rect());
        EXPECT_TRUE(panel.contains(list)) << list.y() << "+" << list.height() << " in " << panel.height();
        // Fitting into the panel is not enough: a list squeezed below three rows would be of
        // little use.
        EXPECT_GE(list.height(), 3 * editor.List1->sizeHintForRow(0));
        EXPECT_LE(list.bottom(), InPanel(editor, Field(editor, Goods), Field(editor, Goods)->rect()).top())
            << "above its field";
        // With no item chosen, the first Down takes row 0, so after each press the current row
        // equals the loop counter.
        for (int down = 0; down < editor.List1->count(); ++down) {
            Key(editor, Goods, Qt::Key_Down);
            ASSERT_EQ(editor.List1->currentRow(), down);
            const QRect item = editor.List1->visualItemRect(editor.List1->currentItem());
            EXPECT_TRUE(editor.List1->viewport()->rect().contains(item)) << down;
            // An item can lie inside the viewport while the panel cuts off that part of the list,
            // so its place is checked against both.
            EXPECT_TRUE(panel.contains(InPanel(editor, editor.List1->viewport(), item))) << down;
        }
        // The customer field has room below it: its list opens there.
        Key(editor, Goods, Qt::Key_Escape);
        ASSERT_FALSE(editor.List1->isVisible());
        editor.resize(editor.width(), 400);
        QApplication::processEvents();
        DoubleClickThroughWindow(Field(editor, Customer));
        // Measured anew after the resize, and compared with the panel's present rectangle rather
        // than the one taken for the short window.
        const QRect below = InPanel(editor, editor.List1, editor.List1->rect());
        EXPECT_GT(below.top(), InPanel(editor, Field(editor, Customer), Field(editor, Customer)->rect()).top());
        EXPECT_TRUE(editor.Picture1->rect().contains(below));
        messages->answers = {MessageAnswer::No};
    }));
}

// Takes an item by each way in turn and checks how it is joined to what was typed.
TEST_F(Form20Candidates, AnItemCompletesTheTextByItsTailThroughDoubleClickOrDownAndEnter)
{
    // Category 0, so this text is offered although the page belongs to category 1.
    AddText("银行存款", 0);
    OpenBook();
    SwitchOn();
    ASSERT_TRUE(WithEditor([&](Form20& editor) {
        // No candidate begins with the whole text 收入银行, but 银行存款 begins with its tail 银行, and that
        // is enough for it to be offered.
        Retype(editor, Summary, "收入银行");
        ASSERT_EQ(Items(editor), std::vector<std::string>{"银行存款"});
        // Enter with no item chosen goes on to the next field and hides the list.
        Key(editor, Summary, Qt::Key_Return);
        EXPECT_TRUE(Field(editor, Customer)->hasFocus());
        EXPECT_EQ(Text(editor, Summary), "收入银行");
        EXPECT_FALSE(editor.List1->isVisible());

        // Typing again brings back the list that Enter has just hidden.
        Retype(editor, Summary, "收入银行");
        Key(editor, Summary, Qt::Key_Down);
        Key(editor, Summary, Qt::Key_Return);
        // The shared part 银行 is not doubled: 收入 stays and 银行存款 takes the place of the tail. That
        // makes six characters, with the cursor behind the last.
        EXPECT_EQ(Text(editor, Summary), "收入银行存款");
        EXPECT_EQ(Field(editor, Summary)->cursorPosition(), 6);
        EXPECT_FALSE(editor.List1->isVisible());

        Retype(editor, Summary, "收入银行");
        ASSERT_EQ(Items(editor), std::vector<std::string>{"银行存款"});
        const QRect item = editor.List1->visualItemRect(editor.List1->item(0));
        // A single click takes nothing. The field keeps the focus and the list stays open, so a
        // double click can follow at the same place.
        QTest::mouseClick(editor.List1->viewport(), Qt::LeftButton, {}, item.center());
        EXPECT_TRUE(Field(editor, Summary)->hasFocus());
        EXPECT_TRUE(editor.List1->isVisible());
        QTest::mouseDClick(editor.List1->viewport(), Qt::LeftButton, {}, item.center());
        EXPECT_EQ(Text(editor, Summary), "收入银行存款");
        EXPECT_FALSE(editor.List1->isVisible());
        // A text the item begins with whole is replaced by it.
        Retype(editor, Summary, "银");
        Key(editor, Summary, Qt::Key_Up); // Up with no item chosen takes the last
        Key(editor, Summary, Qt::Key_Return);
        EXPECT_EQ(Text(editor, Summary), "银行存款");
        messages->answers = {MessageAnswer::No};
    }));
}

// In an SQL LIKE pattern % and _ stand for other characters, and a quote ends an SQL string. Here
// each must match only itself.
TEST_F(Form20Candidates, QuotesAndPatternCharactersInATypedTextMatchOnlyThemselves)
{
    AddText("50%折扣");
    AddText("50元");
    AddText("'引号");
    AddText("a_b");
    AddText("axb");
    OpenBook();
    SwitchOn();
    ASSERT_TRUE(WithEditor([&](Form20& editor) {
        // Read as a pattern, 50% would offer 50元 as well.
        Retype(editor, Summary, "50%");
        EXPECT_EQ(Items(editor), std::vector<std::string>{"50%折扣"});
        Retype(editor, Summary, "'");
        EXPECT_EQ(Items(editor), std::vector<std::string>{"'引号"});
        // Read as a pattern, a_ would also match axb.
        Retype(editor, Summary, "a_");
        EXPECT_EQ(Items(editor), std::vector<std::string>{"a_b"});
        // The customer search gets the same quote; finding nobody must give an empty list and no
        // error report.
        Retype(editor, Customer, "'");
        EXPECT_TRUE(Items(editor).empty());
        messages->answers = {MessageAnswer::No};
    }));
    EXPECT_TRUE(RecordedErrorReports().empty());
}

} // namespace
