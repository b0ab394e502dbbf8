#include "books/BookFileAlone.h"

#include "core/storage/BookDatabase.h"
#include "core/storage/BookJournal.h"

#include <unistd.h>

FileHold HoldBookFileAlone(const std::string& path, BookPresence& alone)
{
    if (!alone.HoldExclusive(path)) {
        if (IsBookOpenElsewhere(path))
            return FileHold::OpenElsewhere;
        if (::access(path.c_str(), W_OK) == 0)
            return FileHold::NotHeld;
        if (::access(path.c_str(), F_OK) != 0)
            return FileHold::Held; // gone meanwhile: the operation finds it so, and tells it
    }
    if (RollBackJournal(path))
        return FileHold::Held;
    alone.Release(); // no one is kept out while the caller tells why
    return FileHold::JournalKept;
}
