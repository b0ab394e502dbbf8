// The quick filter opened from the drawn filter icon over a column name and
// driven as a user would, on the fixture book.
#include "FilterWindowFixture.h"

#include "core_dialogs/DialogDriver.h"
#include "support/TopLevelClick.h"

#include "controls/Command.h"
#include "controls/TreeView.h"
#include "core/AppGlobals.h"
#include "core/DateText.h"
#include "filters/QuickFilterWindow.h"
#include "grid/ColumnHeaderMouse.h"
#include "grid/GridGeometry.h"
#include "grid/PageEditing.h"
#include "grid/PageView.h"
#include "mainwindow/PageEditingInstall.h"
#include "pages/PageState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

namespace {

// Column numbers as the page counts them, from 1. The dialog's ColumnList counts from 0, so a
// column's place in that list is its number less one: 收入 is at index 5.
constexpr int 序号 = 1, 日期 = 2, 摘要 = 3, 收入 = 6, 余额 = 9;

class QuickFilterTest : public FilterWindowTest {
protected:
    void SetUp() override
    {
        FilterWindowTest::SetUp();
        OpenBook();
    }
    // Hovers the column name of column k and clicks the filter icon that
    // appears; `steps` run in the dialog once its set-up has run.
    void ClickFilterIcon(int k, std::function<void(Form17&)> steps)
    {
        // The place to hover comes from the same spans the grid uses for its columns, so changed
        // widths do not break the tests. 序号 gets a fixed point near the left edge.
        PageView& view = form->PageView1();
        QPoint at;
        int right = 36;
        for (const ColumnSpan& span : ShownColumnSpans(ColumnAttributes, StripStartX(0)))
            if (span.column == k) {
                at = {span.left + 3, 50};
                right = span.right;
            }
        if (k == 序号)
            at = {10, 50};
        // A column past the window's edge is brought into view as a user would: by a wider window.
        if (right + 20 > view.Picture3->width()) {
            // Widens by exactly what is missing: a column ending at 900 in a strip 800 wide needs
            // 120 more, the 20 being room for the icon. The events must run before the strip has
            // its new width.
            form->resize(form->width() + right + 20 - view.Picture3->width(), form->height());
            QApplication::processEvents();
        }
        ASSERT_LE(right + 20, view.Picture3->width()) << k;
        MoveThroughWindow(view.Picture3, at);
        ASSERT_FALSE(view.Image2->isHidden()) << k;
        bool ran = false;
        // Registered before the click, because the dialog opens and is worked while the click is
        // still being handled. The lambda refers to locals of this method, and ran is checked as
        // soon as the click returns.
        WhenShown<Form17>([&](Form17& dialog) {
            ran = true;
            steps(dialog);
            // Steps that press Apply have already closed the dialog; the others leave it open, and
            // it must be rejected here or the click would not return.
            if (Form17::Shown() == &dialog && dialog.isVisible())
                dialog.reject();
        }, 200);
        // Where the user clicks: on the window, at the icon's place over the column name.
        ClickThroughWindow(view.Image2, QPoint(5, 5));
        EXPECT_TRUE(ran);
        PageEditing* editing = PageEditingOf(*form);
        ASSERT_NE(editing, nullptr);
        EXPECT_FALSE(editing->ColumnHeader().ColumnMenu->isVisible()) << "the press is the icon's, not the strip's";
        EXPECT_FALSE(editing->ColumnHeader().ColumnShowMenu->isVisible());
    }
    // Moves one key press at a time so that the dialog sees each change as the user's. The index
    // must exist in the list, or the loop does not end.
    static void Choose(QComboBox* combo, int index)
    {
        combo->setFocus();
        while (combo->currentIndex() != index)
            QTest::keyClick(combo, combo->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
    }
    static void Type(QLineEdit* box, const QString& keys)
    {
        box->setFocus();
        // The boxes come prefilled, so the old text is selected first and the first key replaces
        // it.
        box->selectAll();
        QTest::keyClicks(box, keys);
    }
    static void Apply(Form17& dialog) { QTest::mouseClick(dialog.Command1, Qt::LeftButton, {}, QPoint(9, 9)); }
    static std::string Text(const QLineEdit* box) { return box->text().toStdString(); }
    static std::string Text(const QComboBox* combo) { return combo->currentText().toStdString(); }
};

TEST_F(QuickFilterTest, PrefillTakesTheColumnsConditionButNotItsComparison)
{
    ShowPage(1);
    ClickFilterIcon(摘要, [&](Form17& dialog) {
        EXPECT_EQ(Text(dialog.ColumnList), "摘要");
        EXPECT_EQ(Text(dialog.KeywordBox), "工资");
        EXPECT_EQ(Text(dialog.CompareList).substr(0, 3), "≈");
    });
    // Set directly, without loading the page: the dialog is prefilled from this text when it
    // opens, so each case below needs no matching entries.
    CurrentFilter = "客户：＝ABC";
    ClickFilterIcon(4, [&](Form17& dialog) {
        EXPECT_EQ(Text(dialog.KeywordBox), "ABC");
        EXPECT_EQ(Text(dialog.CompareList).substr(0, 3), "≈");
        Choose(dialog.ColumnList, 4); // 物品, then back to 客户: the comparison comes too
        EXPECT_EQ(Text(dialog.KeywordBox), "");
        Choose(dialog.ColumnList, 3);
        EXPECT_EQ(Text(dialog.CompareList).substr(0, 3), "＝");
        EXPECT_EQ(Text(dialog.KeywordBox), "ABC");
    });
    CurrentFilter = "日期：最近7天";
    ClickFilterIcon(日期, [&](Form17& dialog) {
        EXPECT_TRUE(dialog.Boxes.Frame3->isVisible());
        // 最近7天 includes today, so the range starts six days back and not seven.
        EXPECT_EQ(Text(dialog.Boxes.Text2[0]), DateText(Today().addDays(-6)));
        EXPECT_EQ(Text(dialog.Boxes.Text2[1]), DateText(Today()));
    });
    CurrentFilter = "收入：5～10";
    ClickFilterIcon(收入, [&](Form17& dialog) {
        EXPECT_TRUE(dialog.Boxes.Frame2->isVisible());
        EXPECT_EQ(Text(dialog.Boxes.Text1[0]), "5");
        EXPECT_EQ(Text(dialog.Boxes.Text1[1]), "10");
    });
    // A single value is not a range, so the boxes keep their defaults of 0 and 10 and do not show
    // the 5.
    CurrentFilter = "收入：＝5";
    ClickFilterIcon(收入, [&](Form17& dialog) {
        EXPECT_EQ(Text(dialog.Boxes.Text1[0]), "0");
        EXPECT_EQ(Text(dialog.Boxes.Text1[1]), "10");
    });
    // The longer name only ends in 收入. Had it been taken for this column, the upper box would show
    // 2 and not the default 10.
    CurrentFilter = "总收入：1～2";
    ClickFilterIcon(收入, [&](Form17& dialog) { EXPECT_EQ(Text(dialog.Boxes.Text1[1]), "10"); });
}

TEST_F(QuickFilterTest, AKeywordReplacesTheOldConditionInItsPlace)
{
    ShowPage(1);
    CurrentFilter = "摘要：＝x{与}物品：＝y，排序∨：收入";
    ClickFilterIcon(摘要, [&](Form17& dialog) {
        // Picks ≈, so both the comparison and the keyword differ from the old ＝x, while 物品 and the
        // sort tail must come through unchanged.
        Choose(dialog.CompareList, 2);
        Type(dialog.KeywordBox->lineEdit(), "z");
        Apply(dialog);
    });
    EXPECT_EQ(CurrentFilter, "摘要：≈z{与}物品：＝y，排序∨：收入");
    // The result goes to page 3 with its own stored filter, leaving page 1 with the one it had.
    EXPECT_EQ(CurrentPage, 3);
    EXPECT_EQ(Setting("页3筛选"), CurrentFilter);
    EXPECT_EQ(Setting("页1筛选"), "摘要：＝x{与}物品：＝y，排序∨：收入"); // stored as it stood
}

TEST_F(QuickFilterTest, OfTwoConditionsOnOneColumnTheFirstIsShownAndReplaced)
{
    ShowPage(1);
    CurrentFilter = "摘要：＝x{与}收入：1～2{或}摘要：＝y";
    ClickFilterIcon(摘要, [&](Form17& dialog) {
        EXPECT_EQ(Text(dialog.KeywordBox), "x");
        Choose(dialog.CompareList, 2);
        Type(dialog.KeywordBox->lineEdit(), "z");
        Apply(dialog);
    });
    EXPECT_EQ(CurrentFilter, "摘要：≈z{与}收入：1～2{或}摘要：＝y");
}

TEST_F(QuickFilterTest, NumberAndDateRangesAreWrittenInOrder)
{
    ShowPage(0);
    ClickFilterIcon(收入, [&](Form17& dialog) {
        // Typed with the larger number first; the condition is written as 50～1000, since a range
        // from 1000 to 50 would match nothing.
        Type(dialog.Boxes.Text1[0], "1000");
        Type(dialog.Boxes.Text1[1], "50");
        Apply(dialog);
    });
    EXPECT_EQ(CurrentFilter, "收入：50～1000");
    EXPECT_EQ(PageColumn("摘要"), (std::vector<std::string>{"期初", "作废", "分红"}));

    ClickFilterIcon(日期, [&](Form17& dialog) {
        // With this box ticked the date condition joins the 收入 one by {与}. The dates are again
        // typed backwards, and two days ago up to today makes three days, written as 最近3天.
        dialog.Check2->setChecked(true);
        Type(dialog.Boxes.Text2[0], QString::fromStdString(DateText(Today())));
        Type(dialog.Boxes.Text2[1], QString::fromStdString(DateText(Today().addDays(-2))));
        Apply(dialog);
    });
    EXPECT_EQ(CurrentFilter, "收入：50～1000{与}日期：最近3天");
    EXPECT_EQ(CurrentPage, 3);
}

TEST_F(QuickFilterTest, ABadDateIsReportedAndGivesAnEmptyPage)
{
    ShowPage(0);
    ClickFilterIcon(日期, [&](Form17& dialog) {
        // Only the end is typed; the start keeps today's date from the prefill, and the bad text
        // still goes into the filter as it was entered.
        Type(dialog.Boxes.Text2[1], "2024-13-45");
        Apply(dialog);
    });
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].context.place, "Form17.Command1_Click");
    EXPECT_EQ(CurrentFilter, "日期：" + DateText(Today()) + "～2024-13-45");
    EXPECT_EQ(EntryCount(), 0);
    EXPECT_FALSE(ChangedFlag);
    reports.clear();
}

TEST_F(QuickFilterTest, ATagThatNamesNoColumnClosesWithNothingChanged)
{
    ShowPage(1);
    // Zero, blank, letters, a number past the columns and a negative one. Open is called directly
    // because no dialog may appear, so there is nothing for WhenShown to wait for.
    for (const char* tag : {"0", "", "abc", "12", "-3"}) {
        Form17::Open(form.get(), tag);
        EXPECT_EQ(Form17::Shown(), nullptr) << tag;
        EXPECT_EQ(CurrentFilter, "摘要：≈工资");
        EXPECT_EQ(CurrentPage, 1);
    }
}

TEST_F(QuickFilterTest, BalanceColumnDisablesApplying)
{
    ClickFilterIcon(余额, [&](Form17& dialog) {
        EXPECT_TRUE(dialog.Boxes.Frame2->isVisible());
        EXPECT_FALSE(dialog.Command1->Enabled());
        // Moving to a column that can be filtered must enable the button again, so the state
        // follows the chosen column and not the one the dialog was opened on.
        Choose(dialog.ColumnList, 收入 - 1);
        EXPECT_TRUE(dialog.Command1->Enabled());
    });
}

TEST_F(QuickFilterTest, ARowRangeKeepsThoseRowsUntilTheNextLoad)
{
    ShowPage(0); // 全部的帐目: 期初, 买米, 作废, 工资, 房租, 分红, the special text
    ASSERT_EQ(EntryCount(), 7);
    ClickFilterIcon(序号, [&](Form17& dialog) {
        EXPECT_TRUE(dialog.Frame1->isVisible());
        EXPECT_EQ(dialog.HScroll1[1]->value(), 7);
        // The two bars hold the first and last row. Setting the end to 2 drags the start from 4 to
        // 2, and raising the end to 4 leaves it there, so rows 2 to 4 are kept.
        dialog.HScroll1[0]->setValue(4);
        dialog.HScroll1[1]->setValue(2); // the start follows down
        EXPECT_EQ(dialog.HScroll1[0]->value(), 2);
        dialog.HScroll1[1]->setValue(4);
        dialog.Check2->setChecked(true);
        Apply(dialog);
    });
    // The row range is not written into the filter text, which is why the next load brings all the
    // rows back.
    EXPECT_EQ(CurrentFilter, "全部的帐目");
    EXPECT_EQ(PageColumn("摘要"), (std::vector<std::string>{"买米", "作废", "工资"}));
    // 收入 total: 作废 is voided, so only 工资 counts.
    EXPECT_EQ(ColumnAttributes[收入].Total, Currency::fromInteger(3000));
    // Balances start again from the first kept row: −120.5, −120.5, 2879.5.
    EXPECT_EQ(PageEntries[3].Balance, Currency::parse("2879.5"));
}

} // namespace
