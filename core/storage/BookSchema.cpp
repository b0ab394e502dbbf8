/*
 * Supplies the names and SQL text a book's tables are built from: literal statements for the fixed
 * tables, and statements for entry tables put together from column words or from the fields of an
 * existing table. EntryFieldType settles both the type of a new column and, through
 * ColumnHasField, whether it appears at all. Only CreateFixedTables runs what it builds from; the
 * entry table builders return text for the caller to execute.
 */
#include "core/storage/BookSchema.h"

#include "core/storage/BookDatabase.h"
#include "core/storage/JetSql.h"
#include "core/storage/JetTypes.h"
#include "core/SettingsFile.h"

#include <cstdio>
#include <stdexcept>

namespace BookSchema {

std::string BookPassword()
{
    // IniNoRecord is passed as the fallback, so the built-in word is used only when that marker
    // comes back; anything else read is returned as it stands.
    const std::string value = IniRead(SettingsFilePath(), "帐本", "数据库密码", IniNoRecord);
    return value == IniNoRecord ? DefaultBookPassword : value;
}

const std::array<FixedTable, 9>& FixedTables()
{
    // Blanks as the program has always written them (two before some TEXT(50)).
    static const std::array<FixedTable, 9> tables = {{
        {侯选文本, "CREATE TABLE 侯选文本 (ID COUNTER PRIMARY KEY,内容 TEXT(50),类别ID LONG)"},
        {客户, "CREATE TABLE 客户 (ID COUNTER PRIMARY KEY,名称  TEXT(50),创建日期 DATETIME,图标 LONG,编号 LONG,"
               "类别ID LONG,电话 TEXT(50),传真  TEXT(50),地址 LONGTEXT,联系人 TEXT(50),"
               "余额 CURRENCY,银行 TEXT(50),帐号 TEXT(50),税号 TEXT(50),备注 LONGTEXT)"},
        {类别, "CREATE TABLE 类别 (ID COUNTER PRIMARY KEY,名称  TEXT(50),文本1 LONGTEXT,文本2 LONGTEXT,"
               "文本1xy TEXT(50),文本2xy TEXT(50),注册名xy TEXT(50),图标xy TEXT(50))"},
        {类别属性, "CREATE TABLE 类别属性 (ID COUNTER PRIMARY KEY,类别ID LONG,栏目名 TEXT(50),栏目位置 LONG,"
                   "显示字数 LONG,对齐方式 BYTE,打印 BIT,小数点 BYTE,抄袭 SHORT,公式 LONGTEXT,允许结总 BIT,类型 TEXT(10))"},
        {日志, "CREATE TABLE 日志 (ID COUNTER PRIMARY KEY,日期 DATETIME,操作 TEXT(50))"},
        {物品, "CREATE TABLE 物品 (ID COUNTER PRIMARY KEY,编号 LONG,名称 TEXT(50),说明 LONGTEXT,类别ID LONG)"},
        {用户, "CREATE TABLE 用户 (ID COUNTER PRIMARY KEY,名称 TEXT(50),密码 TEXT(50),第二密码 TEXT(50),"
               "性质 TEXT(50),禁止 TEXT(100),禁止者 TEXT(50),禁止日期 DATETIME,备注 LONGTEXT,登入 LONG,最后登入 DATETIME)"},
        {配置, "CREATE TABLE 配置 (名称 TEXT(50) PRIMARY KEY,内容 LONGTEXT)"},
        {提醒, "CREATE TABLE 提醒 (ID COUNTER PRIMARY KEY,发送日期 DATETIME,发送用户 TEXT(50),接收日期 DATETIME,"
               "接收用户 TEXT(50),标题 TEXT(50),内容 TEXT(200),已读 BIT)"},
    }};
    return tables;
}

const FixedTable& FixedTableNamed(std::string_view name)
{
    // The comparison is exact, and the reference returned points into the static array, so it
    // stays valid.
    for (const FixedTable& table : FixedTables())
        if (name == table.name)
            return table;
    throw std::invalid_argument("no fixed table " + std::string(name));
}

void CreateFixedTables(BookDatabase& db)
{
    // No transaction is opened here: if a statement throws, the tables created before it stay
    // unless the caller's own transaction undoes them.
    for (const FixedTable& table : FixedTables())
        db.Execute(table.createSql);
}

std::string EntryFieldType(std::string_view columnType)
{
    if (columnType == ColumnType::文本)
        return "TEXT(200)";
    if (columnType == ColumnType::日期 || columnType == ColumnType::修改时间)
        return "DATETIME";
    if (columnType == ColumnType::数字)
        return "CURRENCY";
    if (columnType == ColumnType::客户 || columnType == ColumnType::物品 || columnType == ColumnType::操作员)
        return "LONG";
    return {};
}

bool ColumnHasField(std::string_view columnType) { return !EntryFieldType(columnType).empty(); }

std::string EntryTableName(int categoryId) { return std::to_string(categoryId); }

std::string EntryTableCreateSql(int categoryId, const std::vector<EntryColumn>& columns)
{
    // For category 12 with a 文本 column 摘要 and a 序号 column, the result is "CREATE TABLE 12 ([ID]
    // COUNTER PRIMARY KEY,[状态] BYTE,[摘要] TEXT(200))"; the 序号 column adds nothing.
    std::string sql = "CREATE TABLE " + EntryTableName(categoryId) + " ([ID] COUNTER PRIMARY KEY,[状态] BYTE";
    for (const EntryColumn& column : columns)
        if (ColumnHasField(column.type))
            sql += "," + JetName(column.name) + " " + EntryFieldType(column.type);
    return sql + ")";
}

std::string EntryTableCopySql(BookDatabase& db, const std::string& sourceTable, int newCategoryId,
                              const std::vector<std::string>& fieldNames)
{
    const TableDef source = db.GetTableDef(sourceTable);
    std::string sql = "CREATE TABLE " + EntryTableName(newCategoryId) + " ([ID] COUNTER PRIMARY KEY,[状态] BYTE";
    for (const std::string& name : fieldNames) {
        const FieldDef* field = source.Find(name);
        // The counter and 状态 are already in the opening text, and naming them again would make the
        // statement invalid.
        if (field && !field->type.counter && !SameName(name, "状态"))
            sql += "," + JetName(name) + " " + JetTypeName(field->type.dao);
    }
    return sql + ")";
}

namespace SettingKey {
std::string PageFilter(int page) { return "页" + std::to_string(page) + "筛选"; }
std::string PageCategoryId(int page) { return "页" + std::to_string(page) + "类别ID"; }
std::string PageName(int page) { return "页" + std::to_string(page) + "页名"; }
} // namespace SettingKey

std::string PositionText(int left, int top)
{
    char text[32];
    // Five is a least width, not a limit: 123456 takes six digits, so the text is ten characters
    // only while both numbers fit in five. Even two 11-character integers and the terminator need
    // just 23 of the 32 bytes.
    std::snprintf(text, sizeof text, "%05d%05d", left, top);
    return text;
}

} // namespace BookSchema
