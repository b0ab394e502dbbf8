#include "pages/ColumnMark.h"

#include "core/AppGlobals.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/SqlStatement.h"
#include "pages/ColumnReader.h"
#include "pages/EditingPort.h"
#include "pages/PageSync.h"
#include "pages/RowWrite.h"

std::int64_t PageColumnMark = 0;

namespace {

constexpr const char* StoredCountSql = "coalesce((SELECT \"内容\" FROM \"配置\" WHERE \"名称\"=?),'0')";

} // namespace

std::string ColumnMarkKey(int categoryId) { return "栏目次序" + std::to_string(categoryId); }

std::int64_t ReadColumnMark(int categoryId)
{
    SqlStatement read = TheBookDatabase().Prepare(std::string("SELECT ") + StoredCountSql);
    read.Bind(1, FieldValue(ColumnMarkKey(categoryId)));
    const std::int64_t mark = read.Step() ? read.ColumnInteger(0) : 0;
    read.Reset();
    return mark;
}

std::string ColumnMarkValueSql() { return StoredCountSql; }

void RaiseColumnMark(int categoryId)
{
    BookDatabase& db = TheBookDatabase();
    const std::string next = std::to_string(ReadColumnMark(categoryId) + 1);
    db.RunSql("UPDATE \"配置\" SET \"内容\"=? WHERE \"名称\"=?", {FieldValue(next), FieldValue(ColumnMarkKey(categoryId))});
    if (db.Changes() == 0)
        db.RunSql("INSERT INTO \"配置\" (\"名称\",\"内容\") VALUES (?,?)",
                  {FieldValue(ColumnMarkKey(categoryId)), FieldValue(next)});
}

void HoldPageColumns()
{
    if (ReadColumnMark(CurrentCategoryId) != PageColumnMark)
        throw RowWriteRefused(0, RowWriteRefused::Reason::ColumnsChanged);
}

bool ReadPageColumnsAgain()
{
    // Statements prepared before the change still name the old fields
    // until they run.
    TheBookDatabase().ForgetPreparedStatements();
    if (!读取栏目属性())
        return false;
    ReloadPageKeepingScroll();
    EditingPort& port = EditPort();
    port.RedrawHeader();
    port.RedrawColumnStrip();
    port.RedrawRows();
    return true;
}
