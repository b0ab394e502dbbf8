/*
 * Builds a new book from a source book by copying rows with SQL, inside one transaction, into a
 * database under a temporary name, then moves the finished file to its target. CreateBook opens
 * the source as the global database, Build runs the steps, and BookCopier does the copying.
 * Categories must go first: that step fills the map of old to new IDs through which the later
 * steps rewrite their category references.
 */
#include "books/CreateBook.h"

#include "books/BookFileNames.h"
#include "core/ErrorReport.h"
#include "core/FileErrorText.h"
#include "core/FileSafety.h"
#include "core/PasswordDigest.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookDatabaseOps.h"
#include "core/storage/BookError.h"
#include "core/storage/BookIdentity.h"
#include "core/storage/BookSchema.h"
#include "core/storage/Recordset.h"
#include "core/storage/Transaction.h"

#include <QCoreApplication>
#include <QUuid>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <string_view>
#include <vector>

namespace {

// Source category IDs to the IDs their copies got in the new book.
class CategoryMap {
public:
    void Add(std::int64_t from, std::int64_t to) { map_[from] = to; }
    // 0 (every category) stays 0, Null stays Null, an unknown ID is kept.
    FieldValue operator()(const FieldValue& id) const
    {
        // Null leaves before ToInteger, so it is not looked up as if it were a number.
        if (id.IsNull())
            return id;
        // 0 has no branch of its own: it simply isn't in the map, so it takes the path of an
        // unknown ID and comes back as it was.
        const auto found = map_.find(id.ToInteger());
        return found == map_.end() ? id : FieldValue(static_cast<long long>(found->second));
    }
    // A setting value that holds a category ID as text.
    std::string Text(const std::string& value) const
    {
        long long id = 0;
        // stoll stops at the first character that is no digit and tells in `used` how far it got:
        // "12a" gives 2 against a size of 3, so the text is returned untouched.
        std::size_t used = 0;
        try {
            id = std::stoll(value, &used);
        } catch (const std::exception&) {
            // Empty text and numbers too large for long long make stoll throw; both are kept as
            // they are.
            return value;
        }
        if (used != value.size())
            return value;
        const auto found = map_.find(id);
        return found == map_.end() ? value : std::to_string(found->second);
    }

private:
    std::map<std::int64_t, std::int64_t> map_;
};

bool IsPageCategoryKey(const std::string& key)
{
    // "页" + N + "类别ID", N in decimal.
    static const std::string prefix = "页", suffix = "类别ID";
    // Demanding more than prefix plus suffix ensures at least one character between them and keeps
    // the length computed for `number` from wrapping. "页12类别ID" passes with "12"; "页类别ID" is
    // refused here.
    if (key.size() <= prefix.size() + suffix.size() || key.compare(0, prefix.size(), prefix) != 0 ||
        key.compare(key.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const std::string number = key.substr(prefix.size(), key.size() - prefix.size() - suffix.size());
    return number.find_first_not_of("0123456789") == std::string::npos;
}

// The values of the named fields of the current row, in order.
SqlParams Values(const Recordset& row, std::initializer_list<const char*> fields)
{
    SqlParams values;
    for (const char* field : fields)
        values.push_back(row.Field(field));
    return values;
}

// The marks for a VALUES list: 3 gives "?,?,?", 0 gives an empty text.
std::string Placeholders(std::size_t count)
{
    std::string marks;
    for (std::size_t i = 0; i < count; ++i)
        marks += i ? ",?" : "?";
    return marks;
}

// Holds both databases by reference, so they must outlive it, and the category map of a single
// copy run. The fixed tables must already exist in the target, since the methods only insert into
// them.
class BookCopier {
public:
    BookCopier(BookDatabase& source, BookDatabase& target) : source_(source), target_(target) {}

    void CopyCategories()
    {
        Recordset categories = source_.OpenRecordset("select * from 类别");
        for (; !categories.Eof(); categories.MoveNext()) {
            target_.Execute("INSERT INTO 类别 (名称,文本1,文本2,文本1xy,文本2xy,注册名xy,图标xy) VALUES (?,?,?,?,?,?,?)",
                            Values(categories, {"名称", "文本1", "文本2", "文本1xy", "文本2xy", "注册名xy", "图标xy"}));
            // Read before CopyColumns runs, because its inserts into 类别属性 would change the last
            // row ID.
            const std::int64_t newId = target_.LastInsertRowId();
            const std::int64_t oldId = categories.Field("ID").ToInteger();
            map_.Add(oldId, newId);
            CopyColumns(oldId, newId);
        }
    }

    void CopyCandidateTexts()
    {
        Recordset texts = source_.OpenRecordset("select * from 侯选文本");
        for (; !texts.Eof(); texts.MoveNext())
            target_.Execute("INSERT INTO 侯选文本 (内容,类别ID) VALUES (?,?)",
                            {texts.Field("内容"), map_(texts.Field("类别ID"))});
    }

    void CopySettings()
    {
        Recordset settings = source_.OpenRecordset("select * from 配置");
        for (; !settings.Eof(); settings.MoveNext()) {
            const std::string key = settings.Text("名称");
            // Skipping this row also leaves its place free for the identity Build writes later.
            if (key == BookSchema::SettingKey::Identity)
                continue; // the source's: the new book is another book
            FieldValue value = settings.Field("内容");
            // Page settings store a category ID as text. If category 3 became 1 in the new book,
            // the value "3" of "页2类别ID" is written as "1". A Null value skips the conversion and
            // stays Null.
            if (IsPageCategoryKey(key) && !value.IsNull())
                value = FieldValue(map_.Text(value.ToText()));
            target_.Execute("INSERT INTO 配置 (名称,内容) VALUES (?,?)", {key, value});
        }
    }

    void CopyPeopleAndGoods()
    {
        // Users belong to no category, hence nullptr. Both password columns are copied as stored,
        // without hashing them again.
        Copy("用户", {"名称", "密码", "第二密码", "性质", "禁止", "备注"}, nullptr);
        Copy("客户", {"名称", "创建日期", "图标", "编号", "类别ID", "电话", "传真", "地址", "联系人", "余额", "银行",
                      "帐号", "税号", "备注"},
             "类别ID");
        Copy("物品", {"名称", "编号", "说明", "类别ID"}, "类别ID");
    }

    void AddFirstUser(const FirstUser& user)
    {
        target_.Execute("INSERT INTO 用户 (名称,密码,第二密码,性质) VALUES (?,?,?,?)",
                        {user.name, Md5Hex(user.password), Md5Hex(user.secondPassword), BookSchema::Role::总裁});
    }

private:
    void CopyColumns(std::int64_t oldId, std::int64_t newId)
    {
        // The columns come in the order of 栏目位置, so the names gathered in `fields` for the entry
        // table have that order too.
        Recordset columns = source_.OpenRecordset("select * from 类别属性 where 类别ID=? ORDER BY 栏目位置 ASC",
                                                  {static_cast<long long>(oldId)});
        std::vector<std::string> fields;
        for (; !columns.Eof(); columns.MoveNext()) {
            // These ten names must stay in the same order as the INSERT's list after 类别ID, because
            // the values are bound by position.
            SqlParams values = Values(columns, {"栏目名", "栏目位置", "显示字数", "对齐方式", "打印", "小数点", "抄袭",
                                                "公式", "允许结总", "类型"});
            // The new category ID goes in front to match 类别ID, the first column of the INSERT: one
            // ID and ten copied values fill the eleven marks.
            values.insert(values.begin(), FieldValue(static_cast<long long>(newId)));
            target_.Execute("INSERT INTO 类别属性 (类别ID,栏目名,栏目位置,显示字数,对齐方式,打印,小数点,抄袭,公式,允许结总,类型) "
                            "VALUES (?,?,?,?,?,?,?,?,?,?,?)",
                            values);
            // Only types that ColumnHasField accepts add a field to the entry table; the others
            // still get their row in 类别属性.
            if (BookSchema::ColumnHasField(columns.Text("类型")))
                fields.push_back(columns.Text("栏目名"));
        }
        // The statement is made from the source's table for the old ID but run on the target with
        // the new ID.
        target_.Execute(BookSchema::EntryTableCopySql(source_, BookSchema::EntryTableName(static_cast<int>(oldId)),
                                                      static_cast<int>(newId), fields));
    }

    // Puts one INSERT together and reuses it for each row. The names become part of the SQL text,
    // so pass only fixed literals; the row values are bound. `categoryField` names the one column
    // sent through the map, or is nullptr when there is none.
    void Copy(const char* table, std::initializer_list<const char*> fields, const char* categoryField)
    {
        std::string names;
        for (const char* field : fields)
            names += std::string(names.empty() ? "" : ",") + field;
        const std::string insert = std::string("INSERT INTO ") + table + " (" + names + ") VALUES (" +
                                   Placeholders(fields.size()) + ")";
        Recordset rows = source_.OpenRecordset(std::string("select * from ") + table);
        for (; !rows.Eof(); rows.MoveNext()) {
            SqlParams values;
            for (const char* field : fields) {
                const FieldValue& value = rows.Field(field);
                // The null test must come first, as a string_view can't be compared with a null
                // pointer. The string_view makes this a comparison of text, not of addresses.
                values.push_back(categoryField && std::string_view(field) == categoryField ? map_(value) : value);
            }
            target_.Execute(insert, values);
        }
    }

    BookDatabase& source_;
    BookDatabase& target_;
    CategoryMap map_;
};

// A name in the target's folder that no book listing shows and no one else uses.
std::string TemporaryPathBeside(const std::string& targetPath)
{
    const std::filesystem::path target(targetPath);
    const std::string unique = QUuid::createUuid().toString(QUuid::Id128).toStdString();
    return (target.parent_path() / BookFiles::NewBookTemporaryName(unique)).string();
}

// Takes away the journal and then the book. Errors are dropped because CreateBook has already
// reported the failure that led here.
void RemoveQuietly(const std::string& path)
{
    std::error_code ignored;
    RemoveFile(JournalPath(path), ignored);
    RemoveFile(path, ignored);
}

void Build(BookDatabase& source, const std::string& temporary, NewBookMode mode, const FirstUser& firstUser)
{
    BookDatabase target;
    target.Create(temporary, BookSchema::BookPassword());
    // Declared after `target`, so when a step throws, the transaction is destroyed while the
    // database object still exists.
    Transaction whole(target);
    BookSchema::CreateFixedTables(target);
    BookCopier copier(source, target);
    copier.CopyCategories();
    copier.CopyCandidateTexts();
    copier.CopySettings();
    if (mode == NewBookMode::Continuation)
        copier.CopyPeopleAndGoods();
    else
        copier.AddFirstUser(firstUser);
    GiveBookIdentity(target, NewBookIdentity());
    whole.Commit();
    // Closed before returning, so CreateBook moves a file this program no longer has open.
    target.Close();
}

} // namespace

bool CreateBook(const std::string& sourcePath, const std::string& targetPath, NewBookMode mode,
                const FirstUser& firstUser)
{
    // Read only: a template may lie in the installed program's folder.
    if (OpenBookDatabaseForReading(sourcePath, BookSchema::BookPassword()) != 0)
        return false; // the open routine has told why
    const std::string temporary = TemporaryPathBeside(targetPath);
    bool placed = false;
    try {
        Build(TheBookDatabase(), temporary, mode, firstUser);
        // A book that took the name meanwhile keeps it, and keeps its journal.
        std::error_code error;
        // With Keep, a file already standing under the target name makes the move fail; that case
        // is reported as DatabaseExists, all others as DiskIo.
        if (!MoveIntoPlace(temporary, targetPath, ExistingTarget::Keep, error))
            throw BookError(error == std::errc::file_exists ? JetError::DatabaseExists : JetError::DiskIo,
                            FileErrorText(error) + "《" + targetPath + "》");
        placed = true;
    } catch (const std::exception& failure) {
        出错报告::报告("480", "CreateBook", "新建帐本", failure.what());
    }
    // Reached after success and failure alike. The early return above doesn't need it, as no
    // source was opened there.
    CloseBookDatabase();
    // After a successful move the temporary name is gone, so only a failed run has something to
    // remove.
    if (!placed)
        RemoveQuietly(temporary);
    return placed;
}
