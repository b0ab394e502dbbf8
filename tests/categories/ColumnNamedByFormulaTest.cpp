// A column that another column's formula names cannot be deleted: the
// formula would go on computing from whatever column took its place. Nor can
// it take a type other than 数字, which the formula would count as 0 without
// a word. The manager names the columns whose formulas use it, so the user
// changes them first; a column nobody names goes or is retyped, and formulas
// that name later columns follow them.
#include "CategoryWindowFixture.h"

#include "WindowClicks.h"

#include "categories/ColumnEditorBoxes.h"
#include "controls/Command.h"
#include "controls/VList.h"
#include "core/AppGlobals.h"
#include "core/storage/BookDatabase.h"
#include "pages/PageDisplay.h"
#include "pages/PageState.h"

#include <QLineEdit>

namespace {

using ColumnNamedByFormula = CategoryWindowTest;

std::string Refusal(const std::string& column, const std::string& users)
{
    return "警告！\r\n\r\n【" + column + "】栏目被" + users + "栏目的计算公式用到，不能删除。\r\n\r\n"
           "请先修改这些栏目的计算公式，再删除他。";
}

// 销售记录: [3]客户 [4]物品 [5]数量 [6]单价 [7]金额 "[5]*[6]" [8]备注, then
// 操作员 and 修改时间; 日常收支's 差额 and 余额 both compute "[6]-[7]".
TEST_F(ColumnNamedByFormula, ADeleteIsRefusedWhileAFormulaNamesTheColumn)
{
    const struct {
        const char* category;
        const char* column;
        const char* formula; // typed into 金额's formula box and saved first ("" none)
        const char* refusal; // the columns named in the refusal ("" the column goes)
        const char* amount;  // 金额's formula afterwards
    } cases[] = {
        {"销售记录", "单价", "", "【金额】", "[5]*[6]"},
        {"销售记录", "数量", "", "【金额】", "[5]*[6]"},
        {"日常收支", "支出", "", "【差额】、【余额】", "[5]*[6]"},
        // Earlier columns go; the references to later ones follow them.
        {"销售记录", "客户", "", "", "[4]*[5]"},
        // A reference the way the formula is computed, blanks and all.
        {"销售记录", "单价", "[4]*[ 5 ]", "【金额】", "[4]*[ 5 ]"},
        {"销售记录", "备注", "", "", "[4]*[ 5 ]"},
        // Its own formula, naming itself too, goes with it.
        {"销售记录", "金额", "[6]*[4]", "", "<none>"},
    };
    const auto amountFormula = [] { return Stored("类别属性", "公式", "类别ID=2 and 栏目名='金额'"); };
    auto manager = OpenManager();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.category) + " " + c.column + " " + c.formula);
        ChooseCategory(*manager, c.category);
        if (*c.formula) {
            ChooseColumn(*manager, "金额");
            TypeInto(manager->Frame2()->Text1(4), QString::fromUtf8(c.formula));
            ClickThroughWindow(manager->CommandN(7));
        }
        const std::string category = std::string(c.category) == "销售记录" ? "2" : "1";
        const auto fields = FieldNames(category);
        const long long columns = Count("select count(*) from 类别属性 where 类别ID=" + category);
        ChooseColumn(*manager, c.column);
        messages->shown.clear();
        messages->answers = {MessageAnswer::Ok};
        ClickThroughWindow(manager->CommandN(6));
        ASSERT_EQ(messages->shown.size(), 1u);
        EXPECT_TRUE(errors.empty());
        if (*c.refusal) {
            EXPECT_EQ(messages->shown[0].title, "不能删除");
            EXPECT_EQ(messages->shown[0].text, Refusal(c.column, c.refusal));
            EXPECT_EQ(messages->shown[0].icon, MessageIcon::Warning);
            EXPECT_EQ(FieldNames(category), fields);
            EXPECT_EQ(Count("select count(*) from 类别属性 where 类别ID=" + category), columns);
        } else {
            EXPECT_EQ(messages->shown[0].title, "删除栏目确定");
            EXPECT_EQ(Count("select count(*) from 类别属性 where 类别ID=" + category), columns - 1);
            EXPECT_EQ(FieldNames(category).size(), fields.size() - 1);
        }
        EXPECT_EQ(amountFormula(), c.amount);
    }
    EXPECT_EQ(Stored("类别属性", "公式", "类别ID=1 and 栏目名='差额'"), "[6]-[7]");
    EXPECT_EQ(Items(*manager->VList2()),
              (std::vector<std::string>{"1_序号", "2_日期", "3_物品", "4_数量", "5_单价", "6_操作员", "7_修改时间"}));
    manager->close();
    EXPECT_TRUE(ChangedFlag);
}

// The user's way through the fault: after the refused delete the page's
// formula still multiplies 数量 by 单价, stored and totalled.
TEST_F(ColumnNamedByFormula, AfterTheRefusalTheFormulaStillComputesFromItsColumns)
{
    auto manager = OpenManager();
    ChooseCategory(*manager, "销售记录");
    ChooseColumn(*manager, "单价");
    messages->answers = {MessageAnswer::Ok};
    ClickThroughWindow(manager->CommandN(6));
    ChooseColumn(*manager, "客户");
    messages->answers = {MessageAnswer::Ok};
    ClickThroughWindow(manager->CommandN(6));
    manager->close();
    ASSERT_TRUE(errors.empty());

    显示页内容(2);
    ASSERT_EQ(CurrentCategoryId, 2);
    ASSERT_EQ(ColumnNumber("数量"), 4);
    EditCell(ColumnNumber("数量"), 1, "99");
    EXPECT_EQ(Stored("2", "数量", "ID=1"), "99");
    EXPECT_EQ(Stored("2", "金额", "ID=1"), "247.5"); // 99 × 2.5
    EXPECT_EQ(Stored("类别属性", "公式", "类别ID=2 and 栏目名='金额'"), "[4]*[5]");
    EXPECT_TRUE(errors.empty());
}

// A formula stored on another computer while the user confirmed: nothing is
// deleted, and the refusal names it.
TEST_F(ColumnNamedByFormula, AFormulaStoredWhileTheDeleteIsConfirmedStopsIt)
{
    auto manager = OpenManager();
    ChooseCategory(*manager, "销售记录");
    ChooseColumn(*manager, "备注");
    const auto fields = FieldNames("2");
    messages->answers = {MessageAnswer::Ok};
    messages->onShown = [](const MessageRequest& request) {
        if (request.title == "删除栏目确定")
            TheBookDatabase().Execute("UPDATE 类别属性 SET 公式='[8]' WHERE 类别ID=2 AND 栏目名='物品'");
    };
    ClickThroughWindow(manager->CommandN(6));
    messages->onShown = nullptr;
    ASSERT_EQ(messages->shown.size(), 2u);
    EXPECT_EQ(messages->shown[1].text, Refusal("备注", "【物品】"));
    EXPECT_EQ(FieldNames("2"), fields);
    EXPECT_EQ(Count("select count(*) from 类别属性 where 类别ID=2 and 栏目名='备注'"), 1);
    EXPECT_EQ(Items(*manager->VList2())[7], "8_备注");
    EXPECT_TRUE(errors.empty());
}

// The type refused, the rest of the save stored; the book read back after
// each save, reopened.
// A column with a formula keeps a type that takes its result: a date would
// be lost to the number the formula computes.
TEST_F(ColumnNamedByFormula, ARetypeToADateIsRefusedWhileTheColumnHasAFormula)
{
    TheBookDatabase().Execute("UPDATE [2] SET 金额=NULL"); // no value stands in the way of the new type
    auto manager = OpenManager();
    ChooseCategory(*manager, "销售记录");
    ChooseColumn(*manager, "金额");
    messages->answers = {MessageAnswer::Ok};
    PickType(*manager, "日期");
    messages->shown.clear();
    ClickThroughWindow(manager->CommandN(7));
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].title, "没有修改");
    EXPECT_EQ(messages->shown[0].text,
              "警告！\r\n\r\n【金额】栏目有计算公式，不能改成【日期】类型，他放不下计算公式算出的数。\r\n\r\n"
              "只有【数字】、【文本】和【余额】类型的栏目能有计算公式，请先删除他的计算公式。\r\n\r\n栏目的类型不会被修改。");
    manager->close();
    EXPECT_EQ(Stored("类别属性", "类型", "类别ID=2 and 栏目名='金额'"), "数字");
    EXPECT_EQ(Stored("类别属性", "公式", "类别ID=2 and 栏目名='金额'"), "[5]*[6]");
    EXPECT_TRUE(errors.empty());
}

TEST_F(ColumnNamedByFormula, ARetypeToATypeOtherThanNumberIsRefusedWhileAFormulaNamesTheColumn)
{
    const struct {
        const char* category;
        const char* column;
        const char* type;
        const char* refusal; // the columns named in the refusal ("" the type is saved)
    } cases[] = {
        {"日常收支", "收入", "文本", "【差额】、【余额】"},
        {"日常收支", "支出", "日期", "【差额】、【余额】"},
        {"销售记录", "单价", "文本", "【金额】"},
        {"销售记录", "数量", "日期", "【金额】"},
        {"销售记录", "数量", "数字", ""}, // no change of type
        {"销售记录", "金额", "文本", ""}, // its own formula names others; none names it
    };
    int width = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.type);
        const std::string category = std::string(c.category) == "销售记录" ? "2" : "1";
        const std::string where = "类别ID=" + category + " and 栏目名='" + c.column + "'";
        const std::string type = Stored("类别属性", "类型", where);
        const auto fields = FieldNames(category);
        const std::string value = Stored(category, c.column, "ID=1");
        auto manager = OpenManager();
        ChooseCategory(*manager, c.category);
        ChooseColumn(*manager, c.column);
        TypeInto(manager->Frame2()->Text1(1), QString::number(++width));
        messages->answers = {MessageAnswer::Ok};
        PickType(*manager, c.type);
        messages->shown.clear();
        ClickThroughWindow(manager->CommandN(7));
        EXPECT_TRUE(errors.empty());
        if (*c.refusal) {
            ASSERT_EQ(messages->shown.size(), 1u);
            EXPECT_EQ(messages->shown[0].title, "没有修改");
            EXPECT_EQ(messages->shown[0].icon, MessageIcon::Warning);
            EXPECT_EQ(messages->shown[0].text, "警告！\r\n\r\n【" + std::string(c.column) + "】栏目被" + c.refusal
                                                   + "栏目的计算公式用到，只能是【数字】类型，不能改成【" + c.type
                                                   + "】。\r\n\r\n请先修改这些栏目的计算公式，再修改他的类型。"
                                                     "\r\n\r\n栏目的类型不会被修改。");
        } else {
            EXPECT_TRUE(messages->shown.empty());
        }
        manager->close();

        book.Close();
        book.Open();
        EXPECT_EQ(Stored("类别属性", "类型", where), *c.refusal ? type : c.type);
        EXPECT_EQ(Stored("类别属性", "显示字数", where), std::to_string(width));
        EXPECT_EQ(Stored(category, c.column, "ID=1"), value);
        if (*c.refusal) {
            EXPECT_EQ(FieldNames(category), fields);
        }
    }
    EXPECT_EQ(Stored("类别属性", "公式", "类别ID=1 and 栏目名='余额'"), "[6]-[7]");
    EXPECT_EQ(Stored("类别属性", "公式", "类别ID=2 and 栏目名='金额'"), "[5]*[6]");
}

} // namespace
