// A formula whose reference names no column of the category would compute
// as 0 in every entry, and the column meant could then be deleted as named
// by no formula. Saving or adding one is refused with a warning that names
// the reference and says how columns are named; the stored formula stays.
// Formulas already in the book are left as they are.
#include "CategoryWindowFixture.h"

#include "WindowClicks.h"

#include "books/WindowParts.h"
#include "categories/ColumnEditorBoxes.h"
#include "controls/Command.h"
#include "controls/VList.h"
#include "core/storage/BookDatabase.h"
#include "pages/PageState.h"
#include "pages/PageDisplay.h"

#include <QLineEdit>

namespace {

// 销售记录 has ten columns: [5]数量 [6]单价 [7]金额 "[5]*[6]".
std::string Refusal(const std::string& references, const std::string& outcome)
{
    return "警告！\r\n\r\n计算公式中的" + references + "不是本类别的栏目。\r\n\r\n"
           "公式用方括号中的栏目位置来指栏目，本类别的栏目是[1]到[10]。\r\n\r\n" + outcome;
}

class FormulaNamingNoColumn : public CategoryWindowTest {
protected:
    static std::string AmountFormula() { return Stored("类别属性", "公式", "类别ID=2 and 栏目名='金额'"); }
};

TEST_F(FormulaNamingNoColumn, SavingIsRefusedNamingTheReferenceAndTheStoredFormulaStays)
{
    const struct {
        const char* formula;
        const char* named; // the references the warning names
    } cases[] = {
        {"[数量]*[单价]", "“[数量]”、“[单价]”"},
        {"[0]*[6]", "“[0]”"},
        {"[5]*[99]", "“[99]”"},
        {"[5]*[11]", "“[11]”"},  // one beyond the last column
        {"[]*[6]", "“[]”"},
        {"[5]*[-6]", "“[-6]”"},
        {"[5]*[ 0.4 ]", "“[ 0.4 ]”"}, // read as column 0
    };
    auto manager = OpenManager();
    ChooseCategory(*manager, "销售记录");
    int width = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        ChooseColumn(*manager, "金额");
        TypeInto(manager->Frame2()->Text1(4), QString::fromUtf8(c.formula));
        ++width; // the rest of the save goes on
        TypeInto(manager->Frame2()->Text1(1), QString::number(width));
        messages->shown.clear();
        ClickThroughWindow(manager->CommandN(7));
        ASSERT_EQ(messages->shown.size(), 1u);
        EXPECT_EQ(messages->shown[0].title, "没有修改");
        EXPECT_EQ(messages->shown[0].icon, MessageIcon::Warning);
        EXPECT_EQ(messages->shown[0].text, Refusal(c.named, "计算公式不会被修改。"));
        EXPECT_EQ(AmountFormula(), "[5]*[6]");
        EXPECT_EQ(Stored("类别属性", "显示字数", "类别ID=2 and 栏目名='金额'"), std::to_string(width));
        EXPECT_EQ(S(manager->Frame2()->Text1(4)->text()), "[5]*[6]");
    }
    manager->close();
    EXPECT_TRUE(errors.empty());

    // The formula kept computes from 数量 and 单价.
    显示页内容(2);
    EditCell(ColumnNumber("数量"), 1, "2");
    EditCell(ColumnNumber("单价"), 1, "3");
    EXPECT_EQ(Stored("2", "金额", "ID=1"), "6");
}

TEST_F(FormulaNamingNoColumn, FormulasThatNameColumnsOrNoneAreSaved)
{
    const char* const formulas[] = {
        "12.5*2",                                          // only numbers
        "[1]+[2]+[3]+[4]+[5]+[6]+[7]+[8]+[9]+[10]",        // every column, itself included
        "[ 5 ]*[06]+[10.0]",
    };
    auto manager = OpenManager();
    ChooseCategory(*manager, "销售记录");
    for (const char* formula : formulas) {
        SCOPED_TRACE(formula);
        ChooseColumn(*manager, "金额");
        TypeInto(manager->Frame2()->Text1(4), QString::fromUtf8(formula));
        messages->shown.clear();
        ClickThroughWindow(manager->CommandN(7));
        EXPECT_TRUE(messages->shown.empty());
        EXPECT_EQ(AmountFormula(), formula);
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(FormulaNamingNoColumn, TheSimpleSettingsDialogRefusesItToo)
{
    显示页内容(2);
    const int amount = ColumnNumber("金额");
    FromColumnMenu("栏目显示宽度", amount, [this](Form16& dialog) {
        TypeInto(dialog.Boxes()->Text1(4), QStringLiteral("[数量]*[6]"));
        messages->shown.clear();
        ClickThroughWindow(dialog.Command1());
        ASSERT_EQ(messages->shown.size(), 1u);
        EXPECT_EQ(messages->shown[0].title, "没有修改");
        EXPECT_EQ(messages->shown[0].text, Refusal("“[数量]”", "计算公式不会被修改。"));
    });
    EXPECT_EQ(AmountFormula(), "[5]*[6]");
    EXPECT_EQ(ColumnAttributes[static_cast<std::size_t>(amount)].公式, "[5]*[6]");
    EXPECT_TRUE(errors.empty());
}

// A new column goes last, so its formula may name it; one further is refused
// and nothing is added.
TEST_F(FormulaNamingNoColumn, AddingAColumnWithSuchAFormulaIsRefused)
{
    auto manager = OpenManager();
    ChooseCategory(*manager, "销售记录");
    ChooseColumn(*manager, "备注");
    TypeInto(manager->Frame2()->Text1(0), QStringLiteral("折后"));
    TypeInto(manager->Frame2()->Text1(4), QStringLiteral("[7]*[12]"));
    messages->shown.clear();
    ClickThroughWindow(manager->CommandN(5));
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].title, "没有新增");
    EXPECT_EQ(messages->shown[0].text,
              "警告！\r\n\r\n计算公式中的“[12]”不是本类别的栏目。\r\n\r\n"
              "公式用方括号中的栏目位置来指栏目，本类别的栏目是[1]到[11]。\r\n\r\n所以不会新增他。");
    EXPECT_EQ(Count("select count(*) from 类别属性 where 类别ID=2"), 10);
    EXPECT_EQ(S(manager->Frame2()->Text1(4)->text()), "[7]*[12]"); // kept for the user to mend

    TypeInto(manager->Frame2()->Text1(4), QStringLiteral("[7]*0.9+[11]*0"));
    messages->shown.clear();
    ClickThroughWindow(manager->CommandN(5));
    EXPECT_TRUE(messages->shown.empty());
    EXPECT_EQ(Stored("类别属性", "公式", "类别ID=2 and 栏目名='折后'"), "[7]*0.9+[11]*0");
    EXPECT_TRUE(errors.empty());
}

// A formula already in the book is not checked when it is read, nor when
// another setting of its column is saved.
TEST_F(FormulaNamingNoColumn, AFormulaAlreadyStoredIsLeftAlone)
{
    TheBookDatabase().Execute("UPDATE 类别属性 SET 公式='[数量]*[99]' WHERE 类别ID=2 AND 栏目名='金额'");
    auto manager = OpenManager();
    ChooseCategory(*manager, "销售记录");
    ChooseColumn(*manager, "金额");
    EXPECT_EQ(S(manager->Frame2()->Text1(4)->text()), "[数量]*[99]");
    TypeInto(manager->Frame2()->Text1(1), QStringLiteral("12"));
    messages->shown.clear();
    ClickThroughWindow(manager->CommandN(7));
    EXPECT_TRUE(messages->shown.empty());
    EXPECT_EQ(Stored("类别属性", "显示字数", "类别ID=2 and 栏目名='金额'"), "12");
    manager->close();
    显示页内容(2);
    EXPECT_EQ(AmountFormula(), "[数量]*[99]");
    EXPECT_EQ(ColumnAttributes[static_cast<std::size_t>(ColumnNumber("金额"))].公式, "[数量]*[99]");
    EXPECT_TRUE(errors.empty());
}

} // namespace
