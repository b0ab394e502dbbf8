/*
 * Turns a table's field list into CREATE TABLE text and reads such a list back from an open SQLite
 * database. CreateTableSql joins one FieldSql per field, and FieldSql adds the key, the collation
 * and the checks that the field's type calls for. ReadTableDef goes the other way, from the
 * declared type words and key flags the engine reports; size and range checks and a UNIQUE mark
 * are not read back. Both directions pass names through QuoteSqlName, and both readers report an
 * engine failure through ThrowSqliteError.
 */
#include "core/storage/TableDef.h"

#include "core/storage/BookError.h"

#include <sqlite3.h>

#include <cctype>

namespace {

// A money field holds only its whole count of 1/10000 (or Null). Arithmetic
// that leaves the 64-bit range turns into a floating-point value in the
// engine: that is an overflow; any other value that is not a whole number (a
// real, a text, bytes) is a type error. Either fails the whole statement.
std::string MoneyChecks(const std::string& quoted, const FieldDef& field)
{
    // A real of 1.5 passes the first check and fails the second; 9.3e18 already fails the first. A
    // text skips the range test, because its typeof is not 'real', and fails the second.
    return " CONSTRAINT " + QuoteSqlName("range:" + field.name) + " CHECK(typeof(" + quoted + ")<>'real' OR ("
        + quoted + ">-9223372036854775808.0 AND " + quoted + "<9223372036854775808.0)) CONSTRAINT "
        + QuoteSqlName("type:" + field.name) + " CHECK(typeof(" + quoted + ") IN ('integer','null'))";
}

std::string RangeCheck(const std::string& quoted, const FieldDef& field)
{
    const char* range = nullptr;
    switch (field.type.dao) {
    case DaoType::Currency: return MoneyChecks(quoted, field);
    case DaoType::Byte: range = " BETWEEN 0 AND 255"; break;
    case DaoType::Integer: range = " BETWEEN -32768 AND 32767"; break;
    case DaoType::Long: range = " BETWEEN -2147483648 AND 2147483647"; break;
    default: return {};
    }
    // Null passes, since SQLite counts a CHECK as broken only when it yields zero, not Null.
    return " CONSTRAINT " + QuoteSqlName("range:" + field.name) + " CHECK(" + quoted + range + ")";
}

} // namespace

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    // Only A to Z fold, so the bytes of a Chinese name must match exactly.
    const auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && fold(a[i]) != fold(b[i]))
            return false;
    return true;
}

const FieldDef* TableDef::Find(std::string_view fieldName) const
{
    for (const FieldDef& f : fields)
        if (SameName(f.name, fieldName))
            return &f;
    return nullptr;
}

std::string QuoteSqlName(std::string_view name)
{
    std::string out = "\"";
    for (char c : name) {
        // A lone quote would end the name early; doubled, a"b becomes "a""b".
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

std::string FieldSql(const FieldDef& field, bool tableHasCounter)
{
    const std::string quoted = QuoteSqlName(field.name);
    std::string sql = quoted + " " + DeclaredTypeWord(field.type);
    // SQLite takes AUTOINCREMENT only on an INTEGER PRIMARY KEY column, and returning here keeps
    // the later clauses off the counter.
    if (field.type.counter)
        return sql + " PRIMARY KEY AUTOINCREMENT";
    // A table can have one PRIMARY KEY, and a counter already takes it, so another key field
    // becomes UNIQUE and reads back without its key mark.
    if (field.primaryKey)
        sql += tableHasCounter ? " UNIQUE" : " PRIMARY KEY";
    if (field.notNull)
        sql += " NOT NULL";
    if (field.type.dao == DaoType::Text || field.type.dao == DaoType::Memo)
        sql += " COLLATE NOCASE";
    // length() counts characters of a text, not bytes: a size of 50 admits 50 Chinese characters.
    if (field.type.dao == DaoType::Text)
        sql += " CONSTRAINT " + QuoteSqlName("size:" + field.name) + " CHECK(length(" + quoted
            + ")<=" + std::to_string(field.type.size) + ")";
    return sql + RangeCheck(quoted, field);
}

std::string CreateTableSql(const TableDef& table)
{
    // Settled before the first field is written, because a key field may stand ahead of the
    // counter.
    bool hasCounter = false;
    for (const FieldDef& f : table.fields)
        hasCounter = hasCounter || f.type.counter;
    std::string sql = "CREATE TABLE " + QuoteSqlName(table.name) + " (";
    for (std::size_t i = 0; i < table.fields.size(); ++i)
        sql += (i ? "," : "") + FieldSql(table.fields[i], hasCounter);
    return sql + ")";
}

TableDef ReadTableDef(sqlite3* db, std::string_view table)
{
    TableDef def;
    def.name = std::string(table);
    const std::string sql = "PRAGMA table_info(" + QuoteSqlName(table) + ")";
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
    if (rc != SQLITE_OK)
        ThrowSqliteError(rc, sqlite3_errmsg(db));
    int primaryKeys = 0;
    std::vector<bool> declaredInteger;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        FieldDef field;
        field.name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        const auto* declared = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
        const std::string declaredText = declared ? declared : "";
        field.notNull = sqlite3_column_int(stmt, 3) != 0;
        field.primaryKey = sqlite3_column_int(stmt, 5) != 0;
        primaryKeys += field.primaryKey ? 1 : 0;
        declaredInteger.push_back(SameName(declaredText, "INTEGER"));
        field.type = JetTypeOfDeclared(declaredText, false);
        def.fields.push_back(field);
    }
    // Finalized before the check, so a failed step does not leak the statement; rc still holds the
    // step's result.
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        ThrowSqliteError(rc, sqlite3_errmsg(db));
    // This waits for the last row because each part of a composite key carries the key flag too.
    // Only a sole key declared INTEGER is SQLite's automatically numbered rowid; two INTEGER key
    // fields keep their plain type.
    for (std::size_t i = 0; i < def.fields.size(); ++i)
        if (def.fields[i].primaryKey && primaryKeys == 1 && declaredInteger[i])
            def.fields[i].type = JetTypeOfDeclared("", true);
    return def;
}

std::vector<std::string> ReadTableNames(sqlite3* db)
{
    std::vector<std::string> names;
    sqlite3_stmt* stmt = nullptr;
    // The underscore is escaped because LIKE reads it as any one character; unescaped, a user
    // table named sqliteXdata would be left out.
    int rc = sqlite3_prepare_v2(db,
        "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid",
        -1, &stmt, nullptr);
    if (rc != SQLITE_OK)
        ThrowSqliteError(rc, sqlite3_errmsg(db));
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        ThrowSqliteError(rc, sqlite3_errmsg(db));
    return names;
}
