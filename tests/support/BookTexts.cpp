/*
 * Runs a query and gathers one field of each row, in the query's order, through either the
 * program's open book or a second connection.
 */
#include "support/BookTexts.h"

#include "core/storage/BookDatabase.h"
#include "core/storage/Recordset.h"
#include "support/FixtureBook.h"

namespace {

std::vector<std::string> FieldTexts(BookDatabase& db, const std::string& sql, const std::string& field)
{
    std::vector<std::string> values;
    for (Recordset rs = db.OpenRecordset(sql); !rs.Eof(); rs.MoveNext())
        values.push_back(rs.Text(field));
    return values;
}

} // namespace

std::vector<std::string> BookTexts(const std::string& sql, const std::string& field)
{
    return FieldTexts(TheBookDatabase(), sql, field);
}

std::vector<std::string> ReopenedBookTexts(const std::string& bookPath, const std::string& sql,
                                           const std::string& field)
{
    // The connection lives only for this call, so changes not yet committed through
    // TheBookDatabase() do not show up in the result.
    BookDatabase disk;
    disk.Open(bookPath, FixtureBook::password());
    return FieldTexts(disk, sql, field);
}
