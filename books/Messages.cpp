/*
 * Stores messages as rows of 提醒, shows the due ones and brings an older table up to date. Writing
 * turns one call into one row per receiver. Showing picks the current user's unread rows and flips
 * their flag, so a message pops up once. The upgrade opens and closes the book itself, while the
 * other two work on the book that is already open.
 */
#include "books/Messages.h"

#include "books/Form23.h"
#include "books/UserAdmin.h"
#include "core/AppGlobals.h"
#include "core/DateText.h"
#include "core/ErrorReport.h"
#include "core/ScopedWindows.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookDatabaseOps.h"
#include "core/storage/BookError.h"
#include "core/storage/BookSchema.h"
#include "core/storage/Recordset.h"

#include <exception>

namespace {

constexpr int CurrentMessageFieldCount = 8;

void AddMessageRow(Recordset& messages, const std::string& sender, const std::string& receiveDate,
                   const std::string& receiver, const std::string& title, const std::string& content)
{
    // Checked before AddNew, so a bad date leaves no half-filled new row behind.
    const FieldValue due = FieldValue::DateTimeFromText(receiveDate);
    if (due.IsNull()) // a text that reads as no date cannot be saved
        ThrowBookError(JetError::ConversionError, receiveDate);
    messages.AddNew();
    messages.SetField("发送日期", FieldValue::StoredDateTime(DateTimeText(CurrentDateTime())));
    messages.SetField("内容", content);
    messages.SetField("接收用户", receiver);
    messages.SetField("发送用户", sender);
    messages.SetField("标题", title);
    messages.SetField("接收日期", due);
    messages.SetField("已读", false); // a flag field is never empty: a new message is unread
    messages.Update();
}

} // namespace

bool 创建提醒(const std::string& sender, const std::string& receiveDate, const std::string& receiver,
              const std::string& title, const std::string& content)
{
    try {
        Recordset messages = TheBookDatabase().OpenRecordset("select * from 提醒 ");
        if (receiver != AllUsers) {
            AddMessageRow(messages, sender, receiveDate, receiver, title, content);
        } else {
            // Each user gets a row of their own, because the 已读 flag is kept per row and one
            // reader must not hide the message from the others.
            for (const std::string& user : ReadUserNames())
                AddMessageRow(messages, sender, receiveDate, user, title, content);
        }
        messages.Close();
        // Reached only when every row is written; an exception jumps past it.
        ChangedFlag = true;
        return true;
    } catch (const std::exception& error) {
        出错报告::报告("480", "创建提醒:" + sender + receiveDate + receiver + title + content, "创建提醒", error.what());
        return false;
    }
}

bool 自动升级提醒数据库()
{
    if (OpenBookDatabase(CurrentBookPath, BookSchema::BookPassword()) != 0)
        return false;
    // The destructor closes the book on every way out below, including a BookError thrown by one
    // of the statements.
    struct CloseAtEnd {
        ~CloseAtEnd() { CloseBookDatabase(); }
    } closeAtEnd;
    BookDatabase& db = TheBookDatabase();
    if (!db.TableExists(BookSchema::提醒) || db.GetTableDef(BookSchema::提醒).fields.size() < CurrentMessageFieldCount) {
        if (db.TableExists(BookSchema::提醒))
            db.DropTable(BookSchema::提醒);
        db.Execute(BookSchema::FixedTableNamed(BookSchema::提醒).createSql);
    }
    // Find points into the definition, which must outlive the look.
    const TableDef settings = db.GetTableDef(BookSchema::配置);
    const FieldDef* value = settings.Find("内容");
    // Find may give null when the field does not exist. A field that is no longer Text is left
    // alone, so a second run changes nothing here.
    if (value && value->type.dao == DaoType::Text)
        db.Execute("ALTER TABLE 配置 ALTER COLUMN 内容 LONGTEXT");
    return true;
}

void 查看提醒(QWidget* owner)
{
    // Midnight today as the upper bound: a row dated today 00:00:00 is due, one dated today
    // 08:00:00 is not.
    const FieldValue today = FieldValue::StoredDateTime(DateText(Today()) + " 00:00:00");
    Recordset due = TheBookDatabase().OpenRecordset(
        "select * from 提醒 where 接收日期<=? and (已读=False or 已读 Is Null) and 接收用户=?", {today, CurrentUserName});
    // Marking a message read as it is shown is the program's bookkeeping.
    const BookDatabase::BookkeepingWrites bookkeeping(TheBookDatabase());
    while (!due.Eof()) {
        auto* popup = new Form23(due.Text("发送用户"), due.Text("标题"), due.Text("内容"), owner);
        due.Edit();
        due.SetField("已读", true);
        due.Update();
        RegisterScopedWindow(popup, WindowScope::Book);
        // show returns at once, so the loop goes on and all due messages stand open together.
        popup->show();
        due.MoveNext();
    }
    due.Close();
}
