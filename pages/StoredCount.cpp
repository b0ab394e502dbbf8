/*
 * Reads a number kept as text in 配置 through one scalar subquery.
 */
#include "pages/StoredCount.h"

#include "core/storage/BookDatabase.h"
#include "core/storage/SqlStatement.h"

// Without a matching row the subquery is NULL, which coalesce turns into '0'.
const char* StoredCountSql() { return "coalesce((SELECT \"内容\" FROM \"配置\" WHERE \"名称\"=?),'0')"; }

std::int64_t ReadStoredCount(const std::string& key)
{
    SqlStatement read = TheBookDatabase().Prepare(std::string("SELECT ") + StoredCountSql());
    read.Bind(1, FieldValue(key));
    const std::int64_t count = read.Step() ? read.ColumnInteger(0) : 0;
    read.Reset();
    return count;
}
