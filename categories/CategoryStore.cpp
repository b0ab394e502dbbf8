/*
 * Reads, copies, renames and deletes categories. A category is a row in 类别, rows in other tables
 * that carry its 类别ID, and an entry table of its own. CopyCategory and DeleteCategory touch
 * several of these, so each works inside one transaction that ends with Commit.
 */
#include "categories/CategoryStore.h"

#include "categories/ColumnStore.h"
#include "categories/StoredRow.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookSchema.h"
#include "core/storage/Recordset.h"
#include "core/storage/Transaction.h"

namespace {

// CopyCategory binds these right after 名称, so the order must match its INSERT, and a field added
// here needs a column and a placeholder there.
constexpr const char* kHeaderFields[] = {"文本1", "文本2", "文本1xy", "文本2xy", "注册名xy", "图标xy"};

} // namespace

std::vector<CategoryItem> ReadCategories()
{
    std::vector<CategoryItem> items;
    Recordset rs = TheBookDatabase().OpenRecordset("select * from 类别 ");
    for (; !rs.Eof(); rs.MoveNext())
        items.push_back({static_cast<int>(rs.Field("ID").ToInteger()), rs.Text("名称")});
    return items;
}

int CopyCategory(int sourceId, const std::string& name)
{
    BookDatabase& db = TheBookDatabase();
    Transaction transaction(db);
    Recordset source = db.OpenRecordset("select * from 类别 where ID=?", {FieldValue(sourceId)});
    // An unknown source returns 0 before anything is written.
    if (source.Eof())
        return 0;
    SqlParams values{FieldValue(name)};
    for (const char* field : kHeaderFields)
        values.push_back(source.Field(field));
    source.Close();
    db.Execute("INSERT INTO 类别 (名称,文本1,文本2,文本1xy,文本2xy,注册名xy,图标xy) VALUES (?,?,?,?,?,?,?)", values);
    // Read before the column rows go in, since a later insert would change the last row ID.
    const int newId = static_cast<int>(db.LastInsertRowId());

    const std::vector<ColumnRow> columns = ReadColumnRows(sourceId);
    for (const ColumnRow& column : columns)
        InsertColumnRow(newId, column);
    // Only the names of stored columns to copy are gathered: from 序号, 日期 and 余额 columns, just the
    // 日期 one is passed on.
    std::vector<std::string> fields;
    for (const ColumnRow& c : columns)
        if (c.type != BookSchema::ColumnType::序号 && c.type != BookSchema::ColumnType::余额)
            fields.push_back(c.name);
    db.Execute(BookSchema::EntryTableCopySql(db, BookSchema::EntryTableName(sourceId), newId, fields));
    transaction.Commit();
    db.ForgetPreparedStatements();
    return newId;
}

void RenameCategory(int id, const std::string& name)
{
    Transaction transaction(TheBookDatabase());
    UpdateStoredRow("类别", id, {{"名称", FieldValue(name)}});
    transaction.Commit();
}

void StoreCategoryHeaderText(int id, const std::string& text)
{
    UpdateStoredRow("类别", id, {{"文本2", FieldValue(text)}});
}

void DeleteCategory(int id)
{
    BookDatabase& db = TheBookDatabase();
    Transaction transaction(db);
    db.Execute("DELETE FROM 类别 WHERE ID=?", {FieldValue(id)});
    // The table names are fixed words and can be joined into the SQL; the ID stays bound.
    for (const char* table : {"类别属性", "客户", "侯选文本", "物品"})
        db.Execute("DELETE FROM " + std::string(table) + " WHERE 类别ID=?", {FieldValue(id)});
    const std::string entries = BookSchema::EntryTableName(id);
    // A category without an entry table can still be deleted.
    if (db.TableExists(entries))
        db.DropTable(entries);
    transaction.Commit();
}
