// A formula whose reference names no column of the category, or with a
// bracket that opens or closes no reference the formula columns read (a
// doubled "]", a "[" left open, the input method's "【】", full-width "［］"),
// would compute something else than it shows, and the column meant could
// then be deleted as named by no formula. Saving or adding one is refused
// with a warning that names the reference or the bracket and says how
// columns are named; the stored formula stays. Formulas already in the book
// are left as they are.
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

#include <iterator>
#include <string>
#include <vector>

namespace {

// 销售记录 has ten columns: [5]数量 [6]单价 [7]金额 "[5]*[6]".
std::string Refusal(const std::string& what, const std::string& outcome, int columns = 10)
{
    return "警告！\r\n\r\n计算公式中的" + what + "\r\n\r\n公式用方括号中的栏目位置来指栏目，本类别的栏目是[1]到["
           + std::to_string(columns) + "]。\r\n\r\n" + outcome;
}

std::string NoColumn(const std::string& references) { return references + "不是本类别的栏目。"; }
std::string Strays(const std::string& brackets)
{
    return brackets + "不是公式能计算的字符。\r\n\r\n公式只能有栏目、数字、半角的“+ - * / ( )”和空格。";
}

constexpr const char* kKept = "计算公式不会被修改。";

// Formulas refused for their brackets, with the warning's list of them.
const struct {
    const char* formula;
    const char* strays;
} kStrayBrackets[] = {
    {"[5]]*[6]", "第4个字符“]”、第6个字符“[”、第8个字符“]”"}, // a doubled "]" ends the reading
    {"[5]*[6", "第5个字符“[”"},                               // a "[" left open
    {"【5】*【6】", "第1个字符“【”、第3个字符“】”、第5个字符“【”、第7个字符“】”"},
    {"［5］*［6］", "第1个字符“［”、第3个字符“］”、第5个字符“［”、第7个字符“］”"},
    {"[5]*【6】", "第5个字符“【”、第7个字符“】”"},
};

// Every spelling of 数量 × 单价 the formula columns read, and numbers alone:
// saved as typed.
const char* const kReadSpellings[] = {
    "12.5*2", // only numbers
    "[ 5 ]*[06]+[6.0]",
    "[05]*[06]",
    "[5.0]*[6.0]",
    "([5]+[ 6 ])*2-[05]/[6.0]",
    "-[5]*-[6]",
    " [5] * [6] ",
};

class FormulaNamingNoColumn : public CategoryWindowTest {
protected:
    static std::string AmountFormula() { return Stored("类别属性", "公式", "类别ID=2 and 栏目名='金额'"); }
};

TEST_F(FormulaNamingNoColumn, SavingIsRefusedNamingTheReferenceAndTheStoredFormulaStays)
{
    struct Case {
        const char* formula;
        std::string what; // what the warning names
    } noColumn[] = {
        {"[数量]*[单价]", NoColumn("“[数量]”、“[单价]”")},
        {"[0]*[6]", NoColumn("“[0]”")},
        {"[5]*[99]", NoColumn("“[99]”")},
        {"[5]*[11]", NoColumn("“[11]”")},  // one beyond the last column
        {"[]*[6]", NoColumn("“[]”")},
        {"[5]*[-6]", NoColumn("“[-6]”")},
        {"[5]*[ 0.4 ]", NoColumn("“[ 0.4 ]”")}, // read as column 0
        {"[5[]*[6]", NoColumn("“[5[]”")},       // more than a number inside
        {"[5]*[1+5]", NoColumn("“[1+5]”")},
        {"[5.4]*[5.5]", NoColumn("“[5.4]”、“[5.5]”")}, // a fraction names no column, however it rounds
        {"[2.5]*[2.6]", NoColumn("“[2.5]”、“[2.6]”")},
    };
    std::vector<Case> cases(std::begin(noColumn), std::end(noColumn));
    for (const auto& c : kStrayBrackets)
        cases.push_back({c.formula, Strays(c.strays)});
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
        EXPECT_EQ(messages->shown[0].text, Refusal(c.what, kKept));
        EXPECT_EQ(AmountFormula(), "[5]*[6]");
        EXPECT_EQ(Stored("类别属性", "显示字数", "类别ID=2 and 栏目名='金额'"), std::to_string(width));
        EXPECT_EQ(S(manager->Frame2()->Text1(4)->text()), "[5]*[6]");
    }
    manager->close();
    EXPECT_TRUE(errors.empty());

    // The formula kept computes from 数量 and 单价.
    显示页内容(2);
    EditCell(ColumnNumber("数量"), 1, "12");
    EditCell(ColumnNumber("单价"), 1, "3");
    EXPECT_EQ(Stored("2", "金额", "ID=1"), "36");
}

TEST_F(FormulaNamingNoColumn, FormulasThatNameColumnsOrNoneAreSaved)
{
    auto manager = OpenManager();
    ChooseCategory(*manager, "销售记录");
    for (const char* formula : kReadSpellings) {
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

TEST_F(FormulaNamingNoColumn, TheSimpleSettingsDialogRefusesAndSavesAlike)
{
    struct Case {
        const char* formula;
        std::string what; // what the warning names; "" saved
    };
    std::vector<Case> cases{{"[数量]*[6]", NoColumn("“[数量]”")}, {"[5]*[5.6]", NoColumn("“[5.6]”")}};
    for (const auto& c : kStrayBrackets)
        cases.push_back({c.formula, Strays(c.strays)});
    for (const char* formula : kReadSpellings)
        cases.push_back({formula, ""});
    显示页内容(2);
    const int amount = ColumnNumber("金额");
    std::string stored = AmountFormula();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        FromColumnMenu("栏目显示宽度", amount, [&](Form16& dialog) {
            TypeInto(dialog.Boxes()->Text1(4), QString::fromUtf8(c.formula));
            messages->shown.clear();
            ClickThroughWindow(dialog.Command1());
        });
        if (c.what.empty()) {
            EXPECT_TRUE(messages->shown.empty());
            stored = c.formula;
        } else {
            ASSERT_EQ(messages->shown.size(), 1u);
            EXPECT_EQ(messages->shown[0].title, "没有修改");
            EXPECT_EQ(messages->shown[0].text, Refusal(c.what, kKept));
        }
        EXPECT_EQ(AmountFormula(), stored);
        EXPECT_EQ(ColumnAttributes[static_cast<std::size_t>(amount)].公式, stored);
    }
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

    TypeInto(manager->Frame2()->Text1(4), QStringLiteral("【7】*0.9"));
    messages->shown.clear();
    ClickThroughWindow(manager->CommandN(5));
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].title, "没有新增");
    EXPECT_EQ(messages->shown[0].text, Refusal(Strays("第1个字符“【”、第3个字符“】”"), "所以不会新增他。", 11));
    EXPECT_EQ(Count("select count(*) from 类别属性 where 类别ID=2"), 10);

    TypeInto(manager->Frame2()->Text1(4), QStringLiteral("[7]*0.9+[5]*0"));
    messages->shown.clear();
    ClickThroughWindow(manager->CommandN(5));
    EXPECT_TRUE(messages->shown.empty());
    EXPECT_EQ(Stored("类别属性", "公式", "类别ID=2 and 栏目名='折后'"), "[7]*0.9+[5]*0");
    EXPECT_TRUE(errors.empty());
}

// A formula already in the book is never changed when it is read, nor when
// another setting of its column is saved. The manager names what is wrong
// with it, as a save would, each time it shows its column; it computes
// nothing, so the cell keeps what was typed.
TEST_F(FormulaNamingNoColumn, AFormulaAlreadyStoredIsLeftAloneAndNamed)
{
    const struct {
        const char* formula;
        std::string what;
    } cases[] = {
        {"[数量]*[99]", Refusal(NoColumn("“[数量]”、“[99]”"), "")},
        {"【5】*【6】", Refusal(Strays("第1个字符“【”、第3个字符“】”、第5个字符“【”、第7个字符“】”"), "")},
        {"[5]]*[6]", Refusal(Strays("第4个字符“]”、第6个字符“[”、第8个字符“]”"), "")},
        {"[5]×[6]", Refusal(Strays("第4个字符“×”"), "")},
        {"{5}*{6}", Refusal(Strays("第1个字符“{”、第3个字符“}”、第5个字符“{”、第7个字符“}”"), "")},
        {"([5]+[6]*2", Refusal("第1个字符“(”没有配对的“)”。", "")},
        {"[5]  [6]", "警告！\r\n\r\n计算公式中的“[5]”和“[6]”之间少了运算符。\r\n\r\n公式用半角的“+ - * /”把栏目、数字和括号"
                     "连起来，例如“[5]*[6]”或“([5]+[6])*2”，正负号只能写在栏目、数字或括号前面。\r\n\r\n"},
        {"[5]+[7]", "警告！\r\n\r\n计算公式中的“[7]”是【金额】栏目自己，每次计算都会用上他上次算出的值。\r\n\r\n"
                    "公式只能用本类别其他的【数字】栏目来计算。\r\n\r\n"},
    };
    int width = 11;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        const std::string told = c.what + "请修改这个计算公式。";
        TheBookDatabase().Execute("UPDATE 类别属性 SET 公式=? WHERE 类别ID=2 AND 栏目名='金额'", {FieldValue(c.formula)});
        auto manager = OpenManager();
        ChooseCategory(*manager, "销售记录");
        messages->shown.clear();
        ChooseColumn(*manager, "金额");
        ASSERT_EQ(messages->shown.size(), 1u);
        EXPECT_EQ(messages->shown[0].title, "计算公式有错");
        EXPECT_EQ(messages->shown[0].icon, MessageIcon::Warning);
        EXPECT_EQ(messages->shown[0].text, told);
        EXPECT_EQ(S(manager->Frame2()->Text1(4)->text()), c.formula);
        TypeInto(manager->Frame2()->Text1(1), QString::number(++width));
        messages->shown.clear();
        ClickThroughWindow(manager->CommandN(7));
        // The save goes on; the column shown again is named again.
        ASSERT_EQ(messages->shown.size(), 1u);
        EXPECT_EQ(messages->shown[0].text, told);
        EXPECT_EQ(Stored("类别属性", "显示字数", "类别ID=2 and 栏目名='金额'"), std::to_string(width));
        manager->close();
        显示页内容(2);
        EXPECT_EQ(AmountFormula(), c.formula);
        EXPECT_EQ(ColumnAttributes[static_cast<std::size_t>(ColumnNumber("金额"))].公式, c.formula);
        if (std::string(c.formula) == "[5]+[7]")
            continue; // read whole: it still computes, as it always did
        EditCell(ColumnNumber("金额"), 1, "88");
        EditCell(ColumnNumber("数量"), 1, "12");
        EXPECT_EQ(Stored("2", "数量", "ID=1"), "12");
        EXPECT_EQ(Stored("2", "金额", "ID=1"), "88");
    }
    EXPECT_TRUE(errors.empty());
}

// A formula an earlier program stored on a date column: named as a save
// would refuse it, and it computes nothing, so the date stays what was typed.
TEST_F(FormulaNamingNoColumn, AStoredFormulaOnADateColumnIsNamedAndNeverChangesTheDate)
{
    TheBookDatabase().Execute("UPDATE 类别属性 SET 公式='[5]+1' WHERE 类别ID=2 AND 栏目名='日期'");
    auto manager = OpenManager();
    ChooseCategory(*manager, "销售记录");
    messages->shown.clear();
    ChooseColumn(*manager, "日期");
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].title, "计算公式有错");
    EXPECT_EQ(messages->shown[0].text,
              "警告！\r\n\r\n【日期】栏目的类型是【日期】，放不下计算公式算出的数。\r\n\r\n"
              "只有【数字】、【文本】和【余额】类型的栏目能有计算公式。\r\n\r\n请修改这个计算公式。");
    manager->close();
    显示页内容(2);
    const std::string date = Stored("2", "日期", "ID=1");
    EditCell(ColumnNumber("数量"), 1, "12");
    EXPECT_EQ(Stored("2", "数量", "ID=1"), "12");
    EXPECT_EQ(Stored("2", "日期", "ID=1"), date);
    EXPECT_EQ(PageEntries[1].Cells[ColumnNumber("日期")], date.substr(0, 10));
}

} // namespace
