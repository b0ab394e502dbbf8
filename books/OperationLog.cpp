#include "books/OperationLog.h"

#include "core/DateText.h"
#include "core/ErrorReport.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/Recordset.h"

#include <exception>

namespace {
// The ring holds at most this many rows plus one.
constexpr long RingRows = 200;
} // namespace

void 创建日志(const std::string& text)
{
    try {
        const BookDatabase::BookkeepingWrites bookkeeping(TheBookDatabase());
        Recordset log = TheBookDatabase().OpenRecordset("select * from 日志 order by 日期 ASC");
        if (!log.Eof())
            log.MoveLast(); // the count covers the whole table
        if (log.RecordCount() <= RingRows) {
            log.AddNew();
        } else {
            log.MoveFirst(); // the oldest line becomes the newest
            log.Edit();
        }
        log.SetField("日期", FieldValue::StoredDateTime(DateTimeText(CurrentDateTime())));
        log.SetField("操作", text);
        log.Update();
        log.Close();
    } catch (const std::exception& error) {
        出错报告::报告("480", "创建日志:" + text, "创建日志", error.what());
    }
}

std::string OpeningLogText(const std::string& userName) { return "用户：" + userName + "  开启帐本"; }

std::string SwitchLogText(const std::string& userName) { return "用户：" + userName + "  切换登入"; }
