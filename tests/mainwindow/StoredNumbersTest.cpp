// The numbers the page derives after the commands that store entries, held
// against the book read back: the row writer computes the formula cells of
// every row it stores, and the page's balances and totals must be those of
// the stored cells (summed here from the book, row after row), never what
// the page computed before the write.
#include "EntryCommandsFixture.h"

#include "core/AppGlobals.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookSchema.h"
#include "grid/CellEditor.h"
#include "grid/CellTextBox.h"
#include "grid/PageEditing.h"
#include "grid/PageView.h"
#include "grid/PictureBox.h"
#include "grid/RowText.h"
#include "mainwindow/Form1.h"
#include "pages/CellCommit.h"
#include "pages/PageState.h"
#include "support/SimpleCategory.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

constexpr int Page = 3;
constexpr int Summary = 3, First = 4; // 摘要, 甲
const std::vector<int> Numbers{4, 5, 6}; // 甲 乙 丙
const std::vector<std::string> Fields{"甲", "乙", "丙"};

class StoredNumbersTest : public EntryCommandsTest {
protected:
    // The page shows a new category whose 乙 and 丙 follow these formulas and
    // whose balance sums 乙, holding these rows.
    void Show(const std::string& second, const std::string& third, const std::vector<FormulaRow>& rows)
    {
        category = AddFormulaCategory(TheBookDatabase(), "公式", second, third, rows);
        TheBookDatabase().Execute("UPDATE 配置 SET 内容=? WHERE 名称=?",
                                  {std::to_string(category), BookSchema::SettingKey::PageCategoryId(Page)});
        Open(Page);
        SwitchOn();
    }
    Lines Book() const { return BookNumbers(std::to_string(category), Fields, "乙"); }

    // The rows the grid draws and its totals strip show the page's numbers:
    // a row drawn before the step is drawn anew, the strip is drawn as its
    // totals stand.
    void ExpectDrawnAsThePage()
    {
        BookNameLookup names;
        for (int row = 1; row <= EntryCount(); ++row)
            if (const EntryRecord& entry = PageEntries[static_cast<std::size_t>(row)]; !entry.RowText.empty()) {
                EXPECT_EQ(entry.RowText, BuildRowText(entry, row, ColumnAttributes, names)) << "row " << row;
            }
        const QImage drawn = window->PageView1().Picture5->surface().copy();
        window->显示栏目();
        EXPECT_TRUE(drawn == window->PageView1().Picture5->surface()) << "the totals strip";
    }

    int category = 0;
};

TEST_F(StoredNumbersTest, AnInsertShowsTheBalancesAndTotalsOfTheStoredConstant)
{
    Show("[4]+100", "", {{"1", "101", "0"}, {"2", "102", "0"}});
    OpenEditor(Summary, 1);
    Menu("帐目插入");
    EXPECT_EQ(Book(), (Lines{"0|100|0|=100", "1|101|0|=201", "2|102|0|=303", "总计|3|303|0"}));
    EXPECT_EQ(PageNumbers(Numbers), Book());
    ExpectDrawnAsThePage();
}

// Every command that stores entries, one after another on one page, with
// formulas that name each other (乙 names 丙, which follows 甲) and an entry
// whose stored 乙 is not what its formula gives (as an earlier program left
// it): after each the page shows the book's numbers.
TEST_F(StoredNumbersTest, EveryCommandThatStoresEntriesLeavesThePageShowingTheBooksNumbers)
{
    Show("[4]+[6]", "[4]*2", {{"1", "3", "2"}, {"2", "5", "4"}, {"3", "11", "6"}, {"4", "12", "8"}});
    ASSERT_EQ(PageNumbers(Numbers), Book());
    const auto commitFirst = [this](int row, const char* text) {
        OpenEditor(First, row);
        CellTextBox* box = editing->Editor().Text1;
        box->SelectAll();
        box->pasted(QString::fromUtf8(text));
        EXPECT_TRUE(保存帐条());
    };
    const struct {
        const char* what;
        std::function<void()> run;
        Lines told = {};
    } steps[] = {
        {"a commit of 甲", [&] { commitFirst(1, "7"); }},
        {"an insert at row 1", [&] { OpenEditor(Summary, 1); Menu("帐目插入"); }},
        {"a new entry", [&] { OpenEditor(Summary, EntryCount() + 1); }},
        {"a move up of the entry stored apart from its formula", [&] { OpenEditor(Summary, 4); Menu("帐目上移"); }},
        {"a move down", [&] { OpenEditor(Summary, 1); Menu("帐目下移"); }},
        {"a delete", [&] { Select({2}); Menu("帐目删除"); }},
        {"an undo of the delete", [&] { Shortcut(Qt::Key_Z); }},
        {"an undo of the move", [&] { Shortcut(Qt::Key_Z); }},
        {"a redo of the move", [&] { Shortcut(Qt::Key_W); }},
        {"three undos, back to before the new entry", [&] { for (int k = 0; k < 3; ++k) Shortcut(Qt::Key_Z); }},
        {"two redos, the new entry and the move up", [&] { Shortcut(Qt::Key_W); Shortcut(Qt::Key_W); }},
        {"a copy and paste", [&] { Select({1, 3}); Shortcut(Qt::Key_C); Shortcut(Qt::Key_V); },
         {"复制完成...........。\r\n\r\n请在需要粘贴的地方按下［粘贴］按钮，\r\n\r\n会将这些帐目追加到后面。"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        ForgetShown();
        const Lines before = Book();
        step.run();
        EXPECT_EQ(ShownTexts(), step.told);
        EXPECT_NE(Book(), before) << "the step stored something";
        EXPECT_EQ(PageNumbers(Numbers), Book());
        ExpectDrawnAsThePage();
    }
}

} // namespace
