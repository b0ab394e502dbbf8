/*
 * Opens a separate SQLite connection in the constructor, starts a read transaction on it, and ends
 * both in the destructor.
 */
#include "core/storage/BookReadLock.h"

#include "core/storage/BookDatabase.h"
#include "core/storage/DisguiseVfs.h"

#include <sqlite3.h>

BookReadLock::BookReadLock(const std::string& bookPath)
{
    if (sqlite3_open_v2(bookPath.c_str(), &db_, SQLITE_OPEN_READWRITE, DisguiseVfsName()) != SQLITE_OK)
        return;
    sqlite3_busy_timeout(db_, BookDatabase::BusyTimeout());
    // A plain BEGIN takes no lock yet; the first step of the SELECT does, so held_ depends on its
    // row.
    if (sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        return;
    sqlite3_stmt* read = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_master", -1, &read, nullptr) == SQLITE_OK)
        held_ = sqlite3_step(read) == SQLITE_ROW;
    sqlite3_finalize(read);
}

BookReadLock::~BookReadLock()
{
    // A failed open can still leave a handle, which must be closed too.
    if (db_ == nullptr)
        return;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db_);
}
