// A customer or goods column given another type keeps what the page showed:
// made 文本, each cell holds the name it showed (empty where none), and a
// text made 客户 or 物品 again names the customer or goods of that name. A
// value that names nothing, or a name that the new type cannot hold, refuses
// the type change, naming the cell.
#include "CategoryWindowFixture.h"

#include "WindowClicks.h"

#include "categories/ColumnEditorBoxes.h"
#include "controls/Command.h"
#include "core/AppGlobals.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/Recordset.h"
#include "pages/PageState.h"

#include <QComboBox>

namespace {

class ReferenceColumnRetype : public CategoryWindowTest {
protected:
    // The column given the type as the user gives it: the column chosen, the
    // type picked, 修改 clicked and its question confirmed.
    void ChangeType(Form15& manager, const char* column, const char* type)
    {
        ChooseColumn(manager, column);
        messages->answers = {MessageAnswer::Ok};
        PickType(manager, type);
        messages->shown.clear();
        ClickThroughWindow(manager.CommandN(7));
    }
};

// The column's values of entries 1..6 of 日常收支, "-" for none.
std::vector<std::string> Values(const std::string& column)
{
    std::vector<std::string> values;
    Recordset rs = TheBookDatabase().OpenRecordset("select [" + column + "] from [1] where ID<=6 order by ID");
    for (; !rs.Eof(); rs.MoveNext())
        values.push_back(rs.Field(0).IsNull() ? "-" : rs.Field(0).ToText());
    return values;
}

// 日常收支's customers: 张三公司 (ID 1) on odd entries, 李四商行 (2) on even
// ones; goods 大米 (1). Entry 3 has no customer and entry 5 one that is gone;
// entry 2 holds 食用油 (3, of every category), entry 4 no goods and entry 6
// goods 0.
void MixReferences()
{
    BookDatabase& db = TheBookDatabase();
    db.Execute("UPDATE [1] SET 客户=NULL WHERE ID=3");
    db.Execute("UPDATE [1] SET 客户=99 WHERE ID=5");
    db.Execute("UPDATE [1] SET 物品=3 WHERE ID=2");
    db.Execute("UPDATE [1] SET 物品=NULL WHERE ID=4");
    db.Execute("UPDATE [1] SET 物品=0 WHERE ID=6");
}

TEST_F(ReferenceColumnRetype, EachCellBecomesWhatThePageShowed)
{
    MixReferences();
    using V = std::vector<std::string>;
    const struct {
        const char* column;
        const char* type;
        const char* field;   // the field's type afterwards
        const char* refusal; // "" the type changes
        V values;            // the column's values of entries 1..6 afterwards
    } cases[] = {
        {"客户", "文本", "TEXT(200)", "", V{"张三公司", "李四商行", "-", "李四商行", "-", "李四商行"}},
        {"物品", "文本", "TEXT(200)", "", V{"大米", "食用油", "大米", "-", "大米", "-"}},
        // A text that names a customer or goods becomes it again.
        {"客户", "客户", "LONG", "", V{"1", "2", "-", "2", "-", "2"}},
        {"物品", "物品", "LONG", "", V{"1", "3", "1", "-", "1", "-"}},
        // A name is no number, and a text that names no customer is no customer.
        {"客户", "数字", "LONG", "ID为1的帐目，【客户】栏目的内容“张三公司”不能转换成【数字】。", V{"1", "2", "-", "2", "-", "2"}},
        {"物品", "客户", "LONG", "ID为1的帐目，【物品】栏目的内容“大米”不能转换成【客户】。", V{"1", "3", "1", "-", "1", "-"}},
        {"摘要", "客户", "TEXT(200)", "ID为1的帐目，【摘要】栏目的内容“期初”不能转换成【客户】。",
         V{"期初", "买米", "作废", "工资", "房租", "分红"}},
    };
    auto manager = OpenManager();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " → " + c.type);
        const std::string where = std::string("类别ID=1 and 栏目名='") + c.column + "'";
        const std::string before = Stored("类别属性", "类型", where);
        ChangeType(*manager, c.column, c.type);
        EXPECT_TRUE(errors.empty());
        if (*c.refusal) {
            ASSERT_EQ(messages->shown.size(), 1u);
            EXPECT_EQ(messages->shown[0].text, std::string("警告！\r\n\r\n") + c.refusal + "\r\n\r\n栏目的类型不会被修改。");
            EXPECT_EQ(Stored("类别属性", "类型", where), before);
        } else {
            EXPECT_TRUE(messages->shown.empty());
            EXPECT_EQ(Stored("类别属性", "类型", where), c.type);
        }
        const auto fields = FieldNames("1");
        EXPECT_NE(std::find(fields.begin(), fields.end(), std::string(c.column) + " " + c.field), fields.end());
        EXPECT_EQ(Values(c.column), c.values);
    }
    manager->close();
    EXPECT_EQ(Count("select count(*) from [1]"), 9);
    EXPECT_TRUE(errors.empty());
}

// On the page the retyped column shows the names as text, and takes any text.
TEST_F(ReferenceColumnRetype, ThePageShowsTheNamesAsText)
{
    MixReferences();
    auto manager = OpenManager();
    for (const char* column : {"客户", "物品"})
        ChangeType(*manager, column, "文本");
    manager->close();
    ASSERT_TRUE(errors.empty());
    const int customer = ColumnNumber("客户");
    const int goods = ColumnNumber("物品");
    ASSERT_EQ(ColumnAttributes[static_cast<std::size_t>(customer)].类型, "文本");
    EXPECT_EQ(PageEntries[1].Cells[customer], "张三公司");
    EXPECT_EQ(PageEntries[2].Cells[goods], "食用油");
    EditCell(customer, 2, "新来的客人");
    EXPECT_EQ(Stored("1", "客户", "ID=2"), "新来的客人");
    EXPECT_TRUE(errors.empty());
}

// Names that several categories hold. On 销售记录 (category 2) 客户 → 文本 →
// 客户 and 物品 → 文本 → 物品 give every entry back the row it named, of its
// own category or kept for every category, though 日常收支 holds rows of the
// same names with lower IDs; a text naming only 日常收支's 赵六 refuses the
// change, naming the cell.
TEST_F(ReferenceColumnRetype, NamesSharedAcrossCategoriesComeBackAsTheSameRows)
{
    BookDatabase& db = TheBookDatabase();
    db.Execute("UPDATE 客户 SET 名称='通用客户' WHERE ID=1"); // 4 is kept for every category
    db.Execute("UPDATE 客户 SET 名称='王五' WHERE ID=2");     // 3 is 销售记录's
    db.Execute("INSERT INTO 客户 (ID,名称,编号,类别ID) VALUES (5,'新_王五',2002,2)");
    db.Execute("INSERT INTO 客户 (ID,名称,编号,类别ID) VALUES (6,'赵六',1003,1)");
    db.Execute("UPDATE 物品 SET 名称='面粉' WHERE ID=1"); // 2 is 销售记录's
    db.Execute("INSERT INTO 物品 (ID,名称,编号,类别ID) VALUES (4,'新_面粉',4,2)");
    db.Execute("UPDATE [2] SET 客户=3, 物品=2 WHERE ID=1");
    db.Execute("UPDATE [2] SET 客户=4, 物品=3 WHERE ID=2");
    db.Execute("UPDATE [2] SET 客户=5, 物品=4 WHERE ID=3");
    db.Execute("UPDATE [2] SET 客户=NULL, 物品=NULL WHERE ID=4");
    const auto values = [](const std::string& column) {
        std::vector<std::string> values;
        for (Recordset rs = TheBookDatabase().OpenRecordset("select [" + column + "] from [2] order by ID"); !rs.Eof();
             rs.MoveNext())
            values.push_back(rs.Field(0).IsNull() ? "-" : rs.Field(0).ToText());
        return values;
    };
    const std::string where = "类别ID=2 and 栏目名=";
    auto manager = OpenManager();
    ChooseCategory(*manager, "销售记录");
    for (const char* column : {"客户", "物品"}) {
        SCOPED_TRACE(column);
        const std::vector<std::string> before = values(column);
        ASSERT_EQ(before, (std::vector<std::string>{column == std::string("客户") ? "3" : "2",
                                                    column == std::string("客户") ? "4" : "3",
                                                    column == std::string("客户") ? "5" : "4", "-"}));
        for (const char* type : {"文本", column}) {
            ChangeType(*manager, column, type);
            EXPECT_TRUE(messages->shown.empty()) << messages->shown.front().text;
            EXPECT_EQ(Stored("类别属性", "类型", where + "'" + column + "'"), type);
        }
        EXPECT_EQ(values(column), before);
    }

    ChangeType(*manager, "客户", "文本");
    db.Execute("UPDATE [2] SET 客户='赵六' WHERE ID=2");
    ChangeType(*manager, "客户", "客户");
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text,
              "警告！\r\n\r\nID为2的帐目，【客户】栏目的内容“赵六”不能转换成【客户】。\r\n\r\n栏目的类型不会被修改。");
    EXPECT_EQ(Stored("类别属性", "类型", where + "'客户'"), "文本");
    manager->close();
    EXPECT_TRUE(errors.empty());
}

} // namespace
