#include "pages/PageOrder.h"

#include "core/AppGlobals.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/SqlStatement.h"
#include "pages/RowWrite.h"

#include <string>

std::int64_t PageOrderMark = 0;

namespace {

constexpr const char* StoredCountSql = "coalesce((SELECT \"内容\" FROM \"配置\" WHERE \"名称\"=?),'0')";

} // namespace

std::string PageOrderKey() { return "帐目次序" + std::to_string(CurrentCategoryId); }

std::int64_t ReadPageOrderMark()
{
    SqlStatement read = TheBookDatabase().Prepare(std::string("SELECT ") + StoredCountSql);
    read.Bind(1, FieldValue(PageOrderKey()));
    const std::int64_t mark = read.Step() ? read.ColumnInteger(0) : 0;
    read.Reset();
    return mark;
}

std::string PageOrderValueSql() { return StoredCountSql; }

std::string PageOrderConditionSql() { return std::string(StoredCountSql) + "=?"; }

SqlParams PageOrderValues() { return {FieldValue(PageOrderKey()), FieldValue(std::to_string(PageOrderMark))}; }

void RaisePageOrderMark()
{
    BookDatabase& db = TheBookDatabase();
    const std::string next = std::to_string(PageOrderMark + 1);
    db.RunSql("UPDATE \"配置\" SET \"内容\"=? WHERE \"名称\"=? AND \"内容\"=?",
              {FieldValue(next), FieldValue(PageOrderKey()), FieldValue(std::to_string(PageOrderMark))});
    if (db.Changes() != 1) {
        if (ReadPageOrderMark() != PageOrderMark)
            throw RowWriteRefused(0, RowWriteRefused::Reason::Reordered);
        // Never raised before: the setting's first row.
        db.RunSql("INSERT INTO \"配置\" (\"名称\",\"内容\") VALUES (?,?)", {FieldValue(PageOrderKey()), FieldValue(next)});
    }
    PageOrderMark += 1;
}
