#pragma once
// A window that opens a book by itself (the password reset, the deletion's
// password question) opens it as the main window does: marked as open by this
// program (BookPresence) before its database opens and until the database has
// closed, so that no other computer optimises, copies over, renames or
// deletes it meanwhile, and a change written here is in the book the next
// opening reads. A book another computer holds alone (optimising or deleting
// it) is refused with a message and not opened.
#include "core/BookPresence.h"

#include <string>

class HeldBookDatabase {
public:
    HeldBookDatabase() = default;
    ~HeldBookDatabase() { Close(); }
    HeldBookDatabase(const HeldBookDatabase&) = delete;
    HeldBookDatabase& operator=(const HeldBookDatabase&) = delete;

    enum class Outcome {
        Opened,
        HeldElsewhere, // another computer holds the book alone (told here)
        NotOpened,     // the open routine refused it (and has told why)
    };
    // Marks the book open and opens it as the program's book database.
    Outcome Open(const std::string& path);
    // Closes the book database, then the mark (closing the mark first would
    // drop the engine's own locks on the file).
    void Close();

private:
    static Outcome Refuse(const std::string& path);

    BookPresence presence_;
};
