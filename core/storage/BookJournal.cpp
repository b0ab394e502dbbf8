#include "core/storage/BookJournal.h"

#include "core/storage/BookDatabase.h"
#include "core/storage/BookReadLock.h"

#include <unistd.h>

bool HasJournal(const std::string& book) { return ::access(JournalPath(book).c_str(), F_OK) == 0; }

bool RollBackJournal(const std::string& book)
{
    if (!HasJournal(book))
        return true;
    // Taking the read lock plays a journal back before anything is read. A
    // book the engine then finds damaged has still been put back.
    const BookReadLock reading(book);
    return reading.held() || !HasJournal(book);
}
