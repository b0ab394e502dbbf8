/*
 * Looks after the one row of 配置 that identifies a book, either in a book already open or in a file
 * opened here for the purpose. The functions on an open book let exceptions through, so the caller
 * decides what is undone. Those taking a path catch them and answer with an empty text or false.
 * The two that write through a path read the row back for their answer instead of trusting what
 * they meant to store.
 */
#include "core/storage/BookIdentity.h"

#include "core/storage/BookDatabase.h"
#include "core/storage/BookError.h"
#include "core/storage/BookSchema.h"
#include "core/storage/BookState.h"
#include "core/storage/Recordset.h"
#include "core/storage/Transaction.h"

#include <QUuid>

namespace {

constexpr const char* IdentityQuery = "select 内容 from 配置 where 名称=?";

FieldValue Key() { return FieldValue(BookSchema::SettingKey::Identity); }

} // namespace

std::string NewBookIdentity() { return QUuid::createUuid().toString(QUuid::Id128).toStdString(); }

std::string BookIdentityOf(BookDatabase& db)
{
    Recordset rs = db.OpenRecordset(IdentityQuery, {Key()});
    if (rs.Eof() || rs.Field("内容").IsNull())
        return {};
    std::string identity = rs.Field("内容").ToText();
    // Text of nothing but blanks counts as no identity; other text is returned untrimmed.
    return identity.find_first_not_of(' ') == std::string::npos ? std::string() : identity;
}

void GiveBookIdentity(BookDatabase& db, const std::string& identity)
{
    // Removing the old row, inserting the new one and restarting the states are committed
    // together, so the new identity is not left beside marks belonging to the old one.
    Transaction whole(db);
    db.Execute("delete from 配置 where 名称=?", {Key()});
    db.Execute("insert into 配置 (名称,内容) values (?,?)", {Key(), FieldValue(identity)});
    StartBookStates(db);
    whole.Commit();
}

std::string ReadBookFileIdentity(const std::string& path)
{
    try {
        BookDatabase book;
        book.OpenForReading(path, BookSchema::BookPassword());
        return BookIdentityOf(book);
    } catch (const std::exception&) {
        return {};
    }
}

std::string EnsureBookFileIdentity(const std::string& path)
{
    try {
        BookDatabase book;
        book.Open(path, BookSchema::BookPassword());
        if (BookIdentityOf(book).empty()) {
            try {
                // The key is the table's primary key: of two computers storing
                // one at once, the second insert fails and both read the first.
                book.Execute("insert into 配置 (名称,内容) values (?,?)", {Key(), FieldValue(NewBookIdentity())});
            } catch (const BookError&) {
            }
        }
        // (Marked by the first change above, if any.)
        if (BookMarkOf(book).mark.empty()) {
            try {
                book.RenewStateMark();
            } catch (const BookError&) { // a book this user may not write keeps its identity
            }
        }
        // Read again because, after a lost insert, the row holds the other computer's identity and
        // not the one made here.
        return BookIdentityOf(book);
    } catch (const std::exception&) {
        return {};
    }
}

bool GiveBookFileNewIdentity(const std::string& path)
{
    try {
        BookDatabase book;
        book.Open(path, BookSchema::BookPassword());
        GiveBookIdentity(book, NewBookIdentity());
        return BookIdentityOf(book).size() > 0;
    } catch (const std::exception&) {
        return false;
    }
}
