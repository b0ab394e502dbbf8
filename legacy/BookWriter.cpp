#include "legacy/BookWriter.h"

#include "core/CellText.h"
#include "core/DateText.h"
#include "core/Gbk.h"
#include "core/NameAndPath.h"
#include "core/PasswordDigest.h"
#include "core/Utf8Text.h"
#include "core/ValText.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookIdentity.h"
#include "core/storage/BookSchema.h"
#include "core/storage/TableDef.h"
#include "core/storage/Transaction.h"
#include "legacy/ConversionSteps.h"
#include "legacy/LegacyBookError.h"
#include "legacy/LegacyBookReader.h"
#include "legacy/LegacyEntrySplit.h"
#include "legacy/LegacyTextCipher.h"
#include "legacy/UserIdMap.h"
#include "pages/ArrivingCellValues.h"
#include "pages/EntryCellDoor.h"

#include <climits>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <string_view>

using namespace LegacyBookLayout;
namespace Type = BookSchema::ColumnType;

namespace {

constexpr int FieldNameBytes = 64;
constexpr int ColumnNameChars = 50; // 类别属性.栏目名 is TEXT(50)
constexpr int TextFieldBytes = 200;
constexpr const char* EmptyDateTime = "1899-12-30 00:00:00";

std::string CaseKey(std::string_view name)
{
    std::string key(name);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return key;
}

std::string WithoutBlanks(std::string text)
{
    std::erase(text, ' ');
    return text;
}

std::int64_t LongValue(double value, const char* what)
{
    const double whole = std::nearbyint(value);
    if (!(whole >= INT_MIN && whole <= INT_MAX))
        throw LegacyBookError(std::string(what) + "：数值字段溢出");
    return static_cast<std::int64_t>(whole);
}

// A text the database would take as a number: blanks, a sign, digits with at
// most one point, an exponent.
bool IsNumberText(std::string_view text)
{
    std::size_t i = 0;
    const auto blanks = [&] {
        while (i < text.size() && text[i] == ' ')
            ++i;
    };
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        return i - start;
    };
    blanks();
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t count = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        count += digits();
    }
    if (count == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (digits() == 0)
            return false;
    }
    blanks();
    return i == text.size();
}

Currency MoneyValue(std::string_view text)
{
    const std::optional<Currency> money = ValCurrency(text);
    if (!money)
        throw LegacyBookError("“" + std::string(text) + "”：数值字段溢出");
    return *money;
}

FieldValue DateTimeValue(const std::string& text)
{
    if (text.empty())
        return FieldValue::StoredDateTime(EmptyDateTime);
    // The forms the program writes are read without a detour through local
    // time, which costs a look at the system's time zone file per call.
    if (ReadWrittenDateTime(text))
        return FieldValue::StoredDateTime(text.size() == 10 ? text + " 00:00:00" : text);
    const std::optional<QDateTime> at = ReadDateTime(text);
    if (!at)
        throw LegacyBookError("“" + text + "”不是日期");
    return FieldValue::StoredDateTime(DateTimeText(*at));
}

// A text cut, as an old book's long texts are, to the field's 200 bytes
// ending in dots, so the cut shows.
std::string FittedText(const std::string& text)
{
    return GbkWidth(text) > TextFieldBytes ? FitText(text, TextFieldBytes, 0) : text;
}

FieldValue EntryValue(const std::string& type, const std::string& text)
{
    if (type == "LONG")
        return FieldValue(static_cast<long long>(LongValue(Val(text), "操作员")));
    if (type == "CURRENCY")
        return FieldValue(text.empty() ? Currency() : MoneyValue(text));
    if (type == "DATETIME")
        return DateTimeValue(text);
    return FieldValue(FittedText(text));
}

// Whether a text shows a digit: 0-9, full-width or a Chinese numeral.
bool ShowsDigits(std::string_view text)
{
    static constexpr std::u32string_view numerals = U"〇零一二三四五六七八九十百千万亿壹贰叁肆伍陆柒捌玖拾佰仟两";
    for (std::size_t at = 0; at < text.size();) {
        const char32_t c = Utf8Next(text, at);
        if ((c >= U'0' && c <= U'9') || (c >= U'０' && c <= U'９') || numerals.find(c) != std::u32string_view::npos)
            return true;
    }
    return false;
}

// The old book's number cell as it counted in the old program's totals:
// the number at the start of its text (blanks before it skipped; 0 when it
// starts with none), as the text of a cell within the range; nullopt past it.
std::optional<std::string> CountedNumberText(std::string_view text)
{
    const std::optional<Currency> number = ValCurrency(text);
    if (!number || *number > LargestCellNumber || *number < -LargestCellNumber)
        return std::nullopt;
    return number->toText();
}

// One cell of an old book's entry as its field stores it: first taken by the
// one check of its column (EntryCellDoor.h), then read as its field's type.
// A number cell that is no plain number takes the number the old program
// counted (see CountedNumberText) where the rest of its text shows no digit
// (a unit, blanks: "  20.25元" is 20.25); where that number would drop
// digits the cell shows ("1,234", a date, "一千") the cell is prompted. A
// long text is cut as the old book's texts are, ending in dots, before the
// check (which then keeps it).
FieldValue ConvertedCell(const ColumnRecord& column, const std::string& fieldType, std::string text)
{
    if (column.类型 == Type::文本)
        text = FittedText(text);
    try {
        TakeEntryCell(column, text);
    } catch (const EntryCellRefused& refused) {
        const std::optional<std::string> counted =
            refused.why() == CellRefusal::NotANumber ? CountedNumberText(text) : std::nullopt;
        if (!counted || ShowsDigits(std::string_view(text).substr(ValReadLength(text))))
            throw LegacyBookError(refused.what());
        text = *counted;
    }
    return EntryValue(fieldType, text);
}

// What a prompted cell keeps when the user ignores the prompt: a number cell
// the number the old program counted, when a cell can hold it; any other
// cell nothing.
FieldValue IgnoredCell(const ColumnRecord& column, const std::string& fieldType, const std::string& text)
{
    if (column.类型 != Type::数字)
        return FieldValue();
    const std::optional<std::string> counted = CountedNumberText(text);
    return counted ? EntryValue(fieldType, *counted) : FieldValue();
}

int StatusOf(const std::string& word)
{
    if (word == "注销")
        return BookSchema::Status::Voided;
    if (word == "保护")
        return BookSchema::Status::ProtectedStaff;
    return BookSchema::Status::Normal;
}

class Writer {
public:
    Writer(BookDatabase& db, ConversionSteps& steps) : db_(db), steps_(steps) {}

    void Tables()
    {
        steps_.RunInSavepoint(db_, "建表", [&] {
            BookSchema::CreateFixedTables(db_);
            GiveBookIdentity(db_, NewBookIdentity()); // a converted book is a book of its own
        });
    }

    void Users(const std::vector<LegacyUser>& users)
    {
        users_.Clear();
        for (const LegacyUser& user : users) {
            const std::string name = CharMid(user.directory, UserNamePrefix + 1);
            long long id = 0;
            const bool stored = steps_.RunInSavepoint(db_, "用户", [&] {
                db_.Execute("insert into [用户] ([名称],[密码],[第二密码],[性质],[禁止],[备注]) values (?,?,?,?,?,?)",
                            {name, Md5Hex(字符解密(user.items[密码]), 2), Md5Hex(字符解密(user.items[回答]), 2),
                             字符解密(user.items[性质]), 字符解密(user.items[禁止]), ""});
                id = db_.LastInsertRowId();
            });
            if (stored)
                users_.Add(name, id);
        }
    }

    void Page(const LegacyPage& page)
    {
        LegacyColumnTable columns;
        std::vector<std::string> fields;
        if (!steps_.Run("类别", [&] {
                LegacyColumnTable read;
                PageAttributes attributes = page.attributes;
                读取栏目属性(attributes, read);
                fields = ConvertedFieldNames(read);
                columns = std::move(read);
            }))
            return;
        int categoryId = 0;
        if (!steps_.RunInSavepoint(db_, "类别", [&] { categoryId = Category(page, columns, fields); }))
            return;
        const std::string insert = EntryInsertSql(categoryId, columns, fields);
        for (const LegacyCustomer& customer : page.customers) {
            long long customerId = 0;
            if (!steps_.RunInSavepoint(db_, "客户", [&] { customerId = Customer(customer, categoryId); }))
                continue;
            Entries(customer.lines, columns, insert, customerId);
        }
    }

private:
    int Category(const LegacyPage& page, const LegacyColumnTable& columns, const std::vector<std::string>& fields)
    {
        const PageAttributes& a = page.attributes;
        db_.Execute("insert into [类别] ([名称],[文本1],[文本2],[文本1xy],[文本2xy],[注册名xy],[图标xy]) "
                    "values (?,?,?,?,?,?,?)",
                    {page.name, a[文本1], a[文本2], a[文本1xy], a[文本2xy], a[注册名xy], a[图标xy]});
        const int categoryId = static_cast<int>(db_.LastInsertRowId());
        std::vector<BookSchema::EntryColumn> entryColumns;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (c == 1)
                continue;
            const LegacyColumn& column = columns[c];
            const std::string type = ConvertedColumnType(columns, static_cast<int>(c));
            db_.Execute("insert into [类别属性] ([类别ID],[栏目名],[栏目位置],[显示字数],[对齐方式],[打印],[小数点],"
                        "[抄袭],[公式],[允许结总],[类型]) values (?,?,?,?,?,?,?,?,?,?,?)",
                        {categoryId, fields[c], c == 0 ? 1 : column.栏目位置, column.显示字数 + 6, column.对齐方式,
                         column.打印, column.小数点, column.抄袭, column.公式, column.允许结总, type});
            entryColumns.push_back({fields[c], type});
        }
        db_.Execute(BookSchema::EntryTableCreateSql(categoryId, entryColumns));
        return categoryId;
    }

    long long Customer(const LegacyCustomer& customer, int categoryId)
    {
        const auto& items = customer.items;
        const std::optional<QDateTime> created = ReadDateTime(items[新建日期]);
        const std::string& balance = items[余额];
        if (!IsNumberText(balance))
            throw LegacyBookError("客户余额“" + balance + "”不是数字");
        db_.Execute("insert into [客户] ([名称],[创建日期],[图标],[编号],[类别ID],[电话],[传真],[地址],[联系人],[余额],"
                    "[银行],[帐号],[税号],[备注]) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                    {CharMid(customer.directory, CustomerNumberWidth + 1),
                     FieldValue::StoredDateTime(created ? DateTimeText(*created) : DateText(Today()) + " 00:00:00"),
                     static_cast<long long>(LongValue(Val(items[图标号]), "图标号")),
                     static_cast<long long>(LongValue(Val(CharLeft(customer.directory, CustomerNumberWidth)), "编号")),
                     categoryId, CharLeft(items[电话], 45), CharLeft(items[传真], 45), CharLeft(items[地址], 25),
                     CharLeft(items[联系人], 25), MoneyValue(balance), "", "", "", ""});
        return db_.LastInsertRowId();
    }

    static std::string EntryInsertSql(int categoryId, const LegacyColumnTable& columns,
                                      const std::vector<std::string>& fields)
    {
        std::string names = QuoteSqlName("状态");
        std::string marks = "?";
        for (std::size_t c = 2; c + 1 < columns.size(); ++c) {
            names += "," + QuoteSqlName(fields[c]);
            marks += ",?";
        }
        return "INSERT INTO " + QuoteSqlName(BookSchema::EntryTableName(categoryId)) + " (" + names + ") VALUES (" +
               marks + ")";
    }

    // A customer's entries: each line split and read first (a failing line
    // or field prompts on its own), then all rows stored under one
    // savepoint. When that fails, it is taken back and the rows are stored
    // again one step each, so the prompt names the one that fails and Retry
    // or Ignore act on it alone.
    void Entries(const std::vector<std::string>& lines, const LegacyColumnTable& columns, const std::string& insert,
                 long long customerId)
    {
        std::vector<SqlParams> rows;
        rows.reserve(lines.size());
        for (const std::string& line : lines)
            if (std::optional<SqlParams> row = EntryRow(line, columns, customerId))
                rows.push_back(std::move(*row));
        if (StoreTogether(rows, insert))
            return;
        for (const SqlParams& row : rows)
            steps_.RunInSavepoint(db_, "帐目", [&] { db_.RunSql(insert, row); });
    }

    std::optional<SqlParams> EntryRow(const std::string& line, const LegacyColumnTable& columns, long long customerId)
    {
        std::vector<std::string> fields;
        if (!steps_.Run("帐目", [&] { 分解帐条(line, fields, columns, users_); }))
            return std::nullopt;
        const std::size_t n = columns.size() - 1;
        SqlParams row;
        row.reserve(n);
        row.emplace_back(StatusOf(fields[0]));
        row.emplace_back(customerId);
        for (std::size_t s = 3; s < n; ++s)
            row.push_back(FieldOf(columns, s, fields[s]));
        return row;
    }

    bool StoreTogether(const std::vector<SqlParams>& rows, const std::string& insert)
    {
        try {
            Transaction savepoint(db_);
            for (const SqlParams& row : rows) {
                db_.RunSql(insert, row);
                if (steps_.atStep)
                    steps_.atStep("帐目");
            }
            savepoint.Commit();
            return true;
        } catch (const ConversionAborted&) {
            throw;
        } catch (...) {
            return false;
        }
    }

    // A field that its column refuses or that cannot be read as its type is
    // a failing step of its own, prompted (Retry, Ignore, Abort) while the
    // conversion goes on; ignored, a number field keeps the number the old
    // program counted, any other field stays empty. The first reading
    // runs outside a step, which costs a cell nothing; whatever it throws
    // is read again inside the step, so no failure of a cell ends the
    // conversion unprompted.
    FieldValue FieldOf(const LegacyColumnTable& columns, std::size_t s, const std::string& text)
    {
        ColumnRecord column;
        column.栏目名 = columns[s].栏目名;
        column.类型 = ConvertedColumnType(columns, static_cast<int>(s));
        const std::string& fieldType = columns[s].类型;
        try {
            return ConvertedCell(column, fieldType, text);
        } catch (const std::exception&) {
            FieldValue value = IgnoredCell(column, fieldType, text);
            steps_.Run("帐目", [&] { value = ConvertedCell(column, fieldType, text); });
            return value;
        }
    }

    BookDatabase& db_;
    ConversionSteps& steps_;
    UserIdMap users_;
};

} // namespace

std::string ConvertedColumnType(const LegacyColumnTable& columns, int c)
{
    const int n = static_cast<int>(columns.size()) - 1;
    if (c == 0)
        return Type::序号;
    if (c == 2)
        return Type::客户;
    if (c == n)
        return Type::余额;
    if (c == n - 1)
        return Type::修改时间;
    if (c == n - 2)
        return Type::操作员;
    const std::string& type = columns[static_cast<std::size_t>(c)].类型;
    return type == "TEXT(200)" ? Type::文本 : type == "DATETIME" ? Type::日期 : Type::数字;
}

// A name that, with `reserve` ASCII characters appended, is both a field name
// (at most 64 bytes) and a column table's 栏目名 (at most 50 characters).
static std::string FittedName(const std::string& name, int reserve)
{
    return CharLeft(GbkCut(name, FieldNameBytes - reserve), ColumnNameChars - reserve);
}

std::vector<std::string> ConvertedFieldNames(const LegacyColumnTable& columns)
{
    std::set<std::string> taken = {CaseKey("ID"), CaseKey("状态")};
    std::vector<std::string> names(columns.size());
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (c == 1)
            continue;
        const std::string base = FittedName(WithoutBlanks(SanitizeJetName(columns[c].栏目名, FieldNameBytes)), 0);
        if (base.empty())
            throw LegacyBookError("栏目名“" + columns[c].栏目名 + "”不能用作字段名");
        std::string name = base;
        for (int k = 1; taken.count(CaseKey(name)); ++k) {
            const std::string suffix = "_" + std::to_string(k);
            name = FittedName(base, static_cast<int>(suffix.size())) + suffix;
        }
        taken.insert(CaseKey(name));
        names[c] = name;
    }
    return names;
}

void WriteConvertedBook(BookDatabase& db, const LegacyBook& book, ConversionSteps& steps)
{
    Writer writer(db, steps);
    writer.Tables();
    writer.Users(book.users);
    for (const LegacyPage& page : book.pages)
        writer.Page(page);
}
