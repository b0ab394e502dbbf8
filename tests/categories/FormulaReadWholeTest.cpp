// A formula is saved only when the formula columns read every character of
// it: one typed with the input method's operators or brackets ("×", "＊",
// "（）", "＋", "÷"), with braces, or with a "(" left open would be stored
// and compute something else than it shows. Each path that stores a formula
// (saving a column in the category manager, adding one there, and the simple
// column settings dialog) refuses it with one warning that names the
// characters, and the stored formula goes on computing 金额 = 数量 × 单价.
#include "CategoryWindowFixture.h"

#include "WindowClicks.h"

#include "categories/ColumnEditorBoxes.h"
#include "controls/Command.h"
#include "core/storage/BookDatabase.h"
#include "grid/CellEditor.h"
#include "grid/CellTextBox.h"
#include "grid/PageEditing.h"
#include "mainwindow/PageEditingInstall.h"
#include "pages/PageDisplay.h"
#include "pages/PageState.h"

#include <QLineEdit>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

enum class Path { ManagerSave, ManagerAdd, SimpleSettings };

void PrintTo(Path path, std::ostream* out)
{
    *out << (path == Path::ManagerSave ? "ManagerSave" : path == Path::ManagerAdd ? "ManagerAdd" : "SimpleSettings");
}

std::string NotRead(const std::string& characters)
{
    return characters + "不是公式能计算的字符。\r\n\r\n公式只能有栏目、数字、半角的“+ - * / ( )”和空格。";
}

// 销售记录 has ten columns: [5]数量 [6]单价 [7]金额 "[5]*[6]" [8]备注.
const struct {
    const char* formula;
    std::string what; // what the warning says of it
} kRefused[] = {
    {"[5]×[6]", NotRead("第4个字符“×”")},
    {"[5]＊[6]", NotRead("第4个字符“＊”")},
    {"（[5]+[6]）*2", NotRead("第1个字符“（”、第9个字符“）”")},
    {"[5]＋[6]", NotRead("第4个字符“＋”")},
    {"[5]÷[6]", NotRead("第4个字符“÷”")},
    {"([5]+[6]*2", "第1个字符“(”没有配对的“)”。"},
    {"{5}*{6}", NotRead("第1个字符“{”、第3个字符“}”、第5个字符“{”、第7个字符“}”")},
    {"数量乘以单价的两倍", NotRead("第1个字符“数”、第2个字符“量”、第3个字符“乘”、第4个字符“以”、第5个字符“单”等")},
};

std::string Warning(const std::string& what, int columns, const char* outcome)
{
    return "警告！\r\n\r\n计算公式中的" + what + "\r\n\r\n公式用方括号中的栏目位置来指栏目，本类别的栏目是[1]到["
           + std::to_string(columns) + "]。\r\n\r\n" + outcome;
}

class FormulaReadWhole : public CategoryWindowTest, public ::testing::WithParamInterface<Path> {
protected:
    static std::string AmountFormula() { return Stored("类别属性", "公式", "类别ID=2 and 栏目名='金额'"); }

    // The formula typed on the path (into a new column `added` when adding)
    // and its button clicked; returns the message boxes the click showed.
    // The page of 销售记录 is on screen afterwards.
    std::vector<MessageRequest> Enter(Path path, const char* formula, const char* added = "折后",
                                      const char* column = "金额")
    {
        messages->shown.clear();
        std::vector<MessageRequest> told;
        if (path == Path::SimpleSettings) {
            显示页内容(2);
            FromColumnMenu("栏目显示宽度", ColumnNumber(column), [&](Form16& dialog) {
                TypeInto(dialog.Boxes()->Text1(4), QString::fromUtf8(formula));
                ClickThroughWindow(dialog.Command1());
                told = messages->shown;
            });
            return told;
        }
        auto manager = OpenManager();
        ChooseCategory(*manager, "销售记录");
        ChooseColumn(*manager, path == Path::ManagerAdd && column == std::string("金额") ? "备注" : column);
        if (path == Path::ManagerAdd)
            TypeInto(manager->Frame2()->Text1(0), QString::fromUtf8(added));
        TypeInto(manager->Frame2()->Text1(4), QString::fromUtf8(formula));
        ClickThroughWindow(manager->CommandN(path == Path::ManagerAdd ? 5 : 7));
        told = messages->shown;
        // A refused add leaves 备注's boxes changed: they are not saved.
        messages->answers = {MessageAnswer::No};
        manager->close();
        messages->answers.clear();
        显示页内容(2);
        return told;
    }

    // A cell of the first entry typed into as a user types it: a click, the
    // text, Enter.
    void TypeCell(const char* column, const char* text)
    {
        ClickCell(ColumnNumber(column), 1);
        PageEditingOf(*window)->Editor().Text1->selectAll();
        TypeKeys(QString::fromUtf8(text));
        PressKey(Qt::Key_Return);
    }
};

TEST_P(FormulaReadWhole, AFormulaNotReadWholeIsRefusedAndTheStoredOneComputes)
{
    const Path path = GetParam();
    const bool adding = path == Path::ManagerAdd;
    for (const auto& c : kRefused) {
        SCOPED_TRACE(c.formula);
        const std::vector<MessageRequest> told = Enter(path, c.formula);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].title, adding ? "没有新增" : "没有修改");
        EXPECT_EQ(told[0].icon, MessageIcon::Warning);
        EXPECT_EQ(told[0].text, adding ? Warning(c.what, 11, "所以不会新增他。")
                                                  : Warning(c.what, 10, "计算公式不会被修改。"));
        // The book keeps its formula and its columns, and the page reads them.
        EXPECT_EQ(AmountFormula(), "[5]*[6]");
        EXPECT_EQ(Stored("类别属性", "栏目名", "类别ID=2 and 栏目位置=8"), "备注");
        EXPECT_EQ(Count("select count(*) from 类别属性 where 类别ID=2"), 10);
        EXPECT_EQ(ColumnAttributes[static_cast<std::size_t>(ColumnNumber("金额"))].公式, "[5]*[6]");

        TypeCell("数量", "12");
        TypeCell("单价", "3");
        EXPECT_EQ(Stored("2", "金额", "ID=1"), "36");
        TypeCell("数量", "99");
        EXPECT_EQ(Stored("2", "金额", "ID=1"), "297");
        EXPECT_EQ(PageEntries[1].Cells[ColumnNumber("金额")], "297");
    }
    EXPECT_TRUE(errors.empty());
}

// A formula read whole is saved only when it is arithmetic of other number
// columns on a column that takes its result: one naming a text column (which
// would count 0), 序号, a customer, its own column (growing at each commit),
// or put on a date column (turning the date into a number), and operands
// without an operator between them (which were glued into one number) are
// refused naming the fault, and the stored formula goes on computing.
TEST_P(FormulaReadWhole, AFormulaThatIsNoArithmeticOfOtherNumberColumnsIsRefused)
{
    const Path path = GetParam();
    const bool adding = path == Path::ManagerAdd;
    const std::string numbersOnly = "\r\n\r\n公式只能用本类别其他的【数字】栏目来计算。";
    const std::string arrangement = "\r\n\r\n公式用半角的“+ - * /”把栏目、数字和括号连起来，例如“[5]*[6]”或“([5]+[6])*2”，"
                                    "正负号只能写在栏目、数字或括号前面。";
    const std::string dateColumn = "栏目的类型是【日期】，放不下计算公式算出的数。\r\n\r\n"
                                   "只有【数字】、【文本】和【余额】类型的栏目能有计算公式。";
    const struct {
        const char* formula;
        const char* column; // whose formula it is (whose boxes a new column starts from)
        std::string what;   // the warning's middle; "" saved when adding
    } cases[] = {
        {"[8]*2", "金额", "计算公式中的“[8]”是【备注】栏目，类型是【文本】，不是【数字】。" + numbersOnly},
        {"[5]+[8]", "金额", "计算公式中的“[8]”是【备注】栏目，类型是【文本】，不是【数字】。" + numbersOnly},
        {"[5]*[1]", "金额", "计算公式中的“[1]”是【序号】栏目，类型是【序号】，不是【数字】。" + numbersOnly},
        {"[3]+[5]", "金额", "计算公式中的“[3]”是【客户】栏目，类型是【客户】，不是【数字】。" + numbersOnly},
        {"[5]+1", "日期", (adding ? "【折后】" : "【日期】") + dateColumn},
        {"[5]  [6]", "金额", "计算公式中的“[5]”和“[6]”之间少了运算符。" + arrangement},
        {"[5] * 2 3", "金额", "计算公式中的“2”和“3”之间少了运算符。" + arrangement},
        {"[5]*(2)(3)", "金额", "计算公式中的“)”和“(”之间少了运算符。" + arrangement},
        {"*[5]", "金额", "计算公式中的第1个字符“*”前面少了栏目或数字。" + arrangement},
        {"[5]*", "金额", "计算公式中的第4个字符“*”后面少了栏目或数字。" + arrangement},
        {"[5]*/[6]", "金额", "计算公式中的第5个字符“/”前面少了栏目或数字。" + arrangement},
        // Last: on a new column it names another one, and the column is added.
        {"[5]+[7]", "金额",
         adding ? "" : "计算公式中的“[7]”是【金额】栏目自己，每次计算都会用上他上次算出的值。" + numbersOnly},
    };
    const std::string date = Stored("2", "日期", "ID=1");
    int typed = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        const std::vector<MessageRequest> told = Enter(path, c.formula, "折后", c.column);
        if (c.what.empty()) {
            // 数量 + 金额 in a new column: 7 + 21.
            EXPECT_TRUE(told.empty());
            EXPECT_EQ(Stored("类别属性", "公式", "类别ID=2 and 栏目名='折后'"), c.formula);
            TypeCell("数量", "7");
            EXPECT_EQ(Stored("2", "金额", "ID=1"), "21");
            EXPECT_EQ(Stored("2", "折后", "ID=1"), "28");
            continue;
        }
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].title, adding ? "没有新增" : "没有修改");
        EXPECT_EQ(told[0].text, "警告！\r\n\r\n" + c.what + "\r\n\r\n" + (adding ? "所以不会新增他。" : "计算公式不会被修改。"));
        EXPECT_EQ(AmountFormula(), "[5]*[6]");
        EXPECT_EQ(Stored("类别属性", "公式", "类别ID=2 and 栏目名='日期'"), "");
        EXPECT_EQ(Count("select count(*) from 类别属性 where 类别ID=2"), 10);
        // The stored formula goes on computing, and the date stays.
        const std::string quantity = std::to_string(++typed);
        TypeCell("数量", quantity.c_str());
        TypeCell("单价", "3");
        EXPECT_EQ(Stored("2", "金额", "ID=1"), std::to_string(typed * 3));
        EXPECT_EQ(Stored("2", "日期", "ID=1"), date);
    }
    EXPECT_TRUE(errors.empty());
}

// A formula that comes back to its own column through the formulas of
// other columns would, as one naming its own column, compute each time from
// the column's last value: refused on the save paths, naming every column of
// the way back. A new column goes last, where no formula names it: its
// formula is added.
TEST_P(FormulaReadWhole, AFormulaThatComesBackToItsOwnColumnIsRefused)
{
    const Path path = GetParam();
    const bool adding = path == Path::ManagerAdd;
    const std::string cycle = "，每次计算都会用上他上次算出的值。\r\n\r\n计算公式不能经过其他栏目的计算公式用到自己的栏目。";
    const struct {
        const char* amount;   // 金额's formula (stored as an older program stored it)
        const char* quantity; // 数量's formula
        const char* formula;  // typed for 单价
        std::string what;     // the warning's middle; "" saved
    } cases[] = {
        {"[5]*[6]", "", "[7]-[5]", "计算公式中的“[7]”是【金额】栏目，【金额】的计算公式用到【单价】栏目自己" + cycle},
        {"[5]*2", "[6]+1", "[7]/2",
         "计算公式中的“[7]”是【金额】栏目，【金额】的计算公式用到【数量】，【数量】的计算公式用到【单价】栏目自己" + cycle},
        {"[5]*2", "[6]+1", "[5]+[ 7 ]", "计算公式中的“[5]”是【数量】栏目，【数量】的计算公式用到【单价】栏目自己" + cycle},
        // Formulas that name formula columns without coming back are saved.
        {"[5]*2", "", "[7]+[5]", ""},
    };
    int added = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        TheBookDatabase().Execute("UPDATE 类别属性 SET 公式=? WHERE 类别ID=2 AND 栏目名='金额'", {FieldValue(c.amount)});
        TheBookDatabase().Execute("UPDATE 类别属性 SET 公式=? WHERE 类别ID=2 AND 栏目名='数量'", {FieldValue(c.quantity)});
        TheBookDatabase().Execute("UPDATE 类别属性 SET 公式='' WHERE 类别ID=2 AND 栏目名='单价'");
        const std::string name = "折后" + std::to_string(++added);
        const std::vector<MessageRequest> told = Enter(path, c.formula, name.c_str(), "单价");
        const std::string price = Stored("类别属性", "公式", "类别ID=2 and 栏目名='单价'");
        if (adding || c.what.empty()) {
            EXPECT_TRUE(told.empty()) << (told.empty() ? "" : told[0].text);
            EXPECT_EQ(adding ? Stored("类别属性", "公式", "类别ID=2 and 栏目名='" + name + "'") : price, c.formula);
            continue;
        }
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].title, "没有修改");
        EXPECT_EQ(told[0].text, "警告！\r\n\r\n" + c.what + "\r\n\r\n计算公式不会被修改。");
        EXPECT_EQ(price, "");
        // The 单价 typed stays as typed.
        TypeCell("单价", "4");
        EXPECT_EQ(Stored("2", "单价", "ID=1"), "4");
    }
    EXPECT_TRUE(errors.empty());
}

// The case through the page: 金额 = 数量 + 累计, 累计 = 金额 could be
// saved, and each 数量 typed gave another 金额. Now 累计's formula is refused,
// and typing 数量 1, 2, 1 gives 金额 1, 2, 1.
TEST_F(CategoryWindowTest, ACycleOfTwoFormulaColumnsIsRefusedAndTheAmountFollowsWhatIsTyped)
{
    TheBookDatabase().Execute("UPDATE 类别属性 SET 公式='[5]+[6]' WHERE 类别ID=2 AND 栏目名='金额'");
    auto manager = OpenManager();
    ChooseCategory(*manager, "销售记录");
    ChooseColumn(*manager, "单价");
    TypeInto(manager->Frame2()->Text1(4), QStringLiteral("[7]"));
    messages->shown.clear();
    ClickThroughWindow(manager->CommandN(7));
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text,
              "警告！\r\n\r\n计算公式中的“[7]”是【金额】栏目，【金额】的计算公式用到【单价】栏目自己，每次计算都会用上他上次算出的值。"
              "\r\n\r\n计算公式不能经过其他栏目的计算公式用到自己的栏目。\r\n\r\n计算公式不会被修改。");
    EXPECT_EQ(Stored("类别属性", "公式", "类别ID=2 and 栏目名='单价'"), "");
    manager->close();
    显示页内容(2);
    EditCell(ColumnNumber("单价"), 1, "0");
    for (const char* quantity : {"1", "2", "1"}) {
        EditCell(ColumnNumber("数量"), 1, quantity);
        EXPECT_EQ(Stored("2", "金额", "ID=1"), quantity);
    }
    EXPECT_TRUE(errors.empty());

    // Such a cycle stored by an older program is named when its column is
    // chosen in the manager, as the save names it.
    TheBookDatabase().Execute("UPDATE 类别属性 SET 公式='[7]' WHERE 类别ID=2 AND 栏目名='单价'");
    manager = OpenManager();
    ChooseCategory(*manager, "销售记录");
    messages->shown.clear();
    ChooseColumn(*manager, "单价");
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].title, "计算公式有错");
    EXPECT_NE(messages->shown[0].text.find("【金额】的计算公式用到【单价】栏目自己"), std::string::npos)
        << messages->shown[0].text;
    manager->close();
}

// The same paths take a formula read whole as it is typed, blanks included,
// and it computes what it shows.
TEST_P(FormulaReadWhole, AFormulaReadWholeIsSavedAsTypedAndComputesWhatItShows)
{
    const Path path = GetParam();
    const struct {
        const char* formula;
        const char* twelveAndThree; // 金额 with 数量 12 and 单价 3
        const char* ninetyNine;     // and then 数量 99
    } cases[] = {
        {"[5] * [6]", "36", "297"},
        {"( [5] + [6] ) * 2", "30", "204"},
        {"[5] - [6]", "9", "96"},
        {"[5]/[6]", "4", "33"},
    };
    int added = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        const std::string column = path == Path::ManagerAdd ? "折后" + std::to_string(++added) : "金额";
        EXPECT_TRUE(Enter(path, c.formula, column.c_str()).empty());
        EXPECT_EQ(Stored("类别属性", "公式", "类别ID=2 and 栏目名='" + column + "'"), c.formula);
        TypeCell("数量", "12");
        TypeCell("单价", "3");
        EXPECT_EQ(Stored("2", column, "ID=1"), c.twelveAndThree);
        TypeCell("数量", "99");
        EXPECT_EQ(Stored("2", column, "ID=1"), c.ninetyNine);
    }
    EXPECT_TRUE(errors.empty());
}

INSTANTIATE_TEST_SUITE_P(EveryPath, FormulaReadWhole,
                         ::testing::Values(Path::ManagerSave, Path::ManagerAdd, Path::SimpleSettings),
                         [](const ::testing::TestParamInfo<Path>& info) {
                             std::ostringstream name;
                             PrintTo(info.param, &name);
                             return name.str();
                         });

} // namespace
