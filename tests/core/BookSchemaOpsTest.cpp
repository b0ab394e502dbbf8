// The schema helpers and one-value helpers on the open book, and the schema
// every book is created with.
#include "support/FixtureBook.h"

#include "core/storage/BookDatabase.h"
#include "core/storage/BookDatabaseOps.h"
#include "core/storage/BookError.h"
#include "core/storage/BookSchema.h"
#include "core/ErrorReport.h"
#include "core/storage/JetSql.h"
#include "core/storage/Recordset.h"

#include <gtest/gtest.h>

#include <stdexcept>

// Runs the schema and one-value helpers against the open fixture book. Most helpers turn a failure
// into a recorded error report instead of an exception, so the tests count the reports and read
// their titles in call order; SelectValue is the exception and throws BookError. The two plain
// TESTs need no open book: one checks type names, the other builds a new book of its own.
class BookSchemaOps : public FixtureBookTest {
protected:
    void SetUp() override
    {
        FixtureBookTest::SetUp();
        // Cleared only after the base has set up the book, so each test counts its reports from
        // zero.
        ClearRecordedErrorReports();
    }
};

TEST(JetTypeNames, FollowTheTypeNumbers)
{
    const char* expected[] = {"", "BIT", "BYTE", "SHORT", "LONG", "CURRENCY", "SINGLE", "DOUBLE",
                              "DATETIME", "", "TEXT(200)", "LONGBINARY", "LONGTEXT", ""};
    // Runs one past the last named type, 12; the numbers 0, 9 and 13 have no name and give empty
    // text.
    for (int type = 0; type <= 13; ++type)
        EXPECT_EQ(JetTypeName(type), expected[type]) << type;
}

TEST_F(BookSchemaOps, FieldsAreListedTypedAddedRenamedAndDropped)
{
    std::vector<std::string> names;
    ASSERT_TRUE(ListFieldNames("2", names));
    EXPECT_EQ(names, (std::vector<std::string>{"ID", "状态", "日期", "客户", "物品", "数量", "单价", "金额", "备注",
                                               "操作员", "修改时间"}));
    EXPECT_EQ(GetFieldType("2", "ID"), "4");
    EXPECT_EQ(GetFieldType("2", "状态"), "2");
    EXPECT_EQ(GetFieldType("2", "日期"), "8");
    EXPECT_EQ(GetFieldType("2", "金额"), "5");
    EXPECT_EQ(GetFieldType("2", "备注"), "10");
    EXPECT_EQ(GetFieldType("配置", "内容"), "12");
    // A field that is not found gives empty text without a report, while a missing table gives
    // empty text with one (see the end of this test).
    EXPECT_EQ(GetFieldType("2", "id"), ""); // names compare with their letter case here
    EXPECT_TRUE(RecordedErrorReports().empty());

    // AddField trims the caller's own string, so the later calls use the name as stored. The blank
    // inside it and the quote and bracket characters stay.
    std::string name = "  新栏 ]\"'#  ";
    AddField("2", name, 10, 200);
    EXPECT_EQ(name, "新栏 ]\"'#");
    EXPECT_EQ(GetFieldType("2", name), "10");
    RenameField("2", name, "改名[1]");
    EXPECT_EQ(GetFieldType("2", "改名[1]"), "10");
    RenameField("2", "无此栏", "x"); // nothing happens
    // Trimmed to nothing, this name adds no field and reports nothing; the count of 11 below is
    // that of the list at the top.
    std::string empty = "   ";
    AddField("2", empty, 10, 200);
    DropField("2", "改名[1]");
    ASSERT_TRUE(ListFieldNames("2", names));
    EXPECT_EQ(names.size(), 11u);
    EXPECT_TRUE(RecordedErrorReports().empty());

    std::string duplicate = "备注";
    AddField("2", duplicate, 10, 200);
    DropField("2", "无此栏");
    EXPECT_FALSE(ListFieldNames("无此表", names));
    EXPECT_EQ(GetFieldType("无此表", "x"), "");
    // One report for each of the four calls above, in their order. Renaming a missing field was
    // silent, but dropping one is reported.
    ASSERT_EQ(RecordedErrorReports().size(), 4u);
    EXPECT_EQ(RecordedErrorReports()[0].context.title, "添加字段：备注！ ");
    EXPECT_EQ(RecordedErrorReports()[1].context.title, "删除数据库字段:2");
    EXPECT_EQ(RecordedErrorReports()[2].context.title, "读取数据库字段无此表");
    EXPECT_EQ(RecordedErrorReports()[3].context.title, "读取数据库字段:无此表");
}

TEST_F(BookSchemaOps, AlterColumnTypeConvertsValuesAndKeepsIdsAndTheCounter)
{
    // Gives the conversion both kinds of text: "12.5" in the first two rows must become an amount,
    // and the empty text in the others must become Null.
    TheBookDatabase().Execute("update 1 set 摘要=? where ID<=2", {"12.5"});
    TheBookDatabase().Execute("update 1 set 摘要=? where ID>2", {""});
    // With the highest row gone, the largest ID is 8 but the counter is still 9. A change of type
    // that restarted the counter from the rows would give the next entry 9 again; the insert below
    // must get 10.
    TheBookDatabase().Execute("delete from 1 where ID=9"); // the counter stays at 9
    AlterColumnType("1", "摘要", "CURRENCY");
    EXPECT_TRUE(RecordedErrorReports().empty());
    EXPECT_EQ(GetFieldType("1", "摘要"), "5");
    Recordset rs = TheBookDatabase().OpenRecordset("select ID, 摘要, 收入 from 1 order by ID");
    EXPECT_EQ(rs.RecordCount(), 8);
    EXPECT_EQ(rs.Field("摘要").ToCurrency(), *Currency::parse("12.5"));
    EXPECT_EQ(rs.Text("收入"), "1000");
    rs.MoveLast();
    // The last row is now ID 8, one of those that held empty text.
    EXPECT_TRUE(rs.Field("摘要").IsNull());
    TheBookDatabase().Execute("insert into 1 (状态) values (0)");
    EXPECT_EQ(TheBookDatabase().LastInsertRowId(), 10);

    // A value that cannot be converted fails the whole change.
    AlterColumnType("2", "备注", "TEXT(50)");
    TheBookDatabase().Execute("update 2 set 备注=? where ID=1", {"不是数字"});
    ClearRecordedErrorReports();
    AlterColumnType("2", "备注", "LONG");
    ASSERT_EQ(RecordedErrorReports().size(), 1u);
    EXPECT_EQ(RecordedErrorReports()[0].context.title, "设置数据库字段类型！2");
    // After the failed change the field is still text (10) and its value is unchanged.
    EXPECT_EQ(GetFieldType("2", "备注"), "10");
    EXPECT_EQ(SelectValue("2", "ID=?", "备注", {1}), "不是数字");
    // A table left behind by the failed change would make this 12.
    EXPECT_EQ(TheBookDatabase().TableNames().size(), 11u);

    // Narrows the field by SQL and then widens it again through the helper; the stored value must
    // survive both changes.
    TheBookDatabase().Execute("ALTER TABLE 配置 ALTER COLUMN 内容 TEXT(200)");
    EXPECT_EQ(GetFieldType("配置", "内容"), "10");
    AlterColumnType("配置", "内容", "LONGTEXT");
    EXPECT_EQ(GetFieldType("配置", "内容"), "12");
    EXPECT_EQ(SelectValue("配置", "名称=?", "内容", {"页1筛选"}), "摘要：≈工资");
}

TEST_F(BookSchemaOps, OneValueHelpersBindTheirValues)
{
    EXPECT_EQ(SelectValue("客户", "名称=?", "编号", {"张三公司"}), "1001");
    // A missing row and a Null both come back as empty text, so a caller cannot tell them apart by
    // the result.
    EXPECT_EQ(SelectValue("客户", "名称=?", "编号", {"无此人"}), "");
    EXPECT_EQ(SelectValue("用户", "ID=?", "禁止者", {1}), ""); // Null
    EXPECT_THROW(SelectValue("无此表", "ID=1", "x"), BookError);

    // False means a row was added, true that an existing one was changed. The condition only
    // searches: its values are not copied into a new row.
    EXPECT_FALSE(UpsertValue("侯选文本", "内容=?", "内容", Fixture::SpecialText, {Fixture::SpecialText}));
    EXPECT_EQ(SelectValue("侯选文本", "内容=?", "类别ID", {Fixture::SpecialText}), ""); // only the named field was set
    EXPECT_TRUE(UpsertValue("类别", "名称=?", "文本2", "[类别]'", {"销售记录"}));
    EXPECT_EQ(SelectValue("类别", "名称=?", "文本2", {"销售记录"}), "[类别]'");

    // The second value is bound, so it is only a name nobody has. Placed in the SQL text, it would
    // match every customer; here three remain.
    DeleteWhere("客户", "名称=? or 名称=?", {"王五", "' or 1=1 --"});
    EXPECT_EQ(TheBookDatabase().OpenRecordset("select * from 客户").RecordCount(), 3);
    // Takes the entries with 200 and 203, leaving 7 of 9.
    DeleteWhere("1", "状态>199");
    EXPECT_EQ(TheBookDatabase().OpenRecordset("select * from 1").RecordCount(), 7);
    EXPECT_TRUE(RecordedErrorReports().empty());
    DeleteWhere("无此表", "ID=1");
    DropTable("无此表");
    // An empty name is passed over without a report, hence two reports and not three.
    DropTable("");
    ASSERT_EQ(RecordedErrorReports().size(), 2u);
    EXPECT_EQ(RecordedErrorReports()[0].context.title, "删除数据库记录:无此表");
    EXPECT_EQ(RecordedErrorReports()[1].context.title, "删除数据库表:无此表");
}

TEST_F(BookSchemaOps, NamesWithAnyCharacterAreQuoted)
{
    const std::string table = "表\"'[]*%_#";
    TableDef def;
    def.name = table;
    def.fields = {{"ID", {4, 0, true}, true, false}, {"栏]\"'*%_#[", {10, 20, false}, false, false}};
    TheBookDatabase().CreateTable(def);
    // SQL put together by hand must quote its names with JetName; CreateTable and the helpers
    // below take the plain name.
    TheBookDatabase().Execute("insert into " + JetName(table) + " (" + JetName(def.fields[1].name) + ") values (?)",
                              {Fixture::SpecialText});
    EXPECT_EQ(SelectValue(table, "ID=?", def.fields[1].name, {1}), Fixture::SpecialText);
    std::vector<std::string> names;
    ASSERT_TRUE(ListFieldNames(table, names));
    EXPECT_EQ(names[1], def.fields[1].name);
    DropTable(table);
    EXPECT_FALSE(TheBookDatabase().TableExists(table));
    EXPECT_TRUE(RecordedErrorReports().empty());
}

TEST(BookSchema, ANewBookHoldsTheNineTablesAndEntryTablesFollowTheColumns)
{
    // Used only for its folder; the book under test is a separate, new one.
    FixtureBook fixture;
    BookDatabase db;
    const std::string path = fixture.folder() + "/空帐本.kx8";
    db.Create(path, BookSchema::DefaultBookPassword);
    BookSchema::CreateFixedTables(db);
    std::vector<std::string> expected;
    for (const auto& table : BookSchema::FixedTables()) {
        expected.push_back(table.name);
        // Compares addresses: the lookup must return the very element of the list, not a copy.
        EXPECT_EQ(&BookSchema::FixedTableNamed(table.name), &table);
    }
    EXPECT_EQ(db.TableNames(), expected);
    EXPECT_THROW(BookSchema::FixedTableNamed("帐目"), std::invalid_argument);

    db.Execute(BookSchema::EntryTableCreateSql(5, {{"序号", "序号"}, {"余额", "余额"}}));
    EXPECT_EQ(db.GetTableDef("5").fields.size(), 2u);

    db.Execute("CREATE TABLE 6 ([ID] COUNTER PRIMARY KEY,[状态] BYTE,[旧文本] TEXT(50),[金额] CURRENCY)");
    // The copy has ID, 状态 and the two listed columns that table 6 has; the unknown one is left
    // out. Text of 50 characters widens to 200, and the amount stays currency (5).
    db.Execute(BookSchema::EntryTableCopySql(db, "6", 7, {"旧文本", "金额", "无此栏"}));
    const TableDef copy = db.GetTableDef("7");
    ASSERT_EQ(copy.fields.size(), 4u);
    EXPECT_EQ(copy.fields[2].type.size, 200);
    EXPECT_EQ(copy.fields[3].type.dao, 5);

    db.Execute("insert into 7 (状态) values (3)");
    // 3 becomes 203 and then 3 again, which must count as live.
    db.Execute("update 7 set 状态=状态+200");
    EXPECT_EQ(db.OpenRecordset("select 状态 from 7").Field(0).ToInteger(), 203);
    db.Execute("update 7 set 状态=状态-200");
    EXPECT_TRUE(BookSchema::Status::IsLive(static_cast<int>(db.OpenRecordset("select 状态 from 7").Field(0).ToInteger())));

    EXPECT_EQ(BookSchema::SettingKey::PageCategoryId(12), "页12类别ID");
    EXPECT_EQ(BookSchema::RoleLevel("经理"), 3);
    EXPECT_EQ(BookSchema::EntryFieldType("修改时间"), "DATETIME");
    // Each number is padded to five digits: 12 gives 00012 and 345 gives 00345.
    EXPECT_EQ(BookSchema::PositionText(12, 345), "0001200345");
}

TEST_F(BookSchemaOps, RecordsetsOpenedAfterASchemaChangeSeeIt)
{
    // The same query text is used throughout, so a statement kept from an earlier call must not
    // bring back the old columns.
    const std::string query = "select * from 2 where ID=?";
    const int before = TheBookDatabase().OpenRecordset(query, {1}).FieldCount();
    std::string name = "新栏";
    AddField("2", name, 10, 200);
    EXPECT_EQ(TheBookDatabase().OpenRecordset(query, {1}).FieldCount(), before + 1);
    TheBookDatabase().Execute("ALTER TABLE 2 DROP COLUMN 新栏");
    EXPECT_EQ(TheBookDatabase().OpenRecordset(query, {1}).FieldCount(), before);

    // A change made by another program on the same book.
    BookDatabase other;
    other.Open(book.path(), book.password());
    other.Execute("ALTER TABLE 2 ADD COLUMN 别处 TEXT(20)");
    other.Close();
    Recordset rs = TheBookDatabase().OpenRecordset(query, {1});
    EXPECT_EQ(rs.FieldCount(), before + 1);
    // Row 1 was there before the column was added, so it has no value in it.
    EXPECT_TRUE(rs.Field("别处").IsNull());
}
