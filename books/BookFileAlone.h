#pragma once
// Taking a book file for an operation that renames, moves, copies over,
// replaces or removes it.
//
// A book another program (another computer on a shared folder) has open is
// never moved, replaced or removed under it: its writes would go on into a
// file no longer at the path, and be lost. So the operation holds the file
// alone (BookPresence) from its check until it is done: a program that
// opened it before is found, and one that comes later is kept out.
//
// A book left half-written by a program that died inside a write can be put
// back only by the engine, from the journal beside it (BookJournal.h), and
// the engine pairs that journal with whatever file next takes the book's
// name. So the holder lets the engine roll the journal back before the file
// goes anywhere. (A journal beside a name no file has is the file door's to
// clear, FileSafety.h.)
#include "core/BookPresence.h"

#include <string>
#include <system_error>

enum class FileHold {
    Held,          // the operation may go on: the file is this program's alone, with no journal to play back
    OpenElsewhere, // another program has it open or holds it alone
    NotHeld,       // it could not be held for another reason (gone, no lock)
    JournalKept,   // held, but it keeps a journal the engine could not play back
};

// Holds the file at `path` alone in `alone`, then lets the engine roll back
// its journal. A file this user may not write cannot be locked so (a write
// lock needs writing), nor opened as a book by the program (it refuses
// read-only books): when no other program has it open, that check stands for
// the hold, and the operation says whatever else keeps the file in place.
FileHold HoldBookFileAlone(const std::string& path, BookPresence& alone);
