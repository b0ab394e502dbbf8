/*
 * Counts a login in the user's row of 用户 and stamps its time, both in one update.
 */
#include "books/LoginStatistics.h"

#include "core/DateText.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookDatabaseOps.h"

void UpdateLoginStatistics(int userId)
{
    // An empty 登入 plus 1 stays empty in SQL, so the first login writes 1.
    const bool counted = !SelectValue("用户", "id=?", "登入", {userId}).empty();
    const BookDatabase::BookkeepingWrites bookkeeping(TheBookDatabase());
    TheBookDatabase().Execute(counted ? "update 用户 set 登入=登入+1,最后登入=? where id=?"
                                      : "update 用户 set 登入=1,最后登入=? where id=?",
                              {FieldValue::StoredDateTime(LocalDateTimeText()), userId});
}
