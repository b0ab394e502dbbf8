// The column pop-up's items on the drawn page: hiding and showing columns,
// the total switch, and the simple column settings dialog they open.
#include "CategoryWindowFixture.h"

#include "categories/CategoryCommandsInstall.h"
#include "categories/CategoryStore.h"
#include "categories/ColumnEditorBoxes.h"
#include "categories/Form16.h"
#include "controls/Command.h"
#include "controls/VScroll.h"
#include "core/storage/Recordset.h"
#include "core/AppGlobals.h"
#include "core/storage/BookDatabase.h"
#include "core_dialogs/DialogDriver.h"
#include "grid/CellEditor.h"
#include "grid/CellTextBox.h"
#include "grid/ColumnHeaderMouse.h"
#include "grid/PageEditing.h"
#include "mainwindow/CommandTable.h"
#include "mainwindow/PageEditingInstall.h"
#include "pages/CellCommit.h"
#include "pages/ColumnMenuActions.h"
#include "pages/DeletedCategory.h"
#include "pages/PageCache.h"
#include "pages/PageState.h"
#include "pages/RowWrite.h"
#include "support/RowTexts.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

namespace {

using SimpleSettings = CategoryWindowTest;

// Tests that run a column command without opening the pop-up use this object to set the menu's
// column themselves, through SetColumnMenuTag.
ColumnHeaderMouse& Header(Form1& window) { return PageEditingOf(window)->ColumnHeader(); }

// Typed into 摘要 of entry 1 as the user types there, the editor left open.
void TypeIntoSummaryOfEntry1(Form1& window, const QString& text)
{
    // Changing entries is switched on first, and the page is scrolled to the top so that row 1 is
    // entry 1 when the press lands on it.
    window.Commands().SetChecked("帐目允许修改", true);
    PageEditing& editing = *PageEditingOf(window);
    window.VScroll1()->SetValue(0);
    int column = 3;
    editing.模拟按下(column, 1);
    // Each character goes as its own key press with key code 0, so the box gets it from the
    // event's text alone. sendEvent delivers straight to Text1 and returns once it is handled, so
    // no keyboard focus is needed.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editing.Editor().Text1, &press);
    }
}

// Reads the attribute rows of all categories, not just the open one. The fixed ID order lets two
// results be compared directly to show that nothing was stored in between.
std::vector<std::string> ColumnRows()
{
    Recordset rs = TheBookDatabase().OpenRecordset("select * from 类别属性 order by ID");
    return RowTexts(rs);
}

TEST_F(SimpleSettings, ItemsAreEnabledForThePresidentWithABookOpen)
{
    EXPECT_TRUE(window->Commands().IsEnabled("类别管理"));
    for (const char* item : ColumnSettingsCommands)
        EXPECT_TRUE(window->Commands().IsEnabled(item)) << item;
}

TEST_F(SimpleSettings, SerialColumnShowsTwoDisabledAndFinishingUnchangedStillReloads)
{
    // These are marks that a reload must wipe: page 9 in cache slot 4 and a made-up row text.
    // Finishing unchanged leaves the stored rows equal, so the marks are what shows that the page
    // was read again.
    CachePagesOption = true;
    PageCache[4].page = 9;
    PageEntries[1].RowText = "before";
    const auto rows = ColumnRows();
    FromColumnMenu("栏目位置", 1, [](Form16& dialog) {
        EXPECT_EQ(dialog.windowTitle().toStdString(), "栏目简单设置");
        EXPECT_EQ(dialog.Boxes()->Text1(5)->text().toStdString(), "2");
        EXPECT_FALSE(dialog.Boxes()->Text1(5)->isEnabled());
        EXPECT_FALSE(dialog.Boxes()->HScroll1(3)->isEnabled());
        QTest::mouseClick(dialog.Command1(), Qt::LeftButton);
    });
    EXPECT_EQ(ColumnRows(), rows);
    // The book counts as changed although the rows compare equal, and cache slot 4 is emptied,
    // which is page -1.
    EXPECT_TRUE(ChangedFlag);
    EXPECT_EQ(PageCache[4].page, -1);
    EXPECT_NE(PageEntries[1].RowText, "before");
    EXPECT_TRUE(errors.empty());
}

TEST_F(SimpleSettings, BoundsApplyWhileTheBoxesAreFilled)
{
    // The width and the decimals are stored beyond the dialog's bounds, so filling the boxes has
    // to pull them in: 200 becomes 150 and 9 becomes 4. Position 3 gives the last check a known
    // value.
    TheBookDatabase().Execute("UPDATE 类别属性 SET 显示字数=200, 小数点=9, 栏目位置=3 WHERE 类别ID=1 AND 栏目名='摘要'");
    FromColumnMenu("栏目显示宽度", 3, [](Form16& dialog) {
        EXPECT_EQ(dialog.Boxes()->Text1(1)->text().toStdString(), "150");
        EXPECT_EQ(dialog.Boxes()->Text1(2)->text().toStdString(), "4");
        // The position box corrects itself as it is typed into, before anything is finished: 99
        // becomes 11 and 1 becomes 2.
        TypeInto(dialog.Boxes()->Text1(5), "99");
        EXPECT_EQ(dialog.Boxes()->Text1(5)->text().toStdString(), "11");
        TypeInto(dialog.Boxes()->Text1(5), "1");
        EXPECT_EQ(dialog.Boxes()->Text1(5)->text().toStdString(), "2");
        // Closing without 完成 stores nothing.
    });
    EXPECT_EQ(Stored("类别属性", "栏目位置", "类别ID=1 and 栏目名='摘要'"), "3");
    EXPECT_FALSE(ChangedFlag);
}

TEST_F(SimpleSettings, RenameWithACellUnderEditKeepsTheTypedValue)
{
    // The editor is still open when the menu is used, so the typed text must survive a rename of
    // the very column it belongs to.
    TypeIntoSummaryOfEntry1(*window, QStringLiteral("新值"));
    FromColumnMenu("栏目对齐方式", 3, [](Form16& dialog) {
        TypeInto(dialog.Boxes()->Text1(0), "说明");
        QTest::mouseClick(dialog.Command1(), Qt::LeftButton);
    });
    EXPECT_TRUE(errors.empty());
    // Asking for the field by its new name checks two things at once: table 1's field was renamed,
    // and the typed text ended up in it.
    EXPECT_EQ(Stored("1", "说明", "ID=1"), "新值");
    EXPECT_EQ(ColumnAttributes[3].栏目名, "说明");
    EXPECT_EQ(PageEntries[1].Cells[3], "新值");
}

TEST_F(SimpleSettings, DuplicateNameIsRefusedWhileTheOtherSettingsAreStored)
{
    FromColumnMenu("栏目帐目抄袭", 6, [this](Form16& dialog) {
        TypeInto(dialog.Boxes()->Text1(0), "支出");
        TypeInto(dialog.Boxes()->Text1(1), "14");
        dialog.Boxes()->Combo1(0)->setCurrentIndex(1);
        // Cleared just before the click, so the count covers the messages of finishing alone.
        messages->shown.clear();
        QTest::mouseClick(dialog.Command1(), Qt::LeftButton);
        // A failed ASSERT leaves just the lambda. It keeps shown[0] from being read in an empty
        // list, and the checks after the dialog still run.
        ASSERT_EQ(messages->shown.size(), 1u);
        EXPECT_EQ(messages->shown[0].title, "没有修改");
    });
    // The row is found by its old name 收入, so this also shows that the rename to 支出 was not stored
    // while width 14 was.
    EXPECT_EQ(Stored("类别属性", "显示字数", "类别ID=1 and 栏目名='收入'"), "14");
    EXPECT_EQ(Stored("类别属性", "对齐方式", "类别ID=1 and 栏目名='收入'"), "1");
    EXPECT_EQ(ColumnAttributes[6].显示字数, 14);
}

TEST_F(SimpleSettings, RefusedFinishLeavesBookAndPageAsTheyWere)
{
    const auto rows = ColumnRows();
    const auto fields = FieldNames("1");
    // The trigger makes an update of any 类别属性 row fail, and ABORT undoes that statement. Since a
    // new name is typed as well as a width, the field names of table 1 are compared too: a rename
    // must not outlive the refused rows.
    TheBookDatabase().RunSql("CREATE TRIGGER refuse AFTER UPDATE ON 类别属性 BEGIN SELECT RAISE(ABORT, 'refused'); END");
    PageEntries[1].RowText = "before";
    FromColumnMenu("栏目显示宽度", 3, [](Form16& dialog) {
        TypeInto(dialog.Boxes()->Text1(0), "说明");
        TypeInto(dialog.Boxes()->Text1(1), "30");
        QTest::mouseClick(dialog.Command1(), Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
    });
    TheBookDatabase().RunSql("DROP TRIGGER refuse");
    EXPECT_EQ(ErrorTitles(), (std::vector<std::string>{"保存栏目简单设置"}));
    EXPECT_EQ(ColumnRows(), rows);
    EXPECT_EQ(FieldNames("1"), fields);
    // The mark is still there, so a refused finish does not reload the page.
    EXPECT_EQ(PageEntries[1].RowText, "before");
    EXPECT_EQ(ColumnAttributes[3].栏目名, "摘要");
    EXPECT_FALSE(ChangedFlag);
}

TEST_F(SimpleSettings, ColumnRemovedMeanwhileIsReportedAndNeverAddedBack)
{
    FromColumnMenu("栏目显示宽度", 3, [](Form16& dialog) {
        // The row goes after the dialog has read it, so finishing finds nothing to update.
        TheBookDatabase().Execute("DELETE FROM 类别属性 WHERE 类别ID=1 AND 栏目名='摘要'");
        TypeInto(dialog.Boxes()->Text1(1), "30");
        QTest::mouseClick(dialog.Command1(), Qt::LeftButton);
    });
    EXPECT_EQ(ErrorTitles(), (std::vector<std::string>{"保存栏目简单设置"}));
    // A row put back by the finish would show up here, either by its width of 30 or by a name left
    // empty as null.
    EXPECT_EQ(Count("select count(*) from 类别属性 where 显示字数=30 or 栏目名 is null"), 0);
}

// The column's category deleted on another computer while the dialog is
// open: 完成 stores nothing, the user is told (`told`), the page goes on in
// the book's other category and the dialog closes with it.
class SettingsOfADeletedCategory : public CategoryWindowTest {
protected:
    void FinishAfterTheDeleteIsTold(const char* told)
    {
        messages->shown.clear();
        // The other category's columns are counted beforehand, since the page moves on to that
        // category and the settings must not land there.
        const long long salesColumns = Count("select count(*) from 类别属性 where 类别ID=2");
        bool closed = false;
        FromColumnMenu("栏目显示宽度", 3, [&closed](Form16& dialog) {
            TypeInto(dialog.Boxes()->Text1(1), "30");
            // The delete comes between typing and finishing, so the dialog still holds settings
            // for a category that is gone.
            DeleteCategory(Fixture::DailyCategory);
            QTest::mouseClick(dialog.Command1(), Qt::LeftButton);
            // Visibility is read inside the lambda, where the dialog is at hand, and carried out
            // through the captured flag.
            closed = !dialog.isVisible();
        });
        EXPECT_TRUE(closed);
        EXPECT_EQ(CurrentCategoryId, Fixture::SalesCategory);
        // Comparing the whole list also checks that exactly one message was shown.
        EXPECT_EQ(messages->ShownTexts(), std::vector<std::string>{told});
        EXPECT_TRUE(errors.empty());
        EXPECT_EQ(Count("select count(*) from 类别属性 where 类别ID=2"), salesColumns);
        EXPECT_EQ(Count("select count(*) from 类别属性 where 显示字数=30"), 0);
    }
};

TEST_F(SettingsOfADeletedCategory, NothingTyped) { FinishAfterTheDeleteIsTold(CategoryDeletedElsewhereText); }

// The expected text is built in a temporary string. Its c_str() stays valid until the call
// returns, which is as long as it is needed.
TEST_F(SettingsOfADeletedCategory, ACellTypedWhoseCommitIsRefused)
{
    TypeIntoSummaryOfEntry1(*window, QStringLiteral("新值"));
    // The text has no entry left to go into: the message shows it.
    FinishAfterTheDeleteIsTold(
        (std::string(CategoryDeletedWriteText) + "\r\n\r\n" + UnplacedTypedTextNote + "新值").c_str());
}

TEST_F(SimpleSettings, GuestsMayNotFinish)
{
    LogIn(Fixture::Guest, "访客", "客人");
    const auto rows = ColumnRows();
    FromColumnMenu("栏目位置", 3, [this](Form16& dialog) {
        // Position 5 lies within the bounds of 2 to 11, so the refusal comes from the login and
        // not from the value.
        TypeInto(dialog.Boxes()->Text1(5), "5");
        messages->shown.clear();
        QTest::mouseClick(dialog.Command1(), Qt::LeftButton);
        ASSERT_EQ(messages->shown.size(), 1u);
        EXPECT_EQ(messages->shown[0].text, "客人身份的你，不能修改栏目！");
    });
    EXPECT_EQ(ColumnRows(), rows);
}

TEST_F(SimpleSettings, HidingShowingAndTotalsChangeTheDrawnPageButNotTheBooksChangedState)
{
    // Widths remembered from earlier hiding are dropped, so what is shown again below depends on
    // this test alone.
    HiddenColumnWidths = {};
    const int width = ColumnAttributes[3].显示字数;
    const int drawn = window->PageView1().TotalEntryWidth;
    // The tag names the column that the next command acts on. Hiding sets its 显示字数 to 0, which
    // makes the drawn page narrower.
    Header(*window).SetColumnMenuTag("3");
    window->Commands().Run("栏目隐藏");
    EXPECT_EQ(ColumnAttributes[3].显示字数, 0);
    EXPECT_LT(window->PageView1().TotalEntryWidth, drawn);
    // 栏目显示b shows the column chosen in the row-number menu.
    Header(*window).SetColumnMenuTag("");
    ShowColumn(3);
    EXPECT_EQ(ColumnAttributes[3].显示字数, width);
    EXPECT_EQ(window->PageView1().TotalEntryWidth, drawn);
    // Column 7 was not hidden here, so it has no remembered width to return to and gets 15, in
    // memory and in the book.
    ShowColumn(7);
    EXPECT_EQ(ColumnAttributes[7].显示字数, 15);
    EXPECT_EQ(Stored("类别属性", "显示字数", "类别ID=1 and 栏目名='支出'"), "15");

    // The command switches the total over, so the test has to start from a column whose total is
    // on.
    ASSERT_NE(ColumnAttributes[6].允许结总, 0);
    Header(*window).SetColumnMenuTag("6");
    window->Commands().Run("栏目显示总计");
    EXPECT_EQ(ColumnAttributes[6].允许结总, 0);
    EXPECT_EQ(Stored("类别属性", "允许结总", "类别ID=1 and 栏目名='收入'"), "False");
    // Hiding, showing and totals write to 类别属性 at once, yet leave the flag alone, unlike finishing
    // the settings dialog.
    EXPECT_FALSE(ChangedFlag);
}

} // namespace
