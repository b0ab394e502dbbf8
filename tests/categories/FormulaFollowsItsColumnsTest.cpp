// A formula goes on computing from the columns it names after an earlier
// column is deleted or a column is moved across them, however its
// references are written: every spelling the formula columns read as a
// column is renumbered, by the category manager and by the simple column
// settings dialog alike.
#include "CategoryWindowFixture.h"

#include "WindowClicks.h"

#include "categories/ColumnEditorBoxes.h"
#include "controls/Command.h"
#include "core/AppGlobals.h"
#include "core/storage/BookDatabase.h"
#include "pages/PageDisplay.h"
#include "pages/PageState.h"

#include <QLineEdit>

#include <cctype>
#include <ostream>
#include <tuple>

namespace {

// 销售记录: [3]客户 [4]物品 [5]数量 [6]单价 [7]金额 [8]备注; entry 1 holds
// 数量 10, 单价 2.5.
enum class Change {
    None,                  // no column changed: the formula stays as typed
    DeleteCustomer,        // 客户 deleted in the manager: 数量 and 单价 move down one
    MoveNoteToThree,       // 备注 moved to 3 in the manager: they move up one
    MoveCustomerToEight,   // 客户 moved to 8 in the simple settings dialog: down one
};

struct Case {
    Change change;
    const char* name;
    const char* formula; // 金额's formula afterwards, whatever its spelling before; null: as typed
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

const Case kChanges[] = {
    {Change::None, "NoChange", nullptr},
    {Change::DeleteCustomer, "DeleteCustomer", "[4]*[5]"},
    {Change::MoveNoteToThree, "MoveNoteToThree", "[6]*[7]"},
    {Change::MoveCustomerToEight, "MoveCustomerToEight", "[4]*[5]"},
};

// 数量 × 单价, written as a user may write it.
const char* const kSpellings[] = {"[5]*[6]", "[5]*[ 6 ]", "[05]*[06]", "[5.0]*[6.0]", "[ 5 ]*[6]"};

// The change made as a user makes it, and the formula read back.
class ColumnChanges : public CategoryWindowTest {
protected:
    static std::string AmountFormula() { return Stored("类别属性", "公式", "类别ID=2 and 栏目名='金额'"); }

    void MakeChange(Form15& manager, Change change)
    {
        switch (change) {
        case Change::None:
            manager.close();
            break;
        case Change::DeleteCustomer:
            ChooseColumn(manager, "客户");
            messages->answers = {MessageAnswer::Ok};
            ClickThroughWindow(manager.CommandN(6));
            manager.close();
            break;
        case Change::MoveNoteToThree:
            ChooseColumn(manager, "备注");
            TypeInto(manager.Frame2()->Text1(5), QStringLiteral("3"));
            ClickThroughWindow(manager.CommandN(7));
            manager.close();
            break;
        case Change::MoveCustomerToEight:
            manager.close();
            显示页内容(2);
            FromColumnMenu("栏目位置", ColumnNumber("客户"), [](Form16& dialog) {
                TypeInto(dialog.Boxes()->Text1(5), QStringLiteral("8"));
                ClickThroughWindow(dialog.Command1());
            });
            break;
        }
    }
};

class FormulaFollowsItsColumns : public ColumnChanges,
                                 public ::testing::WithParamInterface<std::tuple<const char*, Case>> {};

TEST_P(FormulaFollowsItsColumns, TheAmountStoredAfterTypingIsQuantityTimesPrice)
{
    const auto& [spelling, change] = GetParam();
    auto manager = OpenManager();
    ChooseCategory(*manager, "销售记录");
    ChooseColumn(*manager, "金额");
    TypeInto(manager->Frame2()->Text1(4), QString::fromUtf8(spelling));
    ClickThroughWindow(manager->CommandN(7));
    ASSERT_EQ(AmountFormula(), spelling);

    MakeChange(*manager, change.change);
    ASSERT_TRUE(errors.empty()) << ErrorTitles().front();
    EXPECT_EQ(AmountFormula(), change.formula ? change.formula : spelling);

    显示页内容(2);
    ASSERT_EQ(CurrentCategoryId, 2);
    EditCell(ColumnNumber("数量"), 1, "99");
    EXPECT_EQ(Stored("2", "数量", "ID=1"), "99");
    EXPECT_EQ(Stored("2", "金额", "ID=1"), "247.5"); // 99 × 2.5
    EXPECT_TRUE(errors.empty());
}

// A formula stored before it would have been refused (by an earlier
// version) that is not read whole computes nothing, but each "[j]" in it
// follows its column through the change, so that once the user mends it,
// it computes from the columns it named: braces do not become references,
// and "×" does not hide a reference that moves. Blanks are kept.
struct StoredCase {
    const char* name;
    const char* formula;
    const char* afterDelete; // of 客户, or the move of 客户 to 8
    const char* afterMove;   // of 备注 to 3
    const char* quantity99;  // 金额 after typing 数量 99 (单价 2.5, 金额 25)
    const char* price99;     // and then 单价 99
};

void PrintTo(const StoredCase& c, std::ostream* out) { *out << c.name; }

const StoredCase kStored[] = {
    {"Braces", "{5}*{6}", "{5}*{6}", "{5}*{6}", "25", "25"},
    {"Times", "[5]×[6]", "[4]×[5]", "[6]×[7]", "25", "25"},
    {"FullWidthParentheses", "（[5]+[6]）*2", "（[4]+[5]）*2", "（[6]+[7]）*2", "25", "25"},
    {"BracesAfterReferences", "[5]*[6]+{7}", "[4]*[5]+{7}", "[6]*[7]+{7}", "25", "25"},
    {"GluedOperands", "[5]  [6]", "[4]  [5]", "[6]  [7]", "25", "25"},
    {"Blanks", "[5] * [6]", "[4] * [5]", "[6] * [7]", "247.5", "9801"}, // read whole: blanks are kept
};

class StoredFormulaFollowsItsColumns : public ColumnChanges,
                                       public ::testing::WithParamInterface<std::tuple<StoredCase, Case>> {};

TEST_P(StoredFormulaFollowsItsColumns, OnlyTheReferencesAreRenumbered)
{
    const auto& [stored, change] = GetParam();
    TheBookDatabase().Execute("UPDATE 类别属性 SET 公式=? WHERE 类别ID=2 AND 栏目名='金额'", {FieldValue(stored.formula)});
    auto manager = OpenManager();
    ChooseCategory(*manager, "销售记录");
    MakeChange(*manager, change.change);
    ASSERT_TRUE(errors.empty()) << ErrorTitles().front();
    const char* expected = change.change == Change::None              ? stored.formula
                           : change.change == Change::MoveNoteToThree ? stored.afterMove
                                                                      : stored.afterDelete;
    EXPECT_EQ(AmountFormula(), expected);

    显示页内容(2);
    EditCell(ColumnNumber("数量"), 1, "99");
    EXPECT_EQ(Stored("2", "数量", "ID=1"), "99");
    EXPECT_EQ(Stored("2", "金额", "ID=1"), stored.quantity99);
    EditCell(ColumnNumber("单价"), 1, "99");
    EXPECT_EQ(Stored("2", "金额", "ID=1"), stored.price99);
    EXPECT_TRUE(errors.empty());
}

// The stored "[5]×[6]" followed 数量 and 单价 when 客户 was deleted: once the
// user mends the "×", it multiplies them, not 物品 and 数量.
TEST_F(ColumnChanges, AFormulaMendedAfterAChangeComputesFromTheColumnsItNamed)
{
    TheBookDatabase().Execute("UPDATE 类别属性 SET 公式='[5]×[6]' WHERE 类别ID=2 AND 栏目名='金额'");
    auto manager = OpenManager();
    ChooseCategory(*manager, "销售记录");
    MakeChange(*manager, Change::DeleteCustomer);
    ASSERT_EQ(AmountFormula(), "[4]×[5]");
    manager = OpenManager();
    ChooseCategory(*manager, "销售记录");
    ChooseColumn(*manager, "金额"); // its formula named as faulty
    QString mended = manager->Frame2()->Text1(4)->text();
    mended.replace(QStringLiteral("×"), QStringLiteral("*"));
    TypeInto(manager->Frame2()->Text1(4), mended);
    ClickThroughWindow(manager->CommandN(7));
    manager->close();
    ASSERT_EQ(AmountFormula(), "[4]*[5]");
    显示页内容(2);
    EditCell(ColumnNumber("数量"), 1, "99");
    EXPECT_EQ(Stored("2", "金额", "ID=1"), "247.5"); // 99 × 2.5
    EXPECT_EQ(PageEntries[1].Cells[ColumnNumber("金额")], "247.5");
    EXPECT_TRUE(errors.empty());
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<const char*, Case>>& info)
{
    std::string spelling;
    for (const char* c = std::get<0>(info.param); *c; ++c)
        spelling += std::isdigit(static_cast<unsigned char>(*c)) ? *c : (*c == ' ' ? 'b' : (*c == '.' ? 'd' : '_'));
    return std::string(std::get<1>(info.param).name) + spelling;
}

INSTANTIATE_TEST_SUITE_P(SpellingsAndChanges, FormulaFollowsItsColumns,
                         ::testing::Combine(::testing::ValuesIn(kSpellings), ::testing::ValuesIn(kChanges)), CaseName);

INSTANTIATE_TEST_SUITE_P(Changes, StoredFormulaFollowsItsColumns,
                         ::testing::Combine(::testing::ValuesIn(kStored), ::testing::ValuesIn(kChanges)),
                         [](const ::testing::TestParamInfo<std::tuple<StoredCase, Case>>& info) {
                             return std::string(std::get<1>(info.param).name) + std::get<0>(info.param).name;
                         });

} // namespace
