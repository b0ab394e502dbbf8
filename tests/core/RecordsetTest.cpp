// Recordsets over the fixture book: walking, reading typed fields, and
// writing rows back.
#include "support/FixtureBook.h"

#include "core/storage/BookDatabase.h"
#include "core/storage/BookError.h"
#include "core/storage/Recordset.h"
#include "core/storage/SqlStatement.h"
#include "core/storage/JetSql.h"
#include "core/storage/Transaction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using RecordsetOnBook = FixtureBookTest;

namespace {

// Gives the number of the BookError that `action` throws, or 0 if it returns normally. An
// exception of another type passes through and fails the test.
int ErrorNumberOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const BookError& e) {
        return e.number();
    }
    return 0;
}

} // namespace

TEST_F(RecordsetOnBook, WalksBothWaysWithEofAndBof)
{
    Recordset rs = TheBookDatabase().OpenRecordset("select * from 客户 where 类别ID=0 or 类别ID=? order by 编号", {1});
    ASSERT_EQ(rs.RecordCount(), 3);
    EXPECT_FALSE(rs.Eof());
    EXPECT_FALSE(rs.Bof());
    EXPECT_EQ(rs.Text("名称"), "张三公司");
    rs.MoveLast();
    EXPECT_EQ(rs.Text("名称"), "通用客户");
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());
    // Past the last row there is nothing to read, and a further step forward raises an error
    // instead of being ignored.
    EXPECT_EQ(ErrorNumberOf([&] { rs.Field("名称"); }), JetError::NoCurrentRecord);
    EXPECT_EQ(ErrorNumberOf([&] { rs.MoveNext(); }), JetError::NoCurrentRecord);
    // The rows are 张三公司, 李四商行, 通用客户: the first step back from the end lands on the last, the
    // second on the middle one.
    rs.MovePrevious();
    rs.MovePrevious();
    EXPECT_EQ(rs.Text("名称"), "李四商行");
    rs.MoveFirst();
    rs.MovePrevious();
    EXPECT_TRUE(rs.Bof());

    // Without rows, Eof and Bof hold together, and even MoveFirst raises an error, so a caller has
    // to test for rows before moving.
    Recordset empty = TheBookDatabase().OpenRecordset("select * from 客户 where ID=0");
    EXPECT_TRUE(empty.Eof());
    EXPECT_TRUE(empty.Bof());
    EXPECT_EQ(empty.RecordCount(), 0);
    EXPECT_EQ(ErrorNumberOf([&] { empty.MoveFirst(); }), JetError::NoCurrentRecord);
}

TEST_F(RecordsetOnBook, FieldsByNameIgnoringCaseWithTheirTypes)
{
    Recordset rs = TheBookDatabase().OpenRecordset("select * from 提醒");
    EXPECT_EQ(rs.Field("id").ToInteger(), 1);
    EXPECT_EQ(rs.FieldType(rs.FieldIndex("ID")), 4);
    EXPECT_EQ(rs.FieldType(rs.FieldIndex("发送日期")), 8);
    EXPECT_EQ(rs.FieldType(rs.FieldIndex("内容")), 10);
    EXPECT_EQ(rs.FieldType(rs.FieldIndex("已读")), 1);
    // Text shapes a value by its type: a yes/no field becomes a word, a date is written year
    // first.
    EXPECT_EQ(rs.Text("已读"), "False");
    EXPECT_EQ(rs.Text("接收日期"), "2024-01-05");
    EXPECT_EQ(rs.Text("发送日期"), "2024-01-05 09:10:00");
    EXPECT_EQ(ErrorNumberOf([&] { rs.Field("无此字段"); }), JetError::ItemNotFound);

    Recordset users = TheBookDatabase().OpenRecordset("select 禁止者,禁止日期 from 用户 where ID=?", {1});
    // Null stays distinct from an empty text when read through Field.
    EXPECT_TRUE(users.Field("禁止者").IsNull());
    EXPECT_EQ(users.Text("禁止日期"), "");
}

TEST_F(RecordsetOnBook, AddNewGivesTheNewRowAndItsIdAfterUpdate)
{
    // The condition finds no row, so the recordset starts empty and the count of 1 after Update is
    // the new row alone. That row is then the current one, which is how its ID can be read.
    Recordset rs = TheBookDatabase().OpenRecordset("select * from 1 where ID=0");
    rs.AddNew();
    rs.SetField("状态", 0);
    rs.SetField("日期", "2024-3-1");
    rs.SetField("摘要", Fixture::SpecialText);
    rs.SetField("收入", "12.345");
    rs.Update();
    EXPECT_EQ(rs.Field("ID").ToInteger(), 10);
    EXPECT_EQ(rs.LastModifiedRowId(), 10);
    EXPECT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.Text("日期"), "2024-03-01");
    // Currency counts ten-thousandths: 12.345 is 123450 raw.
    EXPECT_EQ(rs.Field("收入").ToCurrency(), Currency::fromRaw(123450));
    // A field not set before Update is stored as Null.
    EXPECT_TRUE(rs.Field("支出").IsNull());
    EXPECT_EQ(ErrorNumberOf([&] { rs.Edit(); rs.SetField("ID", 99); }), JetError::FieldNotUpdatable);
    // Edit had succeeded before SetField was refused, so the open edit is dropped here.
    rs.CancelUpdate();

    Recordset again = TheBookDatabase().OpenRecordset("select * from 1 where 摘要=?", {Fixture::SpecialText});
    // One row with this text was in the fixture already; the other is the one just added.
    EXPECT_EQ(again.RecordCount(), 2);
}

TEST_F(RecordsetOnBook, EditAndDeleteWriteTheBook)
{
    Recordset rs = TheBookDatabase().OpenRecordset("select * from 2 order by ID");
    rs.MoveNext();
    rs.Edit();
    rs.SetField("备注", "改过");
    EXPECT_EQ(rs.Text("备注"), "改过"); // the edit buffer
    rs.Update();
    rs.MoveFirst();
    rs.Delete();
    // Delete leaves the recordset standing on the deleted row. Reading it raises an error until a
    // move leads to a row that still exists.
    EXPECT_EQ(ErrorNumberOf([&] { rs.Field("ID"); }), JetError::RecordDeleted);
    rs.MoveNext();
    EXPECT_EQ(rs.Field("ID").ToInteger(), 2);
    EXPECT_EQ(rs.RecordCount(), 3);

    // A second recordset reads the tables again, so it shows that the changes reached the book and
    // not just the rows held by the first.
    Recordset check = TheBookDatabase().OpenRecordset("select ID, 备注 from 2 order by ID");
    EXPECT_EQ(check.RecordCount(), 3);
    EXPECT_EQ(check.Field("ID").ToInteger(), 2);
    EXPECT_EQ(check.Text("备注"), "改过");
}

TEST_F(RecordsetOnBook, FieldRulesOfTheOldEngineHold)
{
    Recordset rs = TheBookDatabase().OpenRecordset("select * from 用户 where ID=?", {1});
    rs.Edit();
    struct Case { const char* field; FieldValue value; int error; };
    // SetField itself refuses these values, before any Update. The two names have 51 characters,
    // one over the size, and 2147483648 is one above the largest signed 32-bit number. A refusal
    // leaves the edit open, so the valid values below still go in.
    const Case cases[] = {
        {"名称", std::string(51, 'x'), JetError::FieldTooSmall},
        {"名称", "中" + std::string(50, 'a'), JetError::FieldTooSmall},
        {"登入", 2147483648LL, JetError::NumericOverflow},
        {"登入", "abc", JetError::ConversionError},
        {"最后登入", "not a date", JetError::ConversionError},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorNumberOf([&] { rs.SetField(c.field, c.value); }), c.error) << c.field;
    rs.SetField("名称", "中" + std::string(49, 'x')); // 50 characters (52 bytes): sizes count characters
    rs.SetField("登入", "7.5");
    rs.Update();
    // 7.5 is rounded to 8, which both rounding half up and rounding half to even give, so this
    // value does not tell them apart.
    EXPECT_EQ(rs.Field("登入").ToInteger(), 8);

    // The book itself enforces sizes, also for statements that bypass a recordset.
    EXPECT_EQ(ErrorNumberOf([] {
                  TheBookDatabase().Execute("update 用户 set 名称=? where ID=1", {std::string(51, 'y')});
              }),
              JetError::FieldTooSmall);
    // 256 is the first number an unsigned byte cannot hold.
    EXPECT_EQ(ErrorNumberOf([] { TheBookDatabase().Execute("update 1 set 状态=? where ID=1", {256}); }),
              JetError::NumericOverflow);
}

TEST_F(RecordsetOnBook, QueriesOverSeveralTablesOrAggregatesAreReadOnly)
{
    Recordset count = TheBookDatabase().OpenRecordset("select COUNT (*) AS 总帐条数 from 1 where 状态<200");
    EXPECT_EQ(count.Field("总帐条数").ToInteger(), 7);
    EXPECT_FALSE(count.Updatable());
    // A count belongs to no stored row, so there is nothing a new row could be added to.
    EXPECT_EQ(ErrorNumberOf([&] { count.AddNew(); }), JetError::NotUpdatable);

    // A statement that is no query is refused before it runs: the four rows are still there
    // afterwards.
    EXPECT_EQ(ErrorNumberOf([] { TheBookDatabase().OpenRecordset("delete from 2"); }), JetError::InvalidOperation);
    EXPECT_EQ(TheBookDatabase().OpenRecordset("select * from 2").RecordCount(), 4);

    Recordset sum = TheBookDatabase().OpenRecordset("select sum(收入) from 1 where 状态<>1 and 状态<200");
    // The sum arrives as a whole number of ten-thousandths, 42000001 for 4200.0001, so it is read
    // as an integer and turned into Currency by hand.
    EXPECT_EQ(Currency::fromRaw(sum.Field(0).ToInteger()), *Currency::parse("4200.0001"));
}

TEST_F(RecordsetOnBook, NothingATextHoldsChangesAStatement)
{
    const std::string texts[] = {"a'b", "\"x\"", "*", "%", "_", "[", "]", "#", "中文", "'; drop table 用户; --",
                                 Fixture::SpecialText};
    for (const std::string& text : texts) {
        TheBookDatabase().Execute("insert into 侯选文本 (内容,类别ID) values (?,?)", {text, 7});
        Recordset rs = TheBookDatabase().OpenRecordset("select * from 侯选文本 where 内容=? and 类别ID=7", {text});
        // Exactly one row: a text such as * or % compared with = stands for itself and does not
        // match the rows added before it.
        ASSERT_EQ(rs.RecordCount(), 1) << text;
        EXPECT_EQ(rs.Text("内容"), text);
        // The outer stars are wildcards, while JetLikeLiteral makes those inside the text match
        // literally.
        Recordset like = TheBookDatabase().OpenRecordset("select * from 侯选文本 where 内容 like ?",
                                                         {"*" + JetLikeLiteral(text) + "*"});
        // A short text may also occur inside other rows, hence at least one.
        EXPECT_GE(like.RecordCount(), 1) << text;
    }
    EXPECT_TRUE(TheBookDatabase().TableExists("用户"));
}

TEST_F(RecordsetOnBook, ARecordsetOfAClosedConnectionNeverWritesTheNextBook)
{
    Recordset rs = TheBookDatabase().OpenRecordset("select * from 2 where ID=?", {1});
    book.Close();
    book.Open();
    // The book is open again under a new connection, so a write from the old recordset could land
    // in it; the error has to come first.
    EXPECT_EQ(ErrorNumberOf([&] { rs.Edit(); }), JetError::ObjectInvalid);
    EXPECT_EQ(ErrorNumberOf([&] { rs.Delete(); }), JetError::ObjectInvalid);
    EXPECT_EQ(TheBookDatabase().OpenRecordset("select * from 2").RecordCount(), 4);
}

// Rows written in bulk bind their values kept; a date-time's stored text is
// then written into the statement's own memory for its position, so each
// row stores its own dates however many positions hold one and whether or
// not the values outlive the run.
TEST_F(RecordsetOnBook, DateTimesBoundKeptStoreEachRowsOwnValues)
{
    BookDatabase& db = TheBookDatabase();
    {
        SqlStatement insert = db.Prepare("INSERT INTO \"日志\" (\"日期\",\"操作\") VALUES (?,?)");
        for (const char day : {'1', '2', '3'}) {
            // Both values are temporaries, gone before Run, so the statement may not point into
            // them. Two dates in one row also show that the second does not overwrite the first.
            insert.BindKept(1, FieldValue::StoredDateTime(std::string("2024-05-0") + day + " 08:00:00"));
            insert.BindKept(2, FieldValue::StoredDateTime(std::string("2023-01-0") + day + " 09:30:00"));
            insert.Run();
            insert.Reset();
        }
    }
    // The range picks out the new rows by their second date. It compares text, and "2023-01-03
    // 09:30:00" sorts before "2023-01-04", so the third day is included.
    SqlStatement read = db.Prepare("SELECT \"日期\",\"操作\" FROM \"日志\" "
                                   "WHERE \"操作\" BETWEEN '2023-01-01' AND '2023-01-04' ORDER BY \"ID\"");
    std::vector<std::string> rows;
    while (read.Step())
        rows.push_back(std::string(read.ColumnText(0)) + " | " + std::string(read.ColumnText(1)));
    EXPECT_EQ(rows, (std::vector<std::string>{"2024-05-01 08:00:00 | 2023-01-01 09:30:00",
                                              "2024-05-02 08:00:00 | 2023-01-02 09:30:00",
                                              "2024-05-03 08:00:00 | 2023-01-03 09:30:00"}));
}
