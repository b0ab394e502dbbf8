#pragma once
// Whether a database just opened is a whole book of this program, found by
// reading only (nothing of the file is written, so a refused file stays byte
// for byte as it was): every page passes the engine's quick check, no page
// the file's header counts is missing, and the book's fixed tables are there.
// A damaged page in the middle of a book otherwise reads as an empty table,
// and the first write would build on it.
//
// The page check reads the whole file (about 35 ms for a book of 100,000
// entries, 9 MB). A file found whole is not read again while it stays unchanged on
// disk (the same file, size and modification time), so the several opens of
// one login cost one check; any write, here or by another computer, changes
// the modification time and brings the check back.
#include <string>

class BookDatabase;
class BookError;

enum class BookFault {
    None,
    Damaged,  // a page fails the check, or the file ends before its last page
    NotABook, // not a database of this program, or one without the book's tables
};

// Inspects the open database `db`. Throws BookError for failures that are not
// the file's fault (a lock held too long by another computer, a read error).
BookFault InspectBook(BookDatabase& db);

// The fault an error of opening the file means: the engine found it damaged,
// or found no database of this program in it. None for every other error.
BookFault FaultOfOpenError(const BookError& error);
