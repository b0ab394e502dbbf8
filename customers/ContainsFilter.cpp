/*
 * Extends a query's WHERE text and its parameter list together, so that each mark keeps its
 * value's position.
 */
#include "customers/ContainsFilter.h"

#include "core/storage/FieldValue.h"
#include "core/storage/JetSql.h"

void AddContainsCondition(std::string& sql, SqlParams& params, const char* field, const std::string& text)
{
    if (text.empty() || text == "全部")
        return;
    sql += std::string(" AND ") + field + " LIKE ?";
    params.push_back(FieldValue("*" + JetLikeLiteral(text) + "*"));
}
