/*
 * Builds the exceptions of the book layer and gives SQLite failures the numbers of the old engine.
 * ThrowSqliteError chooses a number from the result code and, where the code is too coarse, from
 * the message text. It mostly goes on through ThrowBookError, which takes the standard description
 * from a table and appends a detail. Code that tests for a number therefore need not know SQLite's
 * codes.
 */
#include "core/storage/BookError.h"

#include <sqlite3.h>

#include <map>

// The text is kept by std::runtime_error, so a handler that knows only std::exception still gets
// the full description through what().
BookError::BookError(int number, const std::string& description)
    : std::runtime_error(description), number_(number)
{
}

std::string JetErrorDescription(int number)
{
    // Built once, on the first call. A new number needs an entry here, or its errors carry only
    // the general text returned below.
    static const std::map<int, std::string> texts = {
        {JetError::FileNotFound, "找不到文件。"},
        {JetError::NoCurrentRecord, "无当前记录。"},
        {JetError::UpdateWithoutEdit, "没有 AddNew 或 Edit 的 Update 或 CancelUpdate。"},
        {JetError::DuplicateKey, "由于将在索引、主关键字或关系中创建重复的值，请求对表的改变没有成功。"},
        {JetError::ReadOnly, "不能更新。数据库或对象为只读。"},
        {JetError::InvalidPassword, "不是有效的密码。"},
        {JetError::DiskIo, "磁盘或网络错误。"},
        {JetError::InvalidPath, "不是一个有效的路径。"},
        {JetError::CannotOpen, "不能打开数据库。它可能不是应用程序可以识别的数据库，或文件已损坏。"},
        {JetError::TableExists, "表已存在。"},
        {JetError::SyntaxError, "SQL 语句的语法错误。"},
        {JetError::TableNotFound, "数据库引擎找不到输入表或查询。"},
        {JetError::FieldTooSmall, "字段太小而不能接受所要添加的数据的数量。"},
        {JetError::FieldNotUpdatable, "字段不能更新。"},
        {JetError::DuplicateField, "不能多次定义字段。"},
        {JetError::DatabaseExists, "数据库已存在。"},
        {JetError::Locked, "不能更新。当前被锁定。"},
        {JetError::ItemNotFound, "在此集合中找不到项目。"},
        {JetError::UnrecognizedFormat, "不可识别的数据库格式。"},
        {JetError::NumericOverflow, "数值字段溢出。"},
        {JetError::ObjectInvalid, "对象无效或不再被设置。"},
        {JetError::ConversionError, "数据类型转换错误。"},
        {JetError::TooFewParameters, "参数个数与语句不符。"},
        {JetError::UnknownInsertField, "INSERT INTO 语句包含以下未知字段名称："},
        {JetError::RecordDeleted, "记录已被删除。"},
        {JetError::WriteConflict, "另一用户同时在修改同一数据，本次修改未保存。"},
        {JetError::NotUpdatable, "这个记录集是不可更新的。"},
        {JetError::InvalidOperation, "无效的操作。"},
    };
    const auto it = texts.find(number);
    return it == texts.end() ? "数据库引擎出错。" : it->second;
}

void ThrowBookError(int number, const std::string& detail)
{
    std::string text = JetErrorDescription(number);
    // A table name such as Items is added in quotes after the description; an empty detail adds no
    // empty quotes.
    if (!detail.empty())
        text += "“" + detail + "”";
    throw BookError(number, text);
}

void ThrowSqliteError(int resultCode, const std::string& message)
{
    // Extended result codes keep the primary code in the low byte: 2067, a unique constraint
    // failure, becomes 19, SQLITE_CONSTRAINT.
    const int primary = resultCode & 0xFF;
    const auto has = [&](const char* part) { return message.find(part) != std::string::npos; };
    // ThrowBookError never returns, so cases without a break do not fall through. A constraint or
    // general error whose text matches nothing below leaves the switch for the final throw.
    switch (primary) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        ThrowBookError(JetError::Locked);
    case SQLITE_NOTADB:
        ThrowBookError(JetError::UnrecognizedFormat);
    case SQLITE_CORRUPT:
        ThrowBookError(JetError::CannotOpen);
    case SQLITE_READONLY:
        ThrowBookError(JetError::ReadOnly);
    case SQLITE_CANTOPEN:
        ThrowBookError(JetError::CannotOpen);
    case SQLITE_IOERR:
    case SQLITE_FULL:
        ThrowBookError(JetError::DiskIo);
    case SQLITE_TOOBIG:
        ThrowBookError(JetError::FieldTooSmall);
    case SQLITE_CONSTRAINT:
        // The text behind the marker becomes the detail: "size:Name" gives "Name". The added 5 is
        // the length of the marker, so both must change together; the same holds for the two
        // markers below.
        if (has("size:"))
            ThrowBookError(JetError::FieldTooSmall, message.substr(message.find("size:") + 5));
        if (has("range:"))
            ThrowBookError(JetError::NumericOverflow, message.substr(message.find("range:") + 6));
        if (has("type:"))
            ThrowBookError(JetError::ConversionError, message.substr(message.find("type:") + 5));
        if (has("UNIQUE") || has("PRIMARY KEY"))
            ThrowBookError(JetError::DuplicateKey);
        break;
    case SQLITE_ERROR:
        // SQLite writes "no such table: Items"; adding 2 to the colon's position skips the colon
        // and the space, which leaves "Items".
        if (has("no such table"))
            ThrowBookError(JetError::TableNotFound, message.substr(message.find(':') + 2));
        if (has("no such column")) // the old engine took an unknown name for a parameter left without a value
            throw BookError(JetError::TooFewParameters, "参数不足，期待是 1。“" + message.substr(message.find(':') + 2) + "”");
        if (has("integer overflow"))
            ThrowBookError(JetError::NumericOverflow);
        // The 6 covers "named" and the space after it, so the detail is just the column name.
        if (has("has no column named"))
            ThrowBookError(JetError::UnknownInsertField, message.substr(message.find("named") + 6));
        if (has("already exists"))
            ThrowBookError(JetError::TableExists, message);
        if (has("duplicate column"))
            ThrowBookError(JetError::DuplicateField, message);
        if (has("syntax error") || has("incomplete input") || has("unrecognized token"))
            ThrowBookError(JetError::SyntaxError, message);
        break;
    default:
        break;
    }
    // Unmatched codes get 3000 plus the primary code, so SQLITE_NOMEM (7) gives 3007. The number
    // -1 has no table entry and so yields the general description, followed by SQLite's own
    // message.
    throw BookError(3000 + primary, JetErrorDescription(-1) + " " + message);
}
