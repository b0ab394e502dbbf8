/*
 * Fills a source book whose category IDs have gaps, runs CreateBook from it to a second path, and
 * reads the result back through a connection of its own. The fixture builds and closes the source
 * before each test, so a test may damage it or copy it elsewhere first. Tests of refused or failed
 * builds compare the bytes of the whole folder before and after, which also catches stray
 * temporary files. The test with a folder that can't be written does its work in a child process
 * when run as root, so only an exit status comes back from there.
 */
#include "BooksTestSupport.h"
#include "books/CreateBook.h"
#include "core/PasswordDigest.h"
#include "core/storage/BookDatabaseOps.h"
#include "core/storage/Transaction.h"

#include <QTemporaryDir>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Holds a single quote, double quotes and Chinese text: pasted into a statement instead of bound
// as a parameter, it would break the SQL or come back changed.
constexpr const char* Quoted = "O'Neil \"引号\" 中文";

// A source book whose categories have the IDs 2 and 5 (1, 3 and 4 were
// deleted), with rows in every table that may or may not be copied.
void FillSource(BookDatabase& db)
{
    Transaction whole(db);
    BookSchema::CreateFixedTables(db);
    // The rows go in without an ID and rely on the counter giving 1 to 5 in step with `id`,
    // because the attribute rows and the entry table below are tied to the category by that
    // number.
    for (int id = 1; id <= 5; ++id) {
        db.Execute("INSERT INTO 类别 (名称,文本1,文本2,文本1xy,文本2xy,注册名xy,图标xy) VALUES (?,?,?,?,?,?,?)",
                   {"类" + std::to_string(id), Quoted, "[类别]", "0001000040", "0001000060", "0020000005", "0001000005"});
        // 栏目名, 栏目位置, 显示字数, 对齐方式, 打印, 小数点, 抄袭, 公式, 允许结总, 类型
        const std::vector<SqlParams> columns = {{"序号", 1, 4, 0, true, 0, 0, "", false, "序号"},
                                                {"摘要", 2, 20, 0, true, 0, 1, "", false, "文本"},
                                                {"金额", 3, 10, 2, true, 2, 0, "", true, "数字"},
                                                {"余额", 4, 10, 2, true, 2, 0, "[3]", false, "余额"}};
        // Copied by value, since the category ID is put in front of the ten listed values to fill
        // the eleven placeholders.
        for (SqlParams column : columns) {
            column.insert(column.begin(), FieldValue(id));
            db.Execute("INSERT INTO 类别属性 (类别ID,栏目名,栏目位置,显示字数,对齐方式,打印,小数点,抄袭,公式,允许结总,类型) "
                       "VALUES (?,?,?,?,?,?,?,?,?,?,?)",
                       column);
        }
        // An older book made its text fields TEXT(50).
        db.Execute("CREATE TABLE " + std::to_string(id) + " ([ID] COUNTER PRIMARY KEY,[状态] BYTE,[摘要] TEXT(50),[金额] CURRENCY)");
        // One entry in each table, so that a count of 0 in the new book shows entries were left
        // behind and not that there were none.
        db.Execute("INSERT INTO " + std::to_string(id) + " ([状态],[摘要],[金额]) VALUES (?,?,?)", {0, "帐目", Currency()});
    }
    // Takes away the category row, its columns and its entry table together, so nothing in the
    // source still points at 1, 3 or 4. What remains must close up in the new book: 2 becomes 1
    // and 5 becomes 2.
    for (int id : {1, 3, 4}) {
        db.Execute("Delete from 类别 where ID=?", {id});
        db.Execute("Delete from 类别属性 where 类别ID=?", {id});
        db.DropTable(std::to_string(id));
    }
    // The number is 100 plus the category, so a test finds the customer of old category 5 as 105
    // whatever its category ID has become. 0 and 9 name no category here and must come through
    // unchanged.
    for (int category : {5, 2, 0, 9})
        db.Execute("INSERT INTO 客户 (名称,创建日期,图标,编号,类别ID,电话,传真,地址,联系人,余额,银行,帐号,税号,备注) "
                   "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                   {"客户" + std::to_string(category), FieldValue::StoredDateTime("2024-01-01 00:00:00"), 3, 100 + category,
                    category, "电话", "传真", Quoted, "联系人", *Currency::parse("12.34"), "银行", "帐号", "税号", Quoted});
    for (int category : {5, 0})
        db.Execute("INSERT INTO 物品 (编号,名称,说明,类别ID) VALUES (?,?,?,?)",
                   {category, "物品" + std::to_string(category), Quoted, category});
    db.Execute("INSERT INTO 侯选文本 (内容,类别ID) VALUES (?,?)", {Quoted, 5});
    db.Execute("INSERT INTO 侯选文本 (内容,类别ID) VALUES (?,?)", {"通用", 0});
    // 页0类别ID and 页号 both hold "5" on purpose: the first is a category ID and has to become 2, the
    // second has to stay 5.
    const std::pair<const char*, const char*> settings[] = {
        {"页0类别ID", "5"}, {"页0筛选", "全部的帐目"}, {"页1类别ID", "2"}, {"页1页名", Quoted}, {"页号", "5"}};
    for (const auto& [key, value] : settings)
        db.Execute("INSERT INTO 配置 (名称,内容) VALUES (?,?)", {key, value});
    db.Execute("INSERT INTO 用户 (名称,密码,第二密码,性质,禁止,禁止者,禁止日期,备注,登入,最后登入) VALUES (?,?,?,?,?,?,?,?,?,?)",
               {Quoted, Md5Hex("1"), Md5Hex("2"), "经理", "离职", "老板", FieldValue::StoredDateTime("2024-01-02 00:00:00"),
                "备注", 7, FieldValue::StoredDateTime("2024-01-03 00:00:00")});
    db.Execute("INSERT INTO 日志 (日期,操作) VALUES (?,?)", {FieldValue::StoredDateTime("2024-01-05 09:00:00"), "开启"});
    db.Execute("INSERT INTO 提醒 (发送日期,发送用户,接收日期,接收用户,标题,内容) VALUES (?,?,?,?,?,?)",
               {FieldValue::StoredDateTime("2024-01-05 09:00:00"), "甲", FieldValue::StoredDateTime("2024-01-05 00:00:00"),
                "乙", "标题", "内容"});
    whole.Commit();
}

class CreateBookTest : public BooksTest {
protected:
    void SetUp() override
    {
        // The base class goes first: it checks the temporary folders and points the program's
        // globals at them.
        BooksTest::SetUp();
        BookDatabase db;
        db.Create(source, BookSchema::DefaultBookPassword);
        FillSource(db);
        // Closed here so that CreateBook and the tests meet the source as a plain file, with no
        // connection of the fixture on it.
        db.Close();
    }
    // Set while the test object is built, after the base class's bookDir, so Folder() already has
    // its path. The target is a name only; no file is made under it here.
    std::string source = Folder() + "源.kx8";
    std::string target = Folder() + "新.kx8";
};

TEST_F(CreateBookTest, ContinuationRenumbersCategoriesAndEverythingThatNamesThem)
{
    ASSERT_TRUE(CreateBook(source, target, NewBookMode::Continuation));
    EXPECT_FALSE(TheBookDatabase().IsOpen());
    BookOnDisk book(target);
    EXPECT_EQ(book.Column("select * from 类别 order by ID", "ID"), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(book.Column("select * from 类别 order by ID", "名称"), (std::vector<std::string>{"类2", "类5"}));
    EXPECT_EQ(book.Column("select * from 类别", "文本1"), (std::vector<std::string>{Quoted, Quoted}));
    // Exactly four rows: had the columns of old category 2 stayed under 2 while those of old 5
    // moved there, eight would come back.
    EXPECT_EQ(book.Column("select * from 类别属性 where 类别ID=2 ORDER BY 栏目位置 ASC", "栏目名"),
              (std::vector<std::string>{"序号", "摘要", "金额", "余额"}));
    // Entry tables are named after the category ID, so they must follow the new numbers.
    for (const char* table : {"1", "2"}) {
        EXPECT_EQ(book.Count(table), 0) << "entries are never copied";
        const TableDef def = book.db().GetTableDef(table);
        ASSERT_EQ(def.fields.size(), 4u);
        EXPECT_EQ(def.Find("摘要")->type.size, 200) << "text fields come out as TEXT(200)";
        EXPECT_EQ(def.Find("金额")->type.dao, DaoType::Currency);
    }
    // The table of old category 5 exists as 2 only; a leftover under the old name would belong to
    // no category.
    EXPECT_FALSE(book.db().TableExists("5"));
    // Customers of categories 5, 2, 0 and an unknown 9.
    EXPECT_EQ(book.Column("select * from 客户 order by 编号", "类别ID"), (std::vector<std::string>{"0", "1", "2", "9"}));
    EXPECT_EQ(book.Column("select * from 客户 where 编号=105", "地址"), std::vector<std::string>{Quoted});
    EXPECT_EQ(book.Column("select * from 客户 where 编号=105", "余额"), std::vector<std::string>{"12.34"});
    EXPECT_EQ(book.Column("select * from 物品 order by 编号", "类别ID"), (std::vector<std::string>{"0", "2"}));
    EXPECT_EQ(book.Column("select * from 侯选文本 order by ID", "内容"), (std::vector<std::string>{Quoted, "通用"}));
    // The text of old category 5 now belongs to 2, while the general one keeps 0.
    EXPECT_EQ(book.Column("select * from 侯选文本 order by ID", "类别ID"), (std::vector<std::string>{"2", "0"}));
    EXPECT_EQ(book.Column("select * from 配置 where 名称=?", "内容", {"页0类别ID"}), std::vector<std::string>{"2"});
    EXPECT_EQ(book.Column("select * from 配置 where 名称=?", "内容", {"页1类别ID"}), std::vector<std::string>{"1"});
    EXPECT_EQ(book.Column("select * from 配置 where 名称=?", "内容", {"页1页名"}), std::vector<std::string>{Quoted});
    EXPECT_EQ(book.Column("select * from 配置 where 名称=?", "内容", {"页号"}), std::vector<std::string>{"5"})
        << "only the page category keys are category IDs";
    Recordset user = book.db().OpenRecordset("select * from 用户");
    ASSERT_EQ(user.RecordCount(), 1);
    EXPECT_EQ(user.Text("名称"), Quoted);
    EXPECT_EQ(user.Text("密码"), Md5Hex("1"));
    EXPECT_EQ(user.Text("禁止"), "离职");
    // The source has values in all three (老板, 7 and a date), so null shows that they were dropped
    // while the password and the ban itself were kept.
    EXPECT_TRUE(user.Field("禁止者").IsNull() && user.Field("登入").IsNull() && user.Field("最后登入").IsNull());
    EXPECT_EQ(book.Count("日志"), 0);
    EXPECT_EQ(book.Count("提醒"), 0);
}

// In this mode the user comes from the call and not from the source: 甲'乙 is the one account, its
// quote intact. The candidate texts are still copied, customers and goods are not.
TEST_F(CreateBookTest, ImitationCopiesNoPeopleOrGoods)
{
    ASSERT_TRUE(CreateBook(source, target, NewBookMode::Imitation, {"甲'乙", "", ""}));
    BookOnDisk book(target);
    EXPECT_EQ(book.Column("select * from 用户", "名称"), std::vector<std::string>{"甲'乙"});
    EXPECT_EQ(book.Column("select * from 用户", "第二密码"), std::vector<std::string>{Md5Hex("")});
    EXPECT_EQ(book.Count("客户"), 0);
    EXPECT_EQ(book.Count("物品"), 0);
    EXPECT_EQ(book.Count("侯选文本"), 2);
}

// A failure at any step leaves nothing under the new name, and no half file.
TEST_F(CreateBookTest, AFailedBuildLeavesTheFolderAsItWas)
{
    {
        BookDatabase db;
        db.Open(source, BookSchema::DefaultBookPassword);
        // The row in 类别 stays, so the build runs into a category whose table it can't read.
        db.DropTable("5"); // a category without its entry table
        db.Close();
    }
    // Taken after the drop, so the damaged source counts as the state to be kept.
    const auto before = FolderBytes(Folder());
    EXPECT_FALSE(CreateBook(source, target, NewBookMode::Continuation));
    EXPECT_EQ(ReportTitles(), std::vector<std::string>{"新建帐本"});
    EXPECT_EQ(FolderBytes(Folder()), before);
    EXPECT_FALSE(TheBookDatabase().IsOpen());
}

TEST_F(CreateBookTest, ABookThatAppearedMeanwhileIsNeverReplaced)
{
    {
        // The inner block closes the file, which writes its text out before the folder is read.
        QFile other(QString::fromStdString(target));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("another computer's book");
    }
    const auto before = FolderBytes(Folder());
    EXPECT_FALSE(CreateBook(source, target, NewBookMode::Continuation));
    EXPECT_EQ(FolderBytes(Folder()), before);
}

// Runs `make` as a user other than root when the tests run as root (root may
// write anywhere, so the folder's permissions would not count), otherwise in
// this process. True when it returned true.
template <typename Make>
bool MadeAsOrdinaryUser(Make make)
{
    if (::getuid() != 0)
        return make();
    const pid_t child = ::fork();
    // The child leaves through _exit, so it runs no destructors and can't remove the temporary
    // folders the parent still uses.
    if (child == 0) {
        constexpr uid_t Nobody = 65534;
        // The group has to go first: once the user ID is no longer root's, the process may not
        // change its group.
        if (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
            ::_exit(2);
        ::_exit(make() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal, or one that could not change its user (status 2), counts as
    // false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// An installed program's folder: the template can be read, nothing there written.
TEST_F(CreateBookTest, ATemplateInAFolderTheUserCannotWriteMakesANewBook)
{
    // The same template is tried twice, once with the header as the book was made and once after
    // RestoreBookHeader.
    for (const bool plainHeader : {false, true}) {
        SCOPED_TRACE(plainHeader ? "plain header" : "disguised header");
        QTemporaryDir installed, shelf;
        const std::string folder = installed.path().toStdString() + "/";
        const std::string made = shelf.path().toStdString() + "/家庭帐.kx8";
        const std::string installedTemplate = folder + "通用帐本.模板8";
        std::filesystem::copy_file(std::filesystem::u8path(source), std::filesystem::u8path(installedTemplate));
        if (plainHeader)
            RestoreBookHeader(installedTemplate);
        ::chmod(installedTemplate.c_str(), 0444);
        ::chmod(folder.c_str(), 0555);
        ::chmod(shelf.path().toUtf8().constData(), 0777);
        // Read after the permissions are set: template 0444 and folder 0555 for reading only, the
        // shelf 0777 so that another user can create the book there.
        const auto before = FolderBytes(folder);

        EXPECT_TRUE(MadeAsOrdinaryUser([&] {
            return CreateBook(installedTemplate, made, NewBookMode::Imitation, {"甲", "", ""});
        }));
        ::chmod(folder.c_str(), 0755);
        EXPECT_EQ(FolderBytes(folder), before);
        ASSERT_TRUE(std::filesystem::exists(std::filesystem::u8path(made)));
        BookOnDisk book(made);
        EXPECT_EQ(book.Column("select * from 类别 order by ID", "名称"), (std::vector<std::string>{"类2", "类5"}));
        EXPECT_EQ(book.Column("select * from 用户", "名称"), std::vector<std::string>{"甲"});
    }
}

// One message and no more: CreateBook must not add a second one to what opening the source already
// told.
TEST_F(CreateBookTest, AMissingSourceIsToldByTheOpenRoutineAndMakesNothing)
{
    EXPECT_FALSE(CreateBook(Folder() + "无.kx8", target, NewBookMode::Continuation));
    EXPECT_EQ(ShownTexts().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(target));
}

} // namespace
