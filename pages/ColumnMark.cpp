/*
 * Stores one counter per category in table 配置 and compares it with PageColumnMark, the count the
 * page last took. RaiseColumnMark moves the stored counter on, after which HoldPageColumns throws
 * for a page still holding the older count. ReadPageColumnsAgain ends that state, because 读取栏目属性
 * takes the stored count into PageColumnMark along with the columns.
 */
#include "pages/ColumnMark.h"

#include "core/AppGlobals.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/SqlStatement.h"
#include "pages/ColumnReader.h"
#include "pages/DeletedCategory.h"
#include "pages/EditingPort.h"
#include "pages/PageSync.h"
#include "pages/RowWrite.h"
#include "pages/StoredCount.h"

std::int64_t PageColumnMark = 0;

std::string ColumnMarkKey(int categoryId) { return "栏目次序" + std::to_string(categoryId); }

std::int64_t ReadColumnMark(int categoryId) { return ReadStoredCount(ColumnMarkKey(categoryId)); }

std::string ColumnMarkValueSql() { return StoredCountSql(); }

void RaiseColumnMark(int categoryId)
{
    BookDatabase& db = TheBookDatabase();
    // The sum is made here, not in SQL, so the read and the write must share the caller's
    // transaction, or two raises could store the same count.
    const std::string next = std::to_string(ReadColumnMark(categoryId) + 1);
    db.RunSql("UPDATE \"配置\" SET \"内容\"=? WHERE \"名称\"=?", {FieldValue(next), FieldValue(ColumnMarkKey(categoryId))});
    // No row matched, so this is the category's first raise: a count read as 0 is inserted as 1.
    if (db.Changes() == 0)
        db.RunSql("INSERT INTO \"配置\" (\"名称\",\"内容\") VALUES (?,?)",
                  {FieldValue(ColumnMarkKey(categoryId)), FieldValue(next)});
}

void HoldPageColumns()
{
    // Both in one read: the columns a write names are gone with their category.
    SqlStatement read = TheBookDatabase().Prepare("SELECT " + ColumnMarkValueSql() + "," + CategoryThereSql());
    read.Bind(1, FieldValue(ColumnMarkKey(CurrentCategoryId)));
    read.Bind(2, FieldValue(CurrentCategoryId));
    const bool found = read.Step();
    const bool there = found && read.ColumnInteger(1) != 0;
    const std::int64_t mark = found ? read.ColumnInteger(0) : 0;
    read.Reset();
    // Tested before the count, so a deleted category is reported as deleted even when its count
    // differs too.
    if (!there)
        throw RowWriteRefused(0, RowWriteRefused::Reason::CategoryDeleted);
    if (mark != PageColumnMark)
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
