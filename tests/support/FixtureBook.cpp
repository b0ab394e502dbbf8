/*
 * Builds a small book with a connection of its own and then lends it to the program's shared
 * database for a test. The constructor creates the file in a new folder, fills it in one
 * transaction and closes it; Open and Close act on TheBookDatabase(), and the destructor lets go
 * of the book before deleting the folder. Rows take their IDs from the order of insertion and
 * refer to each other by those numbers, so neither the calls nor the array rows can be reordered
 * freely.
 */
#include "support/FixtureBook.h"

#include "core/storage/BookDatabase.h"
#include "core/storage/BookSchema.h"
#include "core/Currency.h"
#include "core/storage/Recordset.h"
#include "core/storage/Transaction.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>

#include <filesystem>

namespace {

// Gives 32 lowercase hex digits, for an empty password too, so 访客 has a digest stored and not an
// empty text.
std::string Md5(const std::string& ascii)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(ascii), QCryptographicHash::Md5).toHex().toStdString();
}

// The text must be one that Currency::parse accepts, because the result is dereferenced at once.
FieldValue Money(const char* text) { return FieldValue(*Currency::parse(text)); }

void AddUsers(BookDatabase& db)
{
    struct User { const char* name; const char* role; const char* password; const char* ban; };
    const User users[] = {
        {"老板", BookSchema::Role::总裁, "1234", ""},
        {"王经理", BookSchema::Role::经理, "1234", ""},
        {"小李", BookSchema::Role::员工, "1234", ""},
        {"访客", BookSchema::Role::客人, "", ""},
        {"小张", BookSchema::Role::员工, "1234", "离职"},
    };
    for (const User& u : users) {
        // A user who is not banned gets a single space in 禁止, not an empty text, and an empty
        // FieldValue for who banned them and when. Only 小张 has all three filled in.
        db.Execute("INSERT INTO 用户 (名称,密码,第二密码,性质,禁止,禁止者,禁止日期,备注,登入,最后登入) VALUES (?,?,?,?,?,?,?,?,?,?)",
                   {u.name, Md5(u.password), Md5("5678"), u.role, *u.ban ? u.ban : " ",
                    *u.ban ? FieldValue("老板") : FieldValue(),
                    *u.ban ? FieldValue::StoredDateTime("2024-01-02 09:00:00") : FieldValue(), "", 3,
                    FieldValue::StoredDateTime("2024-01-03 08:30:00")});
    }
}

struct Column {
    const char* name;
    const char* type;
    int width;
    int decimals;
    const char* formula;
    bool total;
};

// Adds the category's row, a row for each column and the table for its entries, whose name comes
// from the new ID.
void AddCategory(BookDatabase& db, const char* name, const std::vector<Column>& columns)
{
    db.Execute("INSERT INTO 类别 (名称,文本1,文本2,文本1xy,文本2xy,注册名xy,图标xy) VALUES (?,?,?,?,?,?,?)",
               {name, "", "[类别]  [用户名]  [公历日期]", BookSchema::PositionText(10, 40),
                BookSchema::PositionText(10, 60), BookSchema::PositionText(200, 5), BookSchema::PositionText(10, 5)});
    // Read before the loop, since the inserts into 类别属性 would replace the last row ID.
    const int id = static_cast<int>(db.LastInsertRowId());
    std::vector<BookSchema::EntryColumn> entryColumns;
    int position = 0;
    for (const Column& c : columns) {
        ++position;
        // Positions count from 1 and are what a formula's brackets refer to: in 日常收支, 收入 is 6 and
        // 支出 is 7, hence "[6]-[7]". Putting a column in front of them means changing the formulas.
        // Alignment is 2 for the type 数字 and 0 for all others, 余额 included.
        db.Execute("INSERT INTO 类别属性 (类别ID,栏目名,栏目位置,显示字数,对齐方式,打印,小数点,抄袭,公式,允许结总,类型) "
                   "VALUES (?,?,?,?,?,?,?,?,?,?,?)",
                   {id, c.name, position, c.width, std::string(c.type) == "数字" ? 2 : 0, true, c.decimals, 0,
                    c.formula, c.total, c.type});
        entryColumns.push_back({c.name, c.type});
    }
    db.Execute(BookSchema::EntryTableCreateSql(id, entryColumns));
}

// Writes the rows through a Recordset, where AddSalesEntries uses plain INSERT statements, so the
// fixture exercises both ways.
void AddDailyEntries(BookDatabase& db)
{
    struct Entry { int status; const char* date; const char* text; const char* income; const char* spending; };
    const Entry entries[] = {
        {0, "2024-01-05", "期初", "1000", nullptr},   {0, "2024-01-06", "买米", nullptr, "120.5"},
        {1, "2024-01-07", "作废", "50", nullptr},     {2, "2024-01-08", "工资", "3000", nullptr},
        {3, "2024-01-09", "房租", nullptr, "800"},    {4, "2024-01-10", "分红", "200", nullptr},
        {200, "2024-01-11", "删除", "10", nullptr},   {203, "2024-01-12", "删除保护", nullptr, "20"},
        {0, "2024-01-13", Fixture::SpecialText, "0.0001", "9999.9999"},
    };
    // No row has ID 0, so this opens an empty recordset that serves only for adding.
    Recordset rs = db.OpenRecordset("select * from 1 where ID=0");
    int n = 0;
    for (const Entry& e : entries) {
        ++n;
        rs.AddNew();
        rs.SetField("状态", e.status);
        rs.SetField("日期", FieldValue(e.date));
        rs.SetField("摘要", FieldValue(e.text));
        // Odd entries go to customer 1 and even ones to customer 2: 期初 is entry 1 and gets 张三公司,
        // 买米 is entry 2 and gets 李四商行.
        rs.SetField("客户", n % 2 ? 1 : 2);
        rs.SetField("物品", 1);
        // A nullptr amount leaves its field unset instead of storing a zero.
        if (e.income)
            rs.SetField("收入", Money(e.income));
        if (e.spending)
            rs.SetField("支出", Money(e.spending));
        // The formula "[6]-[7]" is not evaluated here, so 差额 is worked out by hand to agree with
        // it. Entry 9 has both amounts and gets 0.0001 - 9999.9999 = -9999.9998.
        const Currency income = e.income ? *Currency::parse(e.income) : Currency();
        const Currency spending = e.spending ? *Currency::parse(e.spending) : Currency();
        rs.SetField("差额", income - spending);
        rs.SetField("操作员", Fixture::President);
        rs.SetField("修改时间", FieldValue::StoredDateTime(std::string(e.date) + " 10:00:00"));
        rs.Update();
    }
}

// 金额 is written as given, so a changed count or price needs a new amount: 10 * 2.5 = 25. Every row
// uses customer 3 and goods 2, which both belong to category 2.
void AddSalesEntries(BookDatabase& db)
{
    struct Entry { int status; const char* date; const char* count; const char* price; const char* amount; };
    const Entry entries[] = {
        {0, "2024-02-01", "10", "2.5", "25"}, {0, "2024-02-02", "3", "100", "300"},
        {1, "2024-02-03", "1", "1", "1"},     {201, "2024-02-04", "5", "5", "25"},
    };
    for (const Entry& e : entries)
        db.Execute("INSERT INTO 2 ([状态],[日期],[客户],[物品],[数量],[单价],[金额],[备注],[操作员],[修改时间]) "
                   "VALUES (?,?,?,?,?,?,?,?,?,?)",
                   {e.status, FieldValue::DateTimeFromText(e.date), 3, 2, Money(e.count), Money(e.price),
                    Money(e.amount), "", Fixture::Manager,
                    FieldValue::StoredDateTime(std::string(e.date) + " 11:00:00")});
}

// The entries name these rows by ID, so a new customer or item belongs at the end of its list.
void AddCustomersAndGoods(BookDatabase& db)
{
    struct Customer { const char* name; int number; int category; };
    for (const Customer& c : {Customer{"张三公司", 1001, 1}, Customer{"李四商行", 1002, 1}, Customer{"王五", 2001, 2},
                              Customer{"通用客户", 9001, 0}})
        db.Execute("INSERT INTO 客户 (名称,创建日期,图标,编号,类别ID,电话,传真,地址,联系人,余额,银行,帐号,税号,备注) "
                   "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                   {c.name, FieldValue::StoredDateTime("2024-01-01 00:00:00"), 0, c.number, c.category, "010-1234",
                    "", "北京", "联系人", Currency(), "", "", "", ""});
    struct Goods { const char* name; int number; int category; };
    for (const Goods& g : {Goods{"大米", 1, 1}, Goods{"面粉", 2, 2}, Goods{"食用油", 3, 0}})
        db.Execute("INSERT INTO 物品 (编号,名称,说明,类别ID) VALUES (?,?,?,?)", {g.number, g.name, "", g.category});
}

void AddSettingsAndExtras(BookDatabase& db)
{
    // Values are stored as texts, numbers included. The category IDs "1" and "2" must match the
    // order in which FillFixtureBook adds the categories.
    const std::pair<std::string, std::string> settings[] = {
        {BookSchema::SettingKey::PageFilter(0), "全部的帐目"}, {BookSchema::SettingKey::PageCategoryId(0), "1"},
        {BookSchema::SettingKey::PageName(0), "日常收支"},     {BookSchema::SettingKey::PageFilter(1), "摘要：≈工资"},
        {BookSchema::SettingKey::PageCategoryId(1), "1"},      {BookSchema::SettingKey::PageName(1), "工资"},
        {BookSchema::SettingKey::PageFilter(2), "全部的帐目"}, {BookSchema::SettingKey::PageCategoryId(2), "2"},
        {BookSchema::SettingKey::PageName(2), "销售记录"},     {BookSchema::SettingKey::CurrentPage, "0"},
        {BookSchema::SettingKey::LastUser, "老板"},
    };
    for (const auto& [key, value] : settings)
        db.Execute("INSERT INTO 配置 (名称,内容) VALUES (?,?)", {key, value});
    db.Execute("INSERT INTO 侯选文本 (内容,类别ID) VALUES (?,?)", {"工资", 1});
    db.Execute("INSERT INTO 侯选文本 (内容,类别ID) VALUES (?,?)", {"房租", 0});
    db.Execute("INSERT INTO 日志 (日期,操作) VALUES (?,?)",
               {FieldValue::StoredDateTime("2024-01-05 09:00:00"), "用户：老板  开启帐本"});
    db.Execute("INSERT INTO 提醒 (发送日期,发送用户,接收日期,接收用户,标题,内容,已读) VALUES (?,?,?,?,?,?,?)",
               {FieldValue::StoredDateTime("2024-01-05 09:10:00"), "老板", FieldValue::StoredDateTime("2024-01-05 00:00:00"),
                "王经理", "对帐", "请核对一月的帐目", false});
}

} // namespace

// The fixed tables come first because everything else inserts into them, and the categories come
// before the entries because AddCategory creates tables 1 and 2. 日常收支 must be the first category
// to get ID 1, which Fixture::DailyCategory relies on.
void FillFixtureBook(BookDatabase& db)
{
    Transaction transaction(db);
    BookSchema::CreateFixedTables(db);
    AddUsers(db);
    AddCategory(db, "日常收支",
                {{"序号", "序号", 4, 0, "", false}, {"日期", "日期", 10, 0, "", false},
                 {"摘要", "文本", 20, 0, "", false}, {"客户", "客户", 10, 0, "", false},
                 {"物品", "物品", 8, 0, "", false}, {"收入", "数字", 10, 2, "", true},
                 {"支出", "数字", 10, 2, "", true}, {"差额", "数字", 10, 2, "[6]-[7]", false},
                 {"余额", "余额", 12, 2, "[6]-[7]", false}, {"操作员", "操作员", 6, 0, "", false},
                 {"修改时间", "修改时间", 19, 0, "", false}});
    AddCategory(db, "销售记录",
                {{"序号", "序号", 4, 0, "", false}, {"日期", "日期", 10, 0, "", false},
                 {"客户", "客户", 10, 0, "", false}, {"物品", "物品", 8, 0, "", false},
                 {"数量", "数字", 6, 0, "", false}, {"单价", "数字", 8, 2, "", false},
                 {"金额", "数字", 10, 2, "[5]*[6]", true}, {"备注", "文本", 20, 0, "", false},
                 {"操作员", "操作员", 6, 0, "", false}, {"修改时间", "修改时间", 19, 0, "", false}});
    AddCustomersAndGoods(db);
    AddDailyEntries(db);
    AddSalesEntries(db);
    AddSettingsAndExtras(db);
    transaction.Commit();
}

FixtureBook::FixtureBook()
{
    QTemporaryDir dir(QDir::tempPath() + "/jibu-fixture-XXXXXX");
    // The QTemporaryDir is local to the constructor and would otherwise delete the folder on
    // return; the destructor removes it instead.
    dir.setAutoRemove(false);
    folder_ = dir.path().toStdString();
    path_ = folder_ + "/测试帐本.kx8";
    BookDatabase db;
    db.Create(path_, password());
    FillFixtureBook(db);
    // Closed here so that Open later starts from a finished file with no other connection on it.
    db.Close();
}

FixtureBook::~FixtureBook()
{
    // Comparing the path leaves the shared database alone when a test has opened a different book
    // in it.
    if (TheBookDatabase().IsOpen() && TheBookDatabase().Path() == path_)
        TheBookDatabase().Close();
    std::error_code ec;
    // The error_code overload reports failure without throwing a filesystem error out of the
    // destructor, and the result is ignored, so a folder that cannot be removed does not fail the
    // test. The path is UTF-8, as toStdString gives it, hence u8path.
    std::filesystem::remove_all(std::filesystem::u8path(folder_), ec);
}

std::string FixtureBook::password() { return BookSchema::DefaultBookPassword; }

void FixtureBook::Open() { TheBookDatabase().Open(path_, password()); }

void FixtureBook::Close()
{
    if (TheBookDatabase().Path() == path_)
        TheBookDatabase().Close();
}

// GoogleTest makes a new test object for each test, so book has already built a fresh file by now,
// and one test's changes never reach the next.
void FixtureBookTest::SetUp() { book.Open(); }

void FixtureBookTest::TearDown() { book.Close(); }
