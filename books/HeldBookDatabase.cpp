#include "books/HeldBookDatabase.h"

#include "books/BookOperations.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookDatabaseOps.h"
#include "core/storage/BookSchema.h"

HeldBookDatabase::Outcome HeldBookDatabase::Open(const std::string& path)
{
    Close();
    // A file that cannot be marked and is held by no one (gone, unreadable)
    // is left to the open routine, which tells why it does not open.
    const bool marked = presence_.HoldShared(path);
    if (!marked && IsBookOpenElsewhere(path))
        return Refuse(path);
    if (OpenBookDatabase(path, BookSchema::BookPassword()) != 0) {
        presence_.Release();
        return Outcome::NotOpened;
    }
    // It came meanwhile: marked now, or left to whoever holds it alone.
    if (!marked && !presence_.HoldShared(path)) {
        CloseBookDatabase();
        return Refuse(path);
    }
    return Outcome::Opened;
}

HeldBookDatabase::Outcome HeldBookDatabase::Refuse(const std::string& path)
{
    ShowHeldElsewhere(path);
    return Outcome::HeldElsewhere;
}

void HeldBookDatabase::Close()
{
    if (!presence_.Holding())
        return;
    CloseBookDatabase();
    presence_.Release();
}
