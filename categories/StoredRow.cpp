/*
 * Builds one parameterised UPDATE from a list of field changes and turns a result of no rows into
 * RowGone.
 */
#include "categories/StoredRow.h"

#include "core/storage/BookDatabase.h"
#include "core/storage/JetSql.h"

void UpdateStoredRow(const std::string& table, int id, const FieldChanges& fields)
{
    if (fields.empty())
        return;
    std::string sql = "UPDATE " + JetName(table) + " SET ";
    SqlParams params;
    for (const auto& [field, value] : fields) {
        sql += (params.empty() ? "" : ",") + JetName(field) + "=?";
        params.push_back(value);
    }
    sql += " WHERE ID=?";
    // Pushed last, because the "?" marks take their values by position.
    params.push_back(FieldValue(id));
    if (TheBookDatabase().Execute(sql, params) == 0)
        throw RowGone(table);
}
