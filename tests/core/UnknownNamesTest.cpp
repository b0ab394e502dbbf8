// A misspelt or missing table or field name is an error through every
// operation of the book layer, never a text compared with itself, and the book
// file stays byte for byte as it was.
#include "RaisingStatements.h"
#include "support/FixtureBook.h"

#include "core/ErrorReport.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookDatabaseOps.h"
#include "core/storage/BookError.h"
#include "core/storage/Recordset.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class UnknownNames : public FixtureBookTest {
protected:
    void SetUp() override
    {
        FixtureBookTest::SetUp();
        // The titles test compares the whole list of recorded reports, so any left from earlier
        // work must go before the test body runs.
        ClearRecordedErrorReports();
    }
};

} // namespace

TEST_F(UnknownNames, RaiseTheOldEnginesErrorAndChangeNothing)
{
    BookDatabase& db = TheBookDatabase();
    // The error depends on where the name stands. An unknown field in an expression counts as a
    // parameter without a value, one in an insert's field list has its own error, and so has a
    // missing table. The first case shows the danger: were the unknown name taken as a text, it
    // would differ from "x" in every row and the delete would empty the table.
    const RaisingCase cases[] = {
        {"delete with a misspelt field", [&] { db.Execute("delete from 1 where [不存在的栏]<>?", {"x"}); },
         JetError::TooFewParameters},
        {"update of a missing field", [&] { db.Execute("update 1 set [无此栏]=?", {"x"}); }, JetError::TooFewParameters},
        {"update with a misspelt condition", [&] { db.Execute("update 1 set 摘要=? where [摘 要]=?", {"x", "y"}); },
         JetError::TooFewParameters},
        {"update from a value of a missing field", [&] { db.Execute("update 1 set 摘要=[无此栏]"); },
         JetError::TooFewParameters},
        {"insert into a missing field", [&] { db.Execute("insert into 1 ([无此栏]) values (?)", {"x"}); },
         JetError::UnknownInsertField},
        {"update of a missing table", [&] { db.Execute("update 无此表 set 摘要=?", {"x"}); }, JetError::TableNotFound},
        {"recordset on a missing field", [&] { db.OpenRecordset("select [无此栏] from 1"); }, JetError::TooFewParameters},
        {"recordset with a misspelt condition", [&] { db.OpenRecordset("select * from 1 where [无此栏]=?", {"x"}); },
         JetError::TooFewParameters},
        {"recordset sorted by a missing field", [&] { db.OpenRecordset("select * from 1 order by [无此栏] DESC"); },
         JetError::TooFewParameters},
        {"recordset on a missing table", [&] { db.OpenRecordset("select * from 99"); }, JetError::TableNotFound},
        {"SelectValue of a missing field", [&] { SelectValue("1", "ID=?", "无此栏", {1}); }, JetError::TooFewParameters},
        {"SelectValue with a misspelt condition", [&] { SelectValue("1", "[无此栏]=?", "摘要", {"期初"}); },
         JetError::TooFewParameters},
        {"setting a missing field of a recordset", [&] {
             Recordset rs = db.OpenRecordset("select * from 1 where ID=?", {1});
             // The query itself is valid here, so the error has to come from SetField, which looks
             // the name up among the recordset's fields.
             rs.Edit();
             rs.SetField("无此栏", FieldValue("x"));
         }, JetError::ItemNotFound},
    };
    ExpectEachRaisesAndTheFileStays(cases, book.path());
    EXPECT_EQ(SelectValue("1", "ID=?", "摘要", {1}), "期初");
}

TEST_F(UnknownNames, TrappedHelpersReportUnderTheirOwnTitles)
{
    // Taken before the calls, so that the comparison at the end covers all of them together.
    const std::string before = FileBytes(book.path());
    // These helpers do not let the error out: each failure becomes a recorded report. The pair of
    // calls differs only in the table, which must show in the title.
    DeleteWhere("杂项", "[不存在的栏]<>?", {"x"});
    DeleteWhere("1", "[不存在的栏]<>?", {"x"});
    EXPECT_FALSE(UpsertValue("1", "ID=?", "无此栏", "x", {1}));
    EXPECT_FALSE(UpsertValue("1", "[无此栏]=?", "摘要", "x", {1}));
    DropField("1", "无此栏");
    AlterColumnType("1", "无此栏", "LONG");
    DropTable("无此表");
    std::string name = "新栏";
    AddField("无此表", name, 10, 200);
    // Answers with an empty text and leaves no report, so it adds no title to the list below.
    EXPECT_EQ(GetFieldType("1", "无此栏"), "");
    RenameField("1", "无此栏", "别名"); // no such field: nothing happens, as before

    std::vector<std::string> titles;
    for (const ErrorReportRecord& r : RecordedErrorReports())
        titles.push_back(r.context.title);
    // Ten calls give eight titles, in call order, because the type query and the rename report
    // nothing. Most titles end in the table's name, but the one for adding a field carries the
    // field's name.
    EXPECT_EQ(titles, (std::vector<std::string>{"删除数据库记录:杂项", "删除数据库记录:1", "保存数据库记录:1",
                                                 "保存数据库记录:1", "删除数据库字段:1", "设置数据库字段类型！1",
                                                 "删除数据库表:无此表", "添加字段：新栏！ "}));
    // Compared inside EXPECT_TRUE so that a failure prints the message and not the bytes of both
    // files.
    EXPECT_TRUE(FileBytes(book.path()) == before) << "the book file changed";
    EXPECT_EQ(TheBookDatabase().OpenRecordset("select * from 1").RecordCount(), 9);
}

TEST_F(UnknownNames, JetDoubleQuotedTextsAndExistingNamesStillWork)
{
    // Jet's own "text" literals are texts; quoted names that exist are names.
    EXPECT_EQ(SelectValue("1", "摘要=\"期初\"", "ID"), "1");
    // The single-quoted form must find its row as well, and the amount comes back as text.
    EXPECT_EQ(SelectValue("1", "[摘要]='买米'", "支出"), "120.5");
    // Only one row has ID 1, so the statement must return 1. The double-quoted word is stored as a
    // text here, not looked up as a field.
    EXPECT_EQ(TheBookDatabase().Execute("update 1 set [摘要]=\"改\" where ID=?", {1}), 1);
}

TEST_F(UnknownNames, EveryConnectionOfTheLayerRefusesThemAlsoOnACompactedCopy)
{
    const std::string copy = book.folder() + "/压缩.kx8";
    TheBookDatabase().CompactInto(copy);
    // A second connection, apart from the shared book, shows that the refusal does not depend on
    // how TheBookDatabase() was set up.
    BookDatabase other;
    // The copy opens with the fixture's own password, so compacting has to carry it over.
    other.Open(copy, FixtureBook::password());
    EXPECT_TRUE(RaisesBookError([&] { other.Execute("delete from 1 where [不存在的栏]<>?", {"x"}); },
                                JetError::TooFewParameters));
    // The copy keeps the guard of its money fields too.
    EXPECT_TRUE(RaisesBookError([&] { other.Execute("update 1 set 收入=? where ID=1", {0.5}); },
                                JetError::ConversionError));
    // The refused delete would have matched rows if its field name had passed as a text; all nine
    // must still be there.
    EXPECT_EQ(other.OpenRecordset("select * from 1").RecordCount(), 9);
}
