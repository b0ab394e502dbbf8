/*
 * Asks SQLite for the file object of the "main" database and calls its methods directly. The two
 * readers differ in one step: one uses the object's own xRead, which translates the header, the
 * other goes beneath the shim with ReadDiskBytes.
 */
#include "core/storage/EngineFile.h"

#include "core/storage/BookError.h"
#include "core/storage/DisguiseVfs.h"

#include <sqlite3.h>

namespace {

sqlite3_file* MainFile(sqlite3* db)
{
    sqlite3_file* file = nullptr;
    // A database without a file, such as one in memory, can have a file object with no methods.
    if (db == nullptr || sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK
        || file == nullptr || file->pMethods == nullptr)
        ThrowBookError(JetError::ObjectInvalid);
    return file;
}

void Check(int rc)
{
    // A short read has filled the rest with zeros, as the engine expects.
    if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ)
        ThrowSqliteError(rc, "读帐本文件失败");
}

} // namespace

std::int64_t EngineFileSize(sqlite3* db)
{
    sqlite3_file* file = MainFile(db);
    sqlite3_int64 size = 0;
    Check(file->pMethods->xFileSize(file, &size));
    return size;
}

void ReadThroughEngine(sqlite3* db, void* buffer, int amount, std::int64_t offset)
{
    sqlite3_file* file = MainFile(db);
    Check(file->pMethods->xRead(file, buffer, amount, offset));
}

void ReadDiskThroughEngine(sqlite3* db, void* buffer, int amount, std::int64_t offset)
{
    Check(ReadDiskBytes(MainFile(db), buffer, amount, offset));
}
