// The category and column manager as a user meets it: its lists, the column
// editor's bounds and warnings, the unsaved prompt, the header text and what
// closing does to the main window.
#include "CategoryWindowFixture.h"

#include "WindowClicks.h"

#include "books/WindowParts.h"
#include "categories/ColumnEditorBoxes.h"
#include "controls/Command.h"
#include "controls/VList.h"
#include "core/AppGlobals.h"
#include "core/ScopedWindows.h"
#include "core_dialogs/DialogDriver.h"
#include "grid/CellEditor.h"
#include "grid/CellTextBox.h"
#include "grid/HeaderItems.h"
#include "grid/PageEditing.h"
#include "mainwindow/CommandTable.h"
#include "mainwindow/PageEditingInstall.h"
#include "pages/PageState.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTest>

namespace {

// One typed character that no key of an ASCII keyboard gives (input-method text).
void TypeCharacter(QWidget* widget, const QString& character)
{
    // The character travels as the event's text while the key code stays unknown, so the widget
    // has only the text to go by, as with input-method text.
    QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, character, Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, character, Qt::NoModifier);
}

using ManagerWindow = CategoryWindowTest;

// The number before each underscore is the column's position, which tests below use directly: 摘要
// is 3, 支出 is 7, and the eleven columns give the position box its upper bound.
const std::vector<std::string> kDailyColumns = {"1_序号", "2_日期", "3_摘要", "4_客户", "5_物品",   "6_收入",
                                                "7_支出", "8_差额", "9_余额", "10_操作员", "11_修改时间"};

TEST_F(ManagerWindow, OpensOnTheMainWindowsCategoryFromItsCommand)
{
    EXPECT_TRUE(window->Commands().IsEnabled("类别管理"));
    // The expectations in the callback would be skipped silently if the window never appeared;
    // this flag turns that into a failure.
    bool checked = false;
    WhenShown<Form15>([&](Form15& manager) {
        EXPECT_EQ(manager.parentWidget(), window.get());
        EXPECT_EQ(Items(*manager.VList1()), (std::vector<std::string>{"日常收支", "销售记录"}));
        EXPECT_EQ(manager.VList1()->ListIndex(), 0);
        EXPECT_EQ(manager.SelectedCategoryId, Fixture::DailyCategory);
        EXPECT_EQ(manager.Frame1()->title().toStdString(), "【日常收支】的栏目");
        EXPECT_EQ(Items(*manager.VList2()), kDailyColumns);
        // The first column, 序号, is loaded: its position cannot change.
        EXPECT_EQ(manager.Frame2()->Text1(0)->text().toStdString(), "序号");
        EXPECT_FALSE(manager.Frame2()->Text1(5)->isEnabled());
        EXPECT_FALSE(manager.Frame2()->HScroll1(3)->isEnabled());
        // Loading a column into the boxes does not count as a change, so the save button starts
        // disabled.
        EXPECT_FALSE(manager.CommandN(7)->Enabled());
        checked = true;
        manager.close();
    }, 200);
    // The callback must be registered before the command runs: it checks and closes the manager,
    // and has to be done by the time Run returns.
    window->Commands().Run("类别管理");
    EXPECT_TRUE(checked);
    EXPECT_FALSE(ChangedFlag);
}

TEST_F(ManagerWindow, ChoosesTheFirstCategoryWhenTheMainWindowsIsNotListed)
{
    // Category 2 is the second in the list, so its row is 1. The 77 below belongs to no listed
    // category, and SetUp then falls back to row 0 on the same window.
    CurrentCategoryId = 2;
    auto manager = OpenManager();
    EXPECT_EQ(manager->VList1()->ListIndex(), 1);
    EXPECT_EQ(Items(*manager->VList2()).front(), "1_序号");
    EXPECT_EQ(Items(*manager->VList2()).size(), 10u);
    CurrentCategoryId = 77;
    manager->SetUp();
    EXPECT_EQ(manager->VList1()->ListIndex(), 0);
}

TEST_F(ManagerWindow, EditorBoxesKeepTheirBoundsAsTheUserTypes)
{
    auto manager = OpenManager();
    ChooseColumn(*manager, "摘要");
    ColumnEditorBoxes& boxes = *manager->Frame2();
    EXPECT_TRUE(boxes.Text1(5)->isEnabled());
    struct Case {
        int box;
        const char* typed;
        const char* shown;
    };
    // A number beyond a bound is pulled to that bound, and text that is no number becomes 0. The
    // position box runs from 2 to 11: position 1 belongs to 序号, which cannot move, and 日常收支 has
    // eleven columns.
    const Case cases[] = {{1, "200", "150"}, {2, "9", "4"}, {3, "x", "0"}, {5, "1", "2"}, {5, "99", "11"}};
    for (const Case& c : cases) {
        TypeInto(boxes.Text1(c.box), QString::fromUtf8(c.typed));
        EXPECT_EQ(boxes.Text1(c.box)->text().toStdString(), c.shown) << c.typed;
    }
    // A pasted negative number becomes 0.
    boxes.Text1(3)->selectAll();
    // insert puts the whole text in at once, without key events, so the bound has to hold for text
    // that was not typed key by key.
    boxes.Text1(3)->insert("-5");
    EXPECT_EQ(boxes.Text1(3)->text().toStdString(), "0");
    EXPECT_TRUE(manager->CommandN(7)->Enabled());

    // A spin bar steps its box by one and stays at 0.
    TypeInto(boxes.Text1(1), "20");
    boxes.HScroll1(0)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(boxes.Text1(1)->text().toStdString(), "21");
    EXPECT_EQ(boxes.HScroll1(0)->value(), 0);

    // An emptied name does not mark the column changed; forbidden characters go as typed.
    messages->answers = {MessageAnswer::No};
    // The edits above are still unsaved, so choosing a column asks about them. The queued No drops
    // them and disables the save button, which the name checks below need as their starting state.
    ChooseColumn(*manager, "摘要");
    EXPECT_FALSE(manager->CommandN(7)->Enabled());
    boxes.Text1(0)->setFocus();
    boxes.Text1(0)->selectAll();
    QTest::keyClick(boxes.Text1(0), Qt::Key_Backspace);
    EXPECT_FALSE(manager->CommandN(7)->Enabled());
    QTest::keyClicks(boxes.Text1(0), "a.b[c]");
    EXPECT_EQ(boxes.Text1(0)->text().toStdString(), "abc");
    // Unlike the emptied box, a name with characters left in it counts as a change.
    EXPECT_TRUE(manager->CommandN(7)->Enabled());
}

TEST_F(ManagerWindow, PickingATypeWarnsAndLoadingDoesNot)
{
    auto manager = OpenManager();
    ChooseColumn(*manager, "摘要");
    // Loading 摘要 sets the type box from the program, and that must not raise the warning meant for
    // the user's own pick.
    EXPECT_TRUE(messages->shown.empty());
    QComboBox* types = manager->Frame2()->Combo1(1);
    types->setFocus();
    QTest::keyClick(types, Qt::Key_Down); // 文本 -> 日期
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].title, "提示");
    EXPECT_EQ(messages->shown[0].text, "改变栏目的类型，将会影响帐目的内容，\r\n\r\n请谨慎！因为有些改变是不可以恢复的。");
    // Set from the program, index 4 adds no message; the count of two below comes from the key
    // press alone.
    types->setCurrentIndex(4);
    QTest::keyClick(types, Qt::Key_Down); // 物品 -> 序号
    ASSERT_EQ(messages->shown.size(), 2u);
    EXPECT_EQ(messages->shown[1].title, "不能修改");
    EXPECT_EQ(messages->shown[1].text, "【序号】是电脑记簿的固定格试，\r\n\r\n你不能修改他，将不会被修改！");
    EXPECT_TRUE(manager->CommandN(7)->Enabled());
}

TEST_F(ManagerWindow, UnsavedColumnPromptSavesOnYesAndDropsOnNo)
{
    auto manager = OpenManager();
    // The width is read before any edit, so that the No branch can be compared with what the book
    // really held.
    const std::string width = Stored("类别属性", "显示字数", "类别ID=1 and 栏目名='摘要'");
    ChooseColumn(*manager, "摘要");
    TypeInto(manager->Frame2()->Text1(1), "33");
    // The answer is queued first because the prompt opens, and is answered, inside ChooseColumn.
    messages->answers = {MessageAnswer::No};
    ChooseColumn(*manager, "收入");
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].title, "栏目没有保存");
    EXPECT_EQ(messages->shown[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(Stored("类别属性", "显示字数", "类别ID=1 and 栏目名='摘要'"), width);
    EXPECT_FALSE(manager->CommandN(7)->Enabled());

    ChooseColumn(*manager, "摘要");
    TypeInto(manager->Frame2()->Text1(1), "33");
    // With Yes the old column is saved and the choice still goes through: 33 is in the book and
    // the boxes show 收入.
    messages->answers = {MessageAnswer::Yes};
    ChooseColumn(*manager, "收入");
    EXPECT_EQ(Stored("类别属性", "显示字数", "类别ID=1 and 栏目名='摘要'"), "33");
    EXPECT_FALSE(manager->CommandN(7)->Enabled());
    EXPECT_EQ(manager->Frame2()->Text1(0)->text().toStdString(), "收入");
    EXPECT_TRUE(manager->StructureChanged);
}

TEST_F(ManagerWindow, ManagersHeaderTextIsStoredAtEachKeyAndDrawnAfterClosing)
{
    // The login matters: the same typing by an employee is not stored, as the next test shows.
    LogIn(Fixture::Manager, "王经理", "经理");
    auto manager = OpenManager();
    QPlainTextEdit* text3 = manager->Text3();
    text3->setFocus();
    text3->selectAll();
    TypeCharacter(text3, QStringLiteral("账"));
    EXPECT_EQ(Stored("类别", "文本2", "ID=1"), "账");
    TypeCharacter(text3, QStringLiteral("本"));
    EXPECT_EQ(Stored("类别", "文本2", "ID=1"), "账本");
    // A variable replaces the selection; the caret stands after it.
    QTextCursor cursor = text3->textCursor();
    // Positions 1 to 2 select 本 alone. The variable [客户名] has five characters and starts at 1, so
    // the caret ends at 6.
    cursor.setPosition(1);
    cursor.setPosition(2, QTextCursor::KeepAnchor);
    text3->setTextCursor(cursor);
    manager->VariablesMenu()->actions().at(4)->trigger();
    EXPECT_EQ(Stored("类别", "文本2", "ID=1"), "账[客户名]");
    EXPECT_EQ(text3->textCursor().position(), 6);

    manager->close();
    EXPECT_TRUE(ChangedFlag);
    EXPECT_EQ(CategoryHeaderText2, "账[客户名]");
    // Only the leading fixed character is compared, because the rest of the stored text is a
    // variable.
    EXPECT_TRUE(window->PageView1().Label2[2]->text().startsWith(QStringLiteral("账"))) << S(window->PageView1().Label2[2]->text());
}

TEST_F(ManagerWindow, StaffHeaderTextIsNotStored)
{
    LogIn(Fixture::Staff, "小李", "员工");
    auto manager = OpenManager();
    const std::string before = Stored("类别", "文本2", "ID=1");
    QTest::keyClicks(manager->Text3(), "x");
    // The value was read after the manager opened, so a difference here could only come from the
    // typed key.
    EXPECT_EQ(Stored("类别", "文本2", "ID=1"), before);
    EXPECT_FALSE(manager->StructureChanged);
}

TEST_F(ManagerWindow, ClosingAfterBrowsingReloadsNothing)
{
    ASSERT_GT(EntryCount(), 0);
    // The row text and the cache page are markers set by hand. A reload would overwrite them, as
    // the test of a saved change below shows, so finding them intact proves that nothing was
    // reloaded.
    PageEntries[1].RowText = "browsed";
    PageCache[3].page = 7;
    auto manager = OpenManager();
    ChooseCategory(*manager, "销售记录");
    ChooseColumn(*manager, "单价");
    manager->close();
    EXPECT_FALSE(ChangedFlag);
    EXPECT_EQ(PageEntries[1].RowText, "browsed");
    EXPECT_EQ(PageCache[3].page, 7);
}

TEST_F(ManagerWindow, ClosingAfterAChangeUnloadsTheWindowsOverTheColumns)
{
    // Stand-ins for the detailed filter and the candidate texts.
    QPointer<QWidget> filter = new QWidget;
    int unloads = 0;
    QWidget candidates;
    RegisterScopedWindow(filter, WindowScope::Columns);
    RegisterScopedWindow(&candidates, WindowScope::Columns, [&] { ++unloads; });
    auto manager = OpenManager();
    manager->close();
    // Deferred deletions wait for the event loop. Delivering them now makes a deletion scheduled
    // by mistake visible before the pointer is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(filter.isNull());
    EXPECT_EQ(unloads, 0);

    manager = OpenManager();
    // A single key in the header text is enough to make the closing count as one after a change.
    QTest::keyClicks(manager->Text3(), "x");
    manager->close();
    // The deletion may come only after close has returned, so the test keeps the event loop
    // running until the pointer is null, for at most five seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return filter.isNull(); }, 5000));
    EXPECT_EQ(unloads, 1);
    CloseScopedWindows(WindowScope::Book);
}

TEST_F(ManagerWindow, ClosingAfterAChangeReloadsThePageAndFreesTheCache)
{
    CachePagesOption = true;
    PageEntries[1].RowText = "before";
    PageCache[3].page = 7;
    // The reload after closing must leave the main window on the category it had.
    const int current = CurrentCategoryId;
    auto manager = OpenManager();
    ChooseColumn(*manager, "摘要");
    TypeInto(manager->Frame2()->Text1(1), "30");
    QTest::mouseClick(manager->CommandN(7), Qt::LeftButton);
    manager->close();
    EXPECT_TRUE(ChangedFlag);
    EXPECT_EQ(CurrentCategoryId, current);
    EXPECT_NE(PageEntries[1].RowText, "before");
    // A page of -1 marks the cache slot as free; the 7 set above would otherwise still be there.
    EXPECT_EQ(PageCache[3].page, -1);
    // The attributes in memory are indexed by position, and 摘要 is at 3, so this shows that they
    // were read again after the save.
    EXPECT_EQ(ColumnAttributes[3].显示字数, 30);
}

// Text typed into a cell and not yet committed when the manager is opened is
// written first, under the name and type its field was read with, whatever
// the manager changes before it closes.
struct RenameCase {
    // This becomes the last part of the test's name, so it must be unique and hold only ASCII
    // letters, digits or underscores.
    const char* name;
    const char* renamed; // the column renamed in the manager, to 新名
    int position;        // its position
    const char* field;   // the field that holds the typed 摘要 afterwards
};

class OpenCellAndManager : public CategoryWindowTest, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(OpenCellAndManager, TheOpenCellIsCommittedBeforeTheManagerChangesColumns)
{
    const RenameCase& c = GetParam();
    ClickCell(3, 1);
    // The old text is selected so that the typing replaces it. No Enter follows, which leaves the
    // cell open and uncommitted when the command runs.
    PageEditingOf(*window)->Editor().Text1->selectAll();
    TypeKeys("未提交");
    WhenShown<Form15>([&](Form15& manager) {
        ChooseColumn(manager, c.renamed);
        TypeInto(manager.Frame2()->Text1(0), "新名");
        ClickThroughWindow(manager.CommandN(7));
        manager.close();
    }, 200);
    window->Commands().Run("类别管理");
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(messages->shown.empty());
    EXPECT_FALSE(PageEditingOf(*window)->Editor().IsOpen());

    // The window goes before the book it shows is closed. Reopening the book makes the checks
    // below read what was really stored, not values left in memory.
    window.reset();
    book.Close();
    book.Open();
    EXPECT_EQ(Stored("1", c.field, "ID=1"), "未提交");
    EXPECT_EQ(Stored("类别属性", "栏目名", "类别ID=1 and 栏目位置=" + std::to_string(c.position)), "新名");
}

// Renaming 支出 leaves the typed text in the field 摘要. Renaming 摘要 itself renames its field too, so
// the text written under the old name must be found under 新名.
const RenameCase kRenames[] = {
    {"AnotherColumnRenamed", "支出", 7, "摘要"},
    {"TheEditedColumnRenamed", "摘要", 3, "新名"},
};
INSTANTIATE_TEST_SUITE_P(Cases, OpenCellAndManager, ::testing::ValuesIn(kRenames),
                         [](const ::testing::TestParamInfo<RenameCase>& info) { return std::string(info.param.name); });

} // namespace
