// The cell editor driven by mouse and keys on the fixture book: opening by a
// click, the add-entry band, locked cells, typing filters, stepping,
// candidates and the moves of Enter, the arrows, paging and Ctrl+arrows.
#include "EditingPage.h"

#include "core/AppGlobals.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/Recordset.h"
#include "grid/CellTextBox.h"
#include "grid/EntryAidsPort.h"
#include "grid/HoverFrame.h"
#include "pages/PageState.h"
#include "support/RowTexts.h"

#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace EditColumn;

class CellEditorWidgetTest : public EditingPageTest {
protected:
    // A double click as the system delivers it: press, release, double click,
    // release, the second click's events going to `second` (the widget under
    // the pointer by then).
    void DoubleClickAt(QWidget* first, QPoint at, QWidget* second = nullptr)
    {
        second = second ? second : first;
        const QPoint secondAt = second->mapFromGlobal(first->mapToGlobal(at));
        static quint64 time = 1000000;
        time += 10000;
        Send(first, QEvent::MouseButtonPress, at, time);
        Send(first, QEvent::MouseButtonRelease, at, time + 60);
        Send(second, QEvent::MouseButtonDblClick, secondAt, time + 120);
        Send(second, QEvent::MouseButtonRelease, secondAt, time + 180);
    }
    static void Send(QWidget* widget, QEvent::Type type, QPoint at, quint64 time)
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::LeftButton, held, Qt::NoModifier);
        event.setTimestamp(time);
        QApplication::sendEvent(widget, &event);
    }

    CellEditor& Editor() { return editing->Editor(); }
    std::string Tag() { return editing->CellEditorTag(); }
    QColor EditorBack() { return Editor().Text1->palette().color(QPalette::Base); }
    std::vector<std::string> ListItems()
    {
        std::vector<std::string> items;
        for (int i = 0; i < Editor().List1->count(); ++i)
            items.push_back(Editor().List1->item(i)->text().toStdString());
        return items;
    }
    // The stored 客户 ID of entry table 1's row.
    long long StoredCustomer(int id)
    {
        Recordset row = TheBookDatabase().OpenRecordset("select 客户 from [1] where ID=?", {FieldValue(id)});
        return row.Field("客户").ToInteger();
    }
};

TEST_F(CellEditorWidgetTest, ClickOpensTheCellAndAReleaseFiveAsideDoesNot)
{
    Click(CellPoint(摘要, 2), Qt::LeftButton, QPoint(4, 9));
    ASSERT_TRUE(Editor().IsOpen());
    EXPECT_EQ(Tag(), "032");
    EXPECT_EQ(EditorText(), "买米");
    EXPECT_TRUE(Editor().Text1->AllSelected());
    EXPECT_FALSE(Editor().Shape4->isHidden());
    EXPECT_EQ(Editor().Text1->x(), Editor().Label3->x() + 4);
    // The row bar tints the drawn row by AND-ing its colour into it: an even,
    // not editable row's RGB(192,224,224) shows as RGB(192,96,224).
    const QImage bar = Editor().Shape4->grab().toImage();
    EXPECT_EQ(QColor(bar.pixel(1, bar.height() / 2)), QColor(192, 96, 224));
    EXPECT_FALSE(EditorDirty); // opening never marks the cell changed

    Click(CellPoint(收入, 3), Qt::LeftButton, QPoint(5, 0));
    EXPECT_EQ(Tag(), "032");
    Click(CellPoint(收入, 3), Qt::LeftButton, QPoint(0, 10));
    EXPECT_EQ(Tag(), "032");

    Click(CellPoint(收入, 3), Qt::RightButton);
    EXPECT_EQ(Tag(), "063");
    EXPECT_TRUE(Editor().IsOpen());

    // Right of the last column: the editor closes.
    Click(QPoint(view->TotalEntryWidth + 20, CellPoint(收入, 3).y()));
    EXPECT_FALSE(Editor().IsOpen());
}

TEST_F(CellEditorWidgetTest, ClickUnderTheLastRowAddsOneEntryAndOpensIt)
{
    const int rows = DrawnRows();
    const int stored = static_cast<int>(TheBookDatabase().OpenRecordset("select ID from [1]").RecordCount());
    Click(QPoint(CellPoint(摘要, 1).x(), view->RowBottoms[static_cast<std::size_t>(rows)] + 5));
    ASSERT_EQ(EntryCount(), 8);
    EXPECT_EQ(Tag(), "038");
    EXPECT_TRUE(Editor().IsOpen());
    EXPECT_EQ(DrawnRows(), rows + 1);
    EXPECT_EQ(TheBookDatabase().OpenRecordset("select ID from [1]").RecordCount(), stored + 1);
}

TEST_F(CellEditorWidgetTest, NoEntryIsAddedBeyond9999)
{
    PageEntries.resize(10000); // entries 1..9999
    port.verticalMaximum = 9998;
    port.verticalValue = 9995;
    view->显示();
    ASSERT_EQ(DrawnRows(), 4);
    Click(QPoint(CellPoint(摘要, 1).x(), view->RowBottoms[4] + 5));
    EXPECT_EQ(EntryCount(), 9999);
    EXPECT_FALSE(Editor().IsOpen());
}

TEST_F(CellEditorWidgetTest, LockedCellOpensGreyAndWarnsOnceForAPrintableKey)
{
    port.allowModification = false;
    ClickCell(摘要, 2); // stored long ago: not editable without the switch
    ASSERT_TRUE(Editor().IsOpen());
    EXPECT_TRUE(Editor().IsLocked());
    EXPECT_EQ(EditorBack(), QColor(224, 224, 224));
    EXPECT_EQ(Editor().Label3->palette().color(QPalette::Window), QColor(224, 224, 224));
    QTest::keyClick(Editor().Text1, Qt::Key_A);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_NE(messages->shown[0].text.find("你的帐目处在不允许修改的状态"), std::string::npos);
    EXPECT_EQ(messages->shown[0].icon, MessageIcon::Warning);
    EXPECT_EQ(EditorText(), "买米");
    EXPECT_FALSE(EditorDirty);

    // A system column is locked even with the switch on, with its own warning.
    port.allowModification = true;
    ClickCell(余额, 2);
    EXPECT_TRUE(Editor().IsLocked());
    TypeKeys("+");
    EXPECT_NE(messages->shown.back().text.find("系统自动产生"), std::string::npos);
    // A protected entry is never editable.
    ClickCell(摘要, 4);
    EXPECT_TRUE(Editor().IsLocked());
}

// A key in a locked cell is told the reason that holds first: a column the
// system fills, then the switch, then the entry's protection, named by the
// role that set it. The cell and the book stay as they were.
TEST_F(CellEditorWidgetTest, AKeyInALockedCellIsToldWhyItIsLocked)
{
    const std::string switchedOff = "你的帐目处在不允许修改的状态";
    const struct {
        bool allowModification;
        int column;
        int row;
        std::string text;
        const char* title;
    } cases[] = {
        {true, 摘要, 4, "此条帐目被【员工】身份的用户保护，你不能对其操作。", "帐目已保护"},
        {true, 收入, 5, "此条帐目被【经理】身份的用户保护，你不能对其操作。", "帐目已保护"},
        {true, 摘要, 6, "此条帐目被【总裁】身份的用户保护，你不能对其操作。", "帐目已保护"},
        {false, 摘要, 6, switchedOff, ProgramTitle},
        {false, 摘要, 2, switchedOff, ProgramTitle},
        {true, 余额, 6, "系统自动产生", ProgramTitle},
    };
    const auto bookRows = [] {
        Recordset rs = TheBookDatabase().OpenRecordset("select * from [1] order by ID");
        return RowTexts(rs);
    };
    const std::vector<std::string> book = bookRows();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.column) + "/" + std::to_string(c.row) + (c.allowModification ? " on" : " off"));
        port.allowModification = c.allowModification;
        ClickCell(c.column, c.row);
        ASSERT_TRUE(Editor().IsLocked());
        const std::string cell = EditorText();
        for (const Qt::Key key : {Qt::Key_7, Qt::Key_Delete}) {
            messages->shown.clear();
            QTest::keyClick(Editor().Text1, key);
            ASSERT_EQ(messages->shown.size(), 1u);
            EXPECT_NE(messages->shown[0].text.find(c.text), std::string::npos) << messages->shown[0].text;
            EXPECT_EQ(messages->shown[0].title, c.title);
        }
        EXPECT_EQ(EditorText(), cell);
        EXPECT_FALSE(EditorDirty);
    }
    EXPECT_EQ(bookRows(), book);
}

TEST_F(CellEditorWidgetTest, NumberCellMapsChineseDigitsAndRefusesLetters)
{
    ClickCell(收入, 2);
    ASSERT_FALSE(Editor().IsLocked());
    TypeKeys("五十");
    CommitByInputMethod("负。");
    EXPECT_EQ(EditorText(), "50-.");
    EXPECT_TRUE(messages->shown.empty());
    TypeKeys("x");
    CommitByInputMethod("元");
    EXPECT_EQ(EditorText(), "50-.");
    ASSERT_EQ(messages->shown.size(), 2u);
    EXPECT_NE(messages->shown[1].text.find("本栏目是数字类型"), std::string::npos);
    EXPECT_TRUE(EditorDirty);
    // A number cell holds at most 12 characters.
    SetEditorText("");
    TypeKeys("1234567890123");
    EXPECT_EQ(EditorText(), "123456789012");
}

TEST_F(CellEditorWidgetTest, PlusMinusTimesDivideStepNumbersAndDates)
{
    ClickCell(收入, 2);
    for (auto [key, result] : {std::pair{"+", "13"}, {"*", "22"}, {"/", "2"}, {"-", "11"}}) {
        SetEditorText("12");
        TypeKeys(key);
        EXPECT_EQ(EditorText(), result) << key;
        EXPECT_TRUE(Editor().Text1->AllSelected());
    }
    ClickCell(日期, 2);
    for (auto [key, result] : {std::pair{"*", "2024-02-29"}, {"+", "2024-02-01"}, {"/", "2023-12-31"}}) {
        SetEditorText("2024-01-31");
        TypeKeys(key);
        EXPECT_EQ(EditorText(), result) << key;
    }
}

TEST_F(CellEditorWidgetTest, CustomerCandidatesAcceptedStoreTheRowId)
{
    ClickCell(客户, 2);
    TypeKeys("张");
    ASSERT_FALSE(Editor().List1->isHidden());
    EXPECT_EQ(ListItems(), (std::vector<std::string>{"01001_张三公司"}));
    Key(Qt::Key_Down);
    Key(Qt::Key_Return);
    EXPECT_TRUE(Editor().List1->isHidden());
    EXPECT_EQ(EditorText(), "张三公司");
    EXPECT_EQ(Tag(), "042"); // accepting does not move the editor
    ClickCell(摘要, 3);       // leaving the cell commits it
    EXPECT_EQ(Row(2).Cells[客户], "1");
    EXPECT_EQ(StoredCustomer(2), 1);

    // By number, and a name with % is matched literally.
    TheBookDatabase().Execute("INSERT INTO 客户 (名称,编号,类别ID) VALUES (?,?,?)", {"5%折扣", 3001, 1});
    TheBookDatabase().Execute("INSERT INTO 客户 (名称,编号,类别ID) VALUES (?,?,?)", {"5x折扣", 3002, 1});
    ClickCell(客户, 3);
    TypeKeys("100");
    EXPECT_EQ(ListItems(), (std::vector<std::string>{"01001_张三公司", "01002_李四商行"}));
    Key(Qt::Key_Escape);
    EXPECT_TRUE(Editor().List1->isHidden());
    SetEditorText("");
    TypeKeys("5%");
    EXPECT_EQ(ListItems(), (std::vector<std::string>{"03001_5%折扣"}));
    // A double click in the cell lists the whole category.
    DoubleClickAt(Editor().Text1->viewport(), QPoint(3, 3));
    EXPECT_EQ(ListItems().size(), 5u);
}

TEST_F(CellEditorWidgetTest, NameAndStampCellsOpenWithWhatTheRowShowsNotTheStoredId)
{
    constexpr int 操作员 = 10;
    struct Case { int column; bool numbers; const char* text; };
    const Case cases[] = {
        {客户, false, "李四商行"},
        {客户, true, "01002_李四商行"},
        {操作员, false, "老板"},
        {修改时间, false, "2024-01-06 10:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ShowCustomerNumbers = c.numbers;
        ClickCell(c.column, 2);
        EXPECT_EQ(EditorText(), c.text);
    }
}

TEST_F(CellEditorWidgetTest, TextCellOffersTextsAndEarlierValuesOfTheTypedTail)
{
    TheBookDatabase().Execute("INSERT INTO 侯选文本 (内容,类别ID) VALUES ('ab常用',1)");
    AddBookRows(0);
    TheBookDatabase().Execute("INSERT INTO [1] (状态,日期,摘要) VALUES (0,'2024-01-20 00:00:00','bcd')");
    TheBookDatabase().Execute("INSERT INTO [1] (状态,日期,摘要) VALUES (0,'2024-01-20 00:00:00','ab')");
    Reload();
    ClickCell(摘要, 2);
    TypeKeys("ab");
    EXPECT_EQ(ListItems(), (std::vector<std::string>{"ab常用", "bcd"})); // "ab" begins an item already offered
    Key(Qt::Key_Up); // none selected: the last item
    Key(Qt::Key_Return);
    EXPECT_EQ(EditorText(), "abcd");
    EXPECT_TRUE(Editor().List1->isHidden());
}

TEST_F(CellEditorWidgetTest, PastedLineBreaksVanishAndTheEditorGrowsWithItsLines)
{
    ClickCell(摘要, 2);
    const int opened = Editor().Text1->height();
    EXPECT_EQ(Editor().EditorOpenHeight, opened);
    Editor().Text1->insertPlainText("一\r\n二\t三");
    EXPECT_EQ(EditorText(), "一二三");
    Editor().Text1->SelectAll();
    Editor().Text1->insertPlainText(QString(60, QChar(u'长')));
    EXPECT_GT(Editor().Text1->height(), opened);
    EXPECT_EQ(Editor().Label3->height(), Editor().Text1->height() + 6);
    Editor().Text1->SetText("短");
    EXPECT_EQ(Editor().Text1->height(), opened); // never below the opening height
}

TEST_F(CellEditorWidgetTest, DoubleClickInADateCellOpensThePickerAtTheCellAndTakesThePickedDate)
{
    window.move(130, 90);
    // Through the picker the program installs, as the real window does.
    std::vector<QPointF> pickedAt;
    const GridEntryAids previous = SetGridEntryAids({[&pickedAt](float left, float top, const std::string&) {
        pickedAt.emplace_back(left, top);
        return std::string("2024-02-02");
    }, {}, {}});
    const auto restore = qScopeGuard([&previous] { SetGridEntryAids(previous); });
    ClickCell(日期, 2);
    DoubleClickAt(Editor().Text1->viewport(), QPoint(3, 3));
    ASSERT_EQ(pickedAt.size(), 1u);
    // Screen twips of the editor's corner, not the grid's own pixels.
    EXPECT_EQ(pickedAt[0], QPointF(Editor().Text1->mapToGlobal(QPoint(0, 0)) * 15));
    EXPECT_EQ(EditorText(), "2024-02-02");
    EXPECT_TRUE(EditorDirty);
    ClickCell(摘要, 2);
    EXPECT_EQ(Row(2).Cells[日期], "2024-02-02");
}

TEST_F(CellEditorWidgetTest, DoubleClickUnderTheLastRowOpensTheNewDateCellWithoutThePicker)
{
    int pickerRuns = 0;
    Editor().pickDate = [&pickerRuns](float, float, const std::string& text) {
        ++pickerRuns;
        return text;
    };
    // The first click opens the new entry's date cell under the pointer; the
    // second lands on the editor, which never saw the first.
    const QPoint below(CellPoint(日期, 1).x(), view->RowBottoms[static_cast<std::size_t>(DrawnRows())] + 5);
    DoubleClickAt(view->Picture6, below, Editor().Text1->viewport());
    ASSERT_EQ(EntryCount(), 8);
    EXPECT_TRUE(Editor().IsOpen());
    EXPECT_EQ(pickerRuns, 0);
}

TEST_F(CellEditorWidgetTest, EditorSetsTextInTheGridsCharacterCells)
{
    // A full date fills its ten-character column and stays on one line, as
    // does a text of the 摘要 column's twenty half-width places.
    const struct {
        int column;
        QString text;
    } cases[] = {{日期, "2024-01-13"}, {摘要, QString(10, QChar(u'长'))}, {摘要, "abcdefghij长长长长长"}};
    for (const auto& c : cases) {
        ClickCell(c.column, 2);
        SetEditorText(c.text);
        EXPECT_EQ(Editor().Text1->LineCount(), 1) << c.text.toStdString();
        EXPECT_EQ(Editor().Text1->height(), Editor().EditorOpenHeight) << c.text.toStdString();
    }
    ClickCell(日期, 2);
    const QString date = Editor().Text1->Text();
    SetEditorText("2024-01-13X");
    EXPECT_EQ(Editor().Text1->LineCount(), 2); // one more place wraps
    SetEditorText(date); // no date: the editor would not leave it

    // Typed past the width, the editor grows so that every line shows.
    ClickCell(摘要, 2);
    TypeKeys(QString(25, QChar(u'长')));
    ASSERT_EQ(Editor().Text1->LineCount(), 3);
    EXPECT_EQ(Editor().Text1->verticalScrollBar()->value(), 0);
    EXPECT_GE(Editor().Text1->height(), 3 * Editor().Text1->LineStep());
}

TEST_F(CellEditorWidgetTest, EnterWalksToThreeBeforeTheLastColumnThenAppendsAtThePagesEnd)
{
    ClickCell(日期, 7);
    std::vector<std::string> tags;
    for (int i = 0; i < 7; ++i) {
        Key(Qt::Key_Return);
        tags.push_back(Tag());
    }
    EXPECT_EQ(tags, (std::vector<std::string>{"037", "047", "057", "067", "077", "087", "028"}));
    EXPECT_EQ(EntryCount(), 8);
}

TEST_F(CellEditorWidgetTest, ArrowsPagingHomeAndEndScrollAndOpenTheRightRow)
{
    AddBookRows(40);
    Reload();
    ASSERT_EQ(EntryCount(), 47);
    port.verticalValue = 0;
    view->显示();
    ClickCell(摘要, 1);
    EXPECT_EQ(Tag(), "031");
    Key(Qt::Key_Down);
    EXPECT_EQ(Tag(), "032");
    Key(Qt::Key_End);
    EXPECT_EQ(Tag(), "0347");
    Key(Qt::Key_Home);
    EXPECT_EQ(port.verticalValue, 0);
    EXPECT_EQ(Tag(), "031");
    // The paging keys step by the rows shown whole above the totals strip
    // (the last drawn one is cut off by it), the editor keeping its row.
    const int whole = view->WhollyShownRows();
    ASSERT_LT(whole, DrawnRows());
    Key(Qt::Key_PageDown);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(port.verticalValue, 2 * whole);
    EXPECT_EQ(Tag(), "03" + std::to_string(2 * whole + 1));
    Key(Qt::Key_PageUp);
    const int value = port.verticalValue;
    EXPECT_EQ(value, whole);
    EXPECT_EQ(Tag(), "03" + std::to_string(value + 1));
    Key(Qt::Key_Up); // on the first drawn row: three entries up, the entry just above opens
    EXPECT_EQ(port.verticalValue, value - 3);
    EXPECT_EQ(Tag(), "03" + std::to_string(value));
    port.verticalValue = 0;
    view->显示();
    // Ctrl+Left in the first column and Ctrl+Right in the last reopen the same cell.
    ClickCell(日期, 2);
    Key(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(Tag(), "022");
    Key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(Tag(), "032");
    Key(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier); // nothing moves
    EXPECT_EQ(Tag(), "032");
    ClickCell(修改时间, 2);
    Key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(Tag(), "112");
    EXPECT_GT(horizontalValue, 0); // the last column was brought into view
}

TEST_F(CellEditorWidgetTest, EditorFollowsItsRowAndTheWheelOverItScrollsTheGrid)
{
    AddBookRows(40);
    Reload();
    port.verticalValue = 10;
    view->显示();
    ClickCell(摘要, 3);
    ASSERT_EQ(Tag(), "0313");
    const int top = Editor().Text1->y();
    WheelTarget = 2;
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(Editor().Text1->viewport(), &wheel);
    EXPECT_EQ(port.verticalValue, 9);
    EXPECT_GT(Editor().Text1->y(), top); // one row lower
    port.verticalValue = 20;             // the row scrolled out of view: hidden
    view->显示();
    EXPECT_FALSE(Editor().IsOpen());
    port.verticalValue = 10;
    view->显示();
    EXPECT_TRUE(Editor().IsOpen());
    EXPECT_EQ(Editor().Text1->y(), top);
}

} // namespace
