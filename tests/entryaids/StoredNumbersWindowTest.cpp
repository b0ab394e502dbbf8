// The balances and totals the page shows after the entry aids store entries
// (the entry form's save, 批量填写, 替换全部), held against the book read
// back: the row writer computes every formula cell of the rows it stores,
// and the page's numbers must be those of the stored cells (summed here from
// the book, row after row), not what the page computed before the write.
#include "EntryEditorFixture.h"

#include "controls/Command.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookSchema.h"
#include "entryaids/EntryAidWindowsInstall.h"
#include "entryaids/EntryFieldBox.h"
#include "entryaids/Form19.h"
#include "entryaids/Form20.h"
#include "entryaids/Form25.h"
#include "grid/ColumnHeaderMouse.h"
#include "grid/GridGeometry.h"
#include "grid/PageEditing.h"
#include "grid/PageView.h"
#include "grid/PictureBox.h"
#include "grid/RowText.h"
#include "mainwindow/Form1.h"
#include "pages/PageState.h"
#include "support/SimpleCategory.h"
#include "support/TopLevelClick.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

constexpr int Page = 3;
constexpr int Summary = 3, First = 4, Second = 5; // 摘要, 甲, 乙
const std::vector<int> Numbers{4, 5, 6};          // 甲 乙 丙
const std::vector<std::string> Fields{"甲", "乙", "丙"};

class StoredNumbersWindowTest : public EntryEditorTest {
protected:
    // The page shows a new category whose 乙 and 丙 follow these formulas and
    // whose balance sums 乙, holding these rows.
    void Show(const std::string& second, const std::string& third, const std::vector<FormulaRow>& rows)
    {
        category = AddFormulaCategory(TheBookDatabase(), "公式", second, third, rows);
        TheBookDatabase().Execute("UPDATE 配置 SET 内容=? WHERE 名称=?",
                                  {std::to_string(category), BookSchema::SettingKey::PageCategoryId(Page)});
        OpenBook(Page);
        InstallEntryAidWindows(*window);
        SwitchOn();
        ASSERT_EQ(PageNumbers(Numbers), Book());
    }
    Lines Book() const { return BookNumbers(std::to_string(category), Fields, "乙"); }

    // The rows the grid draws show the page's numbers: a row drawn before
    // the step is drawn anew.
    static void ExpectRowsDrawnAsThePage()
    {
        BookNameLookup names;
        for (int row = 1; row <= EntryCount(); ++row)
            if (const EntryRecord& entry = PageEntries[static_cast<std::size_t>(row)]; !entry.RowText.empty()) {
                EXPECT_EQ(entry.RowText, BuildRowText(entry, row, ColumnAttributes, names)) << "row " << row;
            }
    }

    // 批量填写 of column k over every entry, from `start` by `increment`,
    // through the column menu and the window's boxes.
    void FillColumn(int k, const char* start, const char* increment)
    {
        for (int row = 1; row <= EntryCount(); ++row)
            PageEntries[static_cast<std::size_t>(row)].Selected = FlagTrue;
        PictureBox* header = window->PageView1().Picture3;
        for (const ColumnSpan& span : ShownColumnSpans(ColumnAttributes, StripStartX(0)))
            if (span.column == k)
                QTest::mousePress(header, Qt::LeftButton, Qt::NoModifier, QPoint(span.left + 3, 50));
        ColumnHeaderMouse& menu = editing->ColumnHeader();
        ASSERT_TRUE(menu.ColumnMenu->isVisible());
        menu.Item("栏目连续数值")->trigger();
        menu.ColumnMenu->hide();
        Form25* form = BatchFillWindowOf(*window);
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(WaitUntil([form] { return !form->Timerok->isActive(); }));
        form->Text1[0]->setText(QString::fromUtf8(start));
        form->Text1[1]->setText(QString::fromUtf8(increment));
        QTest::mouseClick(form->Command1, Qt::LeftButton, {}, form->Command1->rect().center());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // 替换全部 of whole cells through the find window (Ctrl+F).
    void ReplaceWholeCells(const char* find, const char* replacement)
    {
        Shortcut(Qt::Key_F);
        Form19* form = FindReplaceWindowOf(*window);
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(WaitUntil([form] { return !form->Timer1->isActive(); }));
        form->Combo1->setEditText(QString::fromUtf8(find));
        form->Combo2->setEditText(QString::fromUtf8(replacement));
        form->Check1[0]->setChecked(true);
        ClickThroughWindow(form->Command3);
        form->close();
    }

    int category = 0;
};

// 乙 = [4]*2 typed over in the entry form after 甲, the column it names: the
// book and the cell hold what the user typed, and so do the balances and the
// 乙 total.
TEST_F(StoredNumbersWindowTest, TheEntryFormsSaveShowsTheBalancesAndTotalsOfTheStoredFormulaCell)
{
    Show("[4]*2", "", {{"1", "2", "0"}, {"2", "4", "0"}});
    OpenEditor(Summary, 1);
    ASSERT_TRUE(WithEditor([](Form20& editor) {
        for (const auto& [column, text] : {std::pair{First, "5"}, std::pair{Second, "100"}}) {
            Field(editor, column)->selectAll();
            Type(editor, column, QString::fromUtf8(text));
        }
        ASSERT_TRUE(editor.Command3->Enabled());
        Click(editor.Command3);
    }));
    EXPECT_EQ(ShownTexts(), Lines{});
    EXPECT_EQ(Book(), (Lines{"5|100|0|=100", "2|4|0|=104", "总计|7|104|0"}));
    EXPECT_EQ(PageNumbers(Numbers), Book());
    ExpectRowsDrawnAsThePage();
}

// 乙 = [4]+[6] names 丙 = [4]*2, which follows the same column: a fill or a
// replacement of 甲 stores 乙 from the new 丙, and the balances follow it.
TEST_F(StoredNumbersWindowTest, BatchFillShowsTheBalancesOfFormulasThatShareAColumn)
{
    Show("[4]+[6]", "[4]*2", {{"1", "3", "2"}, {"2", "6", "4"}, {"3", "9", "6"}});
    FillColumn(First, "10", "0");
    EXPECT_EQ(ShownTexts(), Lines{});
    EXPECT_EQ(Book(), (Lines{"10|30|20|=30", "10|30|20|=60", "10|30|20|=90", "总计|30|90|60"}));
    EXPECT_EQ(PageNumbers(Numbers), Book());
    ExpectRowsDrawnAsThePage();
}

TEST_F(StoredNumbersWindowTest, ReplaceAllShowsTheBalancesOfFormulasThatShareAColumn)
{
    Show("[4]+[6]", "[4]*2", {{"7", "21", "14"}, {"8", "24", "16"}, {"9", "27", "18"}});
    ReplaceWholeCells("7", "10");
    EXPECT_EQ(ShownTexts(), Lines{"全部替换完成。找到1个，替换了1个"});
    EXPECT_EQ(Book(), (Lines{"10|30|20|=30", "8|24|16|=54", "9|27|18|=81", "总计|27|81|54"}));
    EXPECT_EQ(PageNumbers(Numbers), Book());
    ExpectRowsDrawnAsThePage();
}

} // namespace
