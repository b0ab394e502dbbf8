// Adding, deleting and saving columns in the manager: the 类别属性 rows and
// the entry table's fields follow each other, formulas follow their columns,
// and the category's entries still load, edit and store afterwards.
#include "CategoryWindowFixture.h"

#include "WindowClicks.h"

#include "categories/ColumnEditorBoxes.h"
#include "controls/Command.h"
#include "controls/VList.h"
#include "core/AppGlobals.h"
#include "core/Currency.h"
#include "core/storage/BookDatabase.h"
#include "pages/PageState.h"
#include "books/WindowParts.h"
#include "support/SimpleCategory.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace {

using ColumnOperations = CategoryWindowTest;
using BookSchema::EntryColumn;

// QTest delivers the press and release before it returns, so callers read the messages and the
// book right after the click. An answer the click will need must be queued before it.
void Click(Command* button) { QTest::mouseClick(button, Qt::LeftButton); }

// A category of 序号 and `count` - 1 text columns, shown in the manager.
int AddTextCategory(const std::string& name, int count)
{
    // 序号 takes position 1, so the loop starts at 2 and the number in a name is its position: a
    // count of 49 gives 序号 and 栏2 to 栏49.
    std::vector<EntryColumn> columns{{"序号", "序号"}};
    for (int k = 2; k <= count; ++k)
        columns.push_back({"栏" + std::to_string(k), "文本"});
    // The id returned is also the name of the category's entry table, which is why callers pass it
    // as text to FieldNames.
    return AddSimpleCategory(TheBookDatabase(), name, columns, 8);
}

TEST_F(ColumnOperations, TheFiftiethColumnIsAddedAndTheFiftyFirstRefused)
{
    // 49 columns leave room for exactly one more: the first add reaches the limit of 50 and the
    // second runs into it.
    const int id = AddTextCategory("宽表", 49);
    auto manager = OpenManager();
    ChooseCategory(*manager, "宽表");
    ChooseColumn(*manager, "栏2");
    TypeInto(manager->Frame2()->Text1(0), "新栏");
    Click(manager->CommandN(5));
    EXPECT_EQ(manager->VList2()->ListCount(), 50);
    // List entries read position, underscore, name. This one entry shows that the new column went
    // last although 栏2 was chosen, and that it is now the selected one.
    EXPECT_EQ(S(manager->VList2()->List(manager->VList2()->ListIndex())), "50_新栏");
    EXPECT_FALSE(manager->CommandN(7)->Enabled());
    // FieldNames gives name and SQL type in table order, so the last entry is the field just added
    // to the entry table.
    EXPECT_EQ(FieldNames(std::to_string(id)).back(), "新栏 TEXT(200)");

    TypeInto(manager->Frame2()->Text1(0), "再一栏");
    Click(manager->CommandN(5));
    ASSERT_FALSE(messages->shown.empty());
    EXPECT_EQ(messages->shown.back().title, "没有新增");
    EXPECT_EQ(messages->shown.back().text, "警告！\r\n\r\n栏目数，最多为50个，不能再增加了。");
    // The refusal must leave the book untouched as well as the list, so the rows are counted
    // there.
    EXPECT_EQ(Count("select count(*) from 类别属性 where 类别ID=" + std::to_string(id)), 50);
}

TEST_F(ColumnOperations, SystemTypesAreAddedAsOrdinaryOnesWithTheirWarning)
{
    // The type picked in the manager, the type that 类别属性 then holds, and the SQL type of the new
    // field in the entry table.
    struct Case {
        const char* chosen;
        const char* stored;
        const char* field;
    };
    // The first three types are replaced by an ordinary one. 客户 is kept as picked and is the case
    // that must give no warning.
    const Case cases[] = {{"余额", "数字", "CURRENCY"}, {"修改时间", "日期", "DATETIME"}, {"操作员", "数字", "CURRENCY"},
                          {"客户", "客户", "LONG"}};
    auto manager = OpenManager();
    int n = 0;
    for (const Case& c : cases) {
        // An add moves the selection to the new column, so each pass goes back to 摘要 to start from
        // the same ordinary column.
        ChooseColumn(*manager, "摘要");
        const std::string name = "加" + std::to_string(++n);
        TypeInto(manager->Frame2()->Text1(0), QString::fromStdString(name));
        // The Ok is there for a question raised while the type is picked. Clearing the messages
        // afterwards leaves just those of the add to be counted.
        messages->answers = {MessageAnswer::Ok};
        PickType(*manager, c.chosen);
        messages->shown.clear();
        Click(manager->CommandN(5));
        EXPECT_EQ(Stored("类别属性", "类型", "类别ID=1 and 栏目名='" + name + "'"), c.stored);
        EXPECT_EQ(FieldNames("1").back(), name + " " + c.field);
        // Compared as strings, not as pointers. 余额 against 数字 differs, so one warning is expected;
        // 客户 against 客户 is equal, so none is.
        const bool system = std::string(c.chosen) != c.stored;
        ASSERT_EQ(messages->shown.size(), system ? 1u : 0u) << c.chosen;
        if (system) {
            EXPECT_EQ(messages->shown[0].title, "修改了栏目类型");
            EXPECT_EQ(messages->shown[0].text, std::string("警告！\r\n\r\n【") + c.chosen + "】类型是系统自动的，不能新增，改为【"
                                                   + c.stored + "】了。");
        }
    }
}

TEST_F(ColumnOperations, NamesTheCategoryOrItsTableAlreadyUsesAreRefused)
{
    auto manager = OpenManager();
    ChooseColumn(*manager, "收入");
    const auto fields = FieldNames("1");
    // 摘要 is a column of the category, while id differs just in case from the entry table's ID
    // field, so the check must cover the table's own fields and ignore case.
    for (const char* name : {"摘要", "id", "状态"}) {
        messages->shown.clear();
        TypeInto(manager->Frame2()->Text1(0), QString::fromUtf8(name));
        Click(manager->CommandN(5));
        ASSERT_EQ(messages->shown.size(), 1u) << name;
        EXPECT_EQ(messages->shown[0].text, std::string("警告！【") + name + "】有存在了\r\n\r\n栏目名是不允许有2个相同名称的。");
        // The same names are refused on a rename, while the save's other changes go through.
        messages->shown.clear();
        TypeInto(manager->Frame2()->Text1(1), "17");
        // The refused add has to leave 收入 selected, because this save is meant to rename that
        // column.
        TypeInto(manager->Frame2()->Text1(0), QString::fromUtf8(name));
        Click(manager->CommandN(7));
        EXPECT_EQ(messages->shown.size(), 1u) << name;
        // After the refusal the box shows the stored name again, not the one typed.
        EXPECT_EQ(manager->Frame2()->Text1(0)->text().toStdString(), "收入");
        EXPECT_EQ(Stored("类别属性", "显示字数", "类别ID=1 and 栏目名='收入'"), "17");
    }
    // Compared once after the loop: no refused add or rename may have altered the entry table.
    EXPECT_EQ(FieldNames("1"), fields);
}

TEST_F(ColumnOperations, StampColumnsKeepTheirNames)
{
    auto manager = OpenManager();
    ChooseColumn(*manager, "操作员");
    TypeInto(manager->Frame2()->Text1(0), "经手人");
    Click(manager->CommandN(7));
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].title, "没有修改");
    EXPECT_EQ(Stored("类别属性", "ID", "类别ID=1 and 栏目名='经手人'"), "<none>");
    EXPECT_NE(std::find(FieldNames("1").begin(), FieldNames("1").end(), "操作员 LONG"), FieldNames("1").end());
}

TEST_F(ColumnOperations, DeletingAColumnRenumbersTheFormulasAndDropsItsField)
{
    auto manager = OpenManager();
    ChooseColumn(*manager, "摘要");
    messages->answers = {MessageAnswer::Ok};
    Click(manager->CommandN(6));
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].title, "删除栏目确定");
    // 摘要 stood at 3 and the formula was [6]-[7]. Both references lie behind the deleted column, so
    // each drops by one and still names the same column.
    EXPECT_EQ(Stored("类别属性", "公式", "类别ID=1 and 栏目名='差额'"), "[5]-[6]");
    EXPECT_EQ(Stored("类别属性", "栏目位置", "类别ID=1 and 栏目名='差额'"), "7");
    EXPECT_EQ(Items(*manager->VList2()).size(), 10u);
    // The index counts from 0, so this is the third entry: 客户 has moved up from 4 to close the
    // gap.
    EXPECT_EQ(Items(*manager->VList2())[2], "3_客户");
    const auto fields = FieldNames("1");
    EXPECT_EQ(std::find(fields.begin(), fields.end(), "摘要 TEXT(200)"), fields.end());

    // System columns stay.
    ChooseColumn(*manager, "余额");
    messages->shown.clear();
    messages->answers = {MessageAnswer::Ok};
    Click(manager->CommandN(6));
    // The confirmation comes first and the refusal after the Ok, so the text to check is in the
    // second message.
    ASSERT_EQ(messages->shown.size(), 2u);
    EXPECT_EQ(messages->shown[1].text, "警告！\r\n\r\n【余额】类型是系统管理的，不能被删除。");
    EXPECT_EQ(Items(*manager->VList2()).size(), 10u);

    // The page loads, edits and stores with the column gone.
    manager->close();
    EXPECT_EQ(ColumnCount(), 10);
    // The number is looked up by name because the deletion shifted the columns; a fixed number
    // could edit the wrong cell.
    const int spent = ColumnNumber("支出");
    EditCell(spent, 2, "99");
    EXPECT_EQ(Stored("1", "支出", "ID=2"), "99");
    EXPECT_TRUE(errors.empty());
}

TEST_F(ColumnOperations, MovingAColumnRenumbersEveryFormula)
{
    const int id = AddSimpleCategory(TheBookDatabase(), "五栏",
                                     {{"序号", "序号"}, {"甲", "数字"}, {"乙", "数字"}, {"丙", "数字"}, {"丁", "数字"}}, 8);
    // Written straight into the book before the manager opens, so that the manager loads the
    // formula. [3]+[4] means 乙 plus 丙.
    TheBookDatabase().Execute("UPDATE 类别属性 SET 公式='[3]+[4]' WHERE 栏目名='丁' AND 类别ID=?", {id});
    auto manager = OpenManager();
    ChooseCategory(*manager, "五栏");
    ChooseColumn(*manager, "丙");
    // Box 5 holds the position. Moving 丙 from 4 to 2 pushes 甲 from 2 to 3 and 乙 from 3 to 4, while
    // 丁 stays at 5.
    TypeInto(manager->Frame2()->Text1(5), "2");
    Click(manager->CommandN(7));
    EXPECT_EQ(Items(*manager->VList2()), (std::vector<std::string>{"1_序号", "2_丙", "3_甲", "4_乙", "5_丁"}));
    EXPECT_EQ(S(manager->VList2()->List(manager->VList2()->ListIndex())), "2_丙");
    // Still 乙 plus 丙: [3] became [4] and [4] became [2]. The references must be mapped together,
    // since replacing 3 by 4 and then 4 by 2 would give [2]+[2].
    EXPECT_EQ(Stored("类别属性", "公式", "栏目名='丁' and 类别ID=" + std::to_string(id)), "[4]+[2]");

    // The 序号 column keeps its place.
    ChooseColumn(*manager, "序号");
    EXPECT_FALSE(manager->Frame2()->Text1(5)->isEnabled());
}

TEST_F(ColumnOperations, TextBecomesNumberWithItsValuesAndTheTablesIds)
{
    TheBookDatabase().Execute("UPDATE [2] SET 备注='12.5' WHERE ID=1");
    // The other entries are emptied so that no stored text can stand in the way of the conversion;
    // 12.5 is the one value to carry over.
    TheBookDatabase().Execute("UPDATE [2] SET 备注=NULL WHERE ID<>1");
    auto manager = OpenManager();
    ChooseCategory(*manager, "销售记录");
    ChooseColumn(*manager, "备注");
    messages->answers = {MessageAnswer::Ok};
    PickType(*manager, "数字");
    Click(manager->CommandN(7));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(Stored("类别属性", "类型", "类别ID=2 and 栏目名='备注'"), "数字");
    const auto fields = FieldNames("2");
    EXPECT_NE(std::find(fields.begin(), fields.end(), "备注 CURRENCY"), fields.end());
    EXPECT_EQ(Stored("2", "备注", "ID=1"), "12.5");
    EXPECT_EQ(Count("select count(*) from [2]"), 4);
    // SQLite cannot change a field's type in place, so the retype has to do more than alter one
    // field. An insert without an ID must still get the next number, 5 after the four entries.
    TheBookDatabase().Execute("INSERT INTO [2] (状态) VALUES (0)");
    EXPECT_EQ(TheBookDatabase().LastInsertRowId(), 5);
}

// A type the stored values cannot take is a refusal the user can act on: it
// names the first cell that does not convert, and the rest of the save is
// stored, as with the other refused changes.
TEST_F(ColumnOperations, ATypeTheStoredValuesCannotTakeIsRefusedNamingTheCell)
{
    const struct {
        const char* column;
        const char* type;
        double income6;     // 收入 of entry 6 first (0 leaves it)
        const char* cell;   // the cell the refusal names
    } cases[] = {
        {"摘要", "数字", 0, "ID为1的帐目，【摘要】栏目的内容“期初”不能转换成【数字】。"},
        {"摘要", "日期", 0, "ID为1的帐目，【摘要】栏目的内容“期初”不能转换成【日期】。"},
        // A number is looked up as a customer's name, as when it is typed.
        {"收入", "客户", 3e10, "ID为1的帐目，【收入】栏目的内容“1000”不能转换成【客户】。"},
    };
    // Raised before each use, giving 21, 22 and 23. A width found in the book therefore comes from
    // that pass's own save.
    int width = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        // Just the last case changes entry 6, to 30000000000, which is beyond a 32-bit number. The
        // refusal still names entry 1, whose 1000 fails first.
        if (c.income6 != 0)
            TheBookDatabase().Execute("UPDATE [1] SET 收入=? WHERE ID=6", {FieldValue(*Currency::fromDouble(c.income6))});
        const std::string where = std::string("类别ID=1 and 栏目名='") + c.column + "'";
        const std::string type = Stored("类别属性", "类型", where);
        const auto fields = FieldNames("1");
        // Counts the filled cells, so a refused conversion that had blanked some of them would
        // show.
        const auto entries = Count(std::string("select count(*) from [1] where [") + c.column + "] is not null");
        auto manager = OpenManager();
        ChooseColumn(*manager, c.column);
        TypeInto(manager->Frame2()->Text1(1), QString::number(++width));
        messages->answers = {MessageAnswer::Ok};
        PickType(*manager, c.type);
        messages->shown.clear();
        ClickThroughWindow(manager->CommandN(7));
        EXPECT_TRUE(errors.empty());
        ASSERT_EQ(messages->shown.size(), 1u);
        EXPECT_EQ(messages->shown[0].title, "没有修改");
        EXPECT_EQ(messages->shown[0].text, std::string("警告！\r\n\r\n") + c.cell + "\r\n\r\n栏目的类型不会被修改。");
        EXPECT_EQ(messages->shown[0].icon, MessageIcon::Warning);
        manager->close();

        // Closing and opening the book makes the checks below read what was really stored, not
        // state held by the earlier connection.
        book.Close();
        book.Open();
        EXPECT_EQ(Stored("类别属性", "类型", where), type);
        EXPECT_EQ(Stored("类别属性", "显示字数", where), std::to_string(width));
        EXPECT_EQ(FieldNames("1"), fields);
        EXPECT_EQ(Count(std::string("select count(*) from [1] where [") + c.column + "] is not null"), entries);
    }
    EXPECT_EQ(Stored("1", "摘要", "ID=1"), "期初");
}

TEST_F(ColumnOperations, ABookThatRefusesAStepKeepsEverything)
{
    BookDatabase& db = TheBookDatabase();
    const auto tables = db.TableNames();
    const auto fields = FieldNames("1");
    const long long rows = Count("select count(*) from 类别属性");
    auto manager = OpenManager();
    // Makes the book fail at a chosen statement; the argument is the trigger's timing, table and
    // optional condition. RAISE(ABORT) undoes just the failing statement, so earlier steps of the
    // same operation stay unless the manager rolls them back. The fixed trigger name means one
    // refusal is in force at a time.
    const auto refuse = [&](const char* when) {
        db.RunSql("DROP TRIGGER IF EXISTS refuse");
        db.RunSql(std::string("CREATE TRIGGER refuse ") + when + " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    };

    // The condition spares the other rows, so copying the category can get partway before it
    // fails. No table of the copy may remain.
    refuse("AFTER INSERT ON 类别属性 WHEN NEW.栏目名='摘要'");
    ChooseCategory(*manager, "日常收支");
    AnswerInput("复制");
    QTest::mouseClick(manager->CommandN(2), Qt::LeftButton);
    EXPECT_EQ(CategoryCount(), 2);
    EXPECT_EQ(db.TableNames(), tables);

    refuse("AFTER INSERT ON 类别属性");
    ChooseColumn(*manager, "摘要");
    TypeInto(manager->Frame2()->Text1(0), "新栏");
    Click(manager->CommandN(5));

    // The save both renames 摘要 and moves it to 5, and the refusal hits the move. The rename must
    // be undone with it, in the row and in the entry table.
    refuse("AFTER UPDATE OF 栏目位置 ON 类别属性");
    messages->answers = {MessageAnswer::No}; // the refused new column is not saved either
    ChooseColumn(*manager, "摘要");
    TypeInto(manager->Frame2()->Text1(0), "说明");
    TypeInto(manager->Frame2()->Text1(5), "5");
    Click(manager->CommandN(7));

    refuse("BEFORE DELETE ON 类别属性");
    messages->answers = {MessageAnswer::No};
    ChooseColumn(*manager, "摘要");
    // Replaces the No meant for the unsaved edits once the column is chosen, because the deletion
    // itself has to be confirmed to reach the trigger.
    messages->answers = {MessageAnswer::Ok};
    Click(manager->CommandN(6));
    ChooseCategory(*manager, "销售记录");
    messages->answers = {MessageAnswer::Ok, MessageAnswer::Ok, MessageAnswer::Ok};
    Click(manager->CommandN(3));

    db.RunSql("DROP TRIGGER refuse");
    // One error for each of the five refused operations, in the order they were tried.
    EXPECT_EQ(ErrorTitles(), (std::vector<std::string>{"新增类别", "新增栏目", "保存修改栏目", "删除栏目", "删除类别"}));
    EXPECT_EQ(db.TableNames(), tables);
    EXPECT_EQ(FieldNames("1"), fields);
    EXPECT_EQ(Count("select count(*) from 类别属性"), rows);
    EXPECT_EQ(Stored("类别属性", "栏目位置", "类别ID=1 and 栏目名='摘要'"), "3");
    EXPECT_EQ(Stored("类别属性", "公式", "类别ID=1 and 栏目名='差额'"), "[6]-[7]");
    EXPECT_EQ(CategoryCount(), 2);
    EXPECT_EQ(Count("select count(*) from [1]"), 9);
}

TEST_F(ColumnOperations, EntriesLoadEditAndStoreAfterColumnsAreAddedRenamedMovedAndRetyped)
{
    auto manager = OpenManager();
    ChooseColumn(*manager, "摘要");
    TypeInto(manager->Frame2()->Text1(0), "备忘");
    Click(manager->CommandN(5));
    ChooseColumn(*manager, "摘要");
    TypeInto(manager->Frame2()->Text1(0), "说明");
    // Rename and move go into one save: 摘要 becomes 说明 and goes from 3 to 5.
    TypeInto(manager->Frame2()->Text1(5), "5");
    Click(manager->CommandN(7));
    ChooseColumn(*manager, "备忘");
    messages->answers = {MessageAnswer::Ok};
    PickType(*manager, "数字");
    Click(manager->CommandN(7));
    manager->close();
    ASSERT_TRUE(errors.empty());
    EXPECT_EQ(ColumnNumber("说明"), 5);
    // Cells are indexed by column position, so the text of entry 1 has to have moved along to 5
    // under the new name.
    EXPECT_EQ(PageEntries[1].Cells[5], "期初");
    EditCell(ColumnNumber("备忘"), 1, "12.5");
    EditCell(ColumnNumber("说明"), 2, "改名后");
    EXPECT_EQ(Stored("1", "备忘", "ID=1"), "12.5");
    EXPECT_EQ(Stored("1", "说明", "ID=2"), "改名后");
    EXPECT_TRUE(errors.empty());
}

TEST_F(ColumnOperations, StaffGuestsAndUnknownRolesMayNotChangeColumns)
{
    // The empty string stands for a role the program does not know.
    for (const char* role : {"员工", "客人", ""}) {
        auto manager = OpenManager();
        // The login changes after the manager is open, so the refusal has to come from a check
        // made at the click.
        LogIn(Fixture::Staff, "小李", role);
        ChooseColumn(*manager, "摘要");
        TypeInto(manager->Frame2()->Text1(0), "新");
        messages->shown.clear();
        Click(manager->CommandN(5));
        // Typed again so that the save has a new name to refuse, whatever the refused add left in
        // the box.
        TypeInto(manager->Frame2()->Text1(0), "新");
        Click(manager->CommandN(7));
        ASSERT_EQ(messages->shown.size(), 2u) << role;
        EXPECT_EQ(messages->shown[0].title, "不能修改");
        // An unknown role is treated as the lowest one: 员工 is named as itself, while both 客人 and
        // the empty role are told 客人.
        EXPECT_EQ(messages->shown[0].text, std::string(role == std::string("员工") ? "员工" : "客人") + "身份的你，不能修改栏目！");
        EXPECT_FALSE(manager->CommandN(7)->Enabled());
        EXPECT_EQ(Stored("类别属性", "ID", "类别ID=1 and 栏目名='新'"), "<none>");
        manager.reset();
    }
}

} // namespace
