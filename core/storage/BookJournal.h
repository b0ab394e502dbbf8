#pragma once
// A book's rollback journal (JournalPath, BookDatabase.h): when a program
// dies inside a write, the book is left half-written and the journal beside
// it holds the changed pages as they were before. Only the engine puts them
// back, the next time it reads the book; until then the journal is the
// book's only way back, and the engine pairs it with whatever file has the
// book's name.
#include <string>

bool HasJournal(const std::string& book);

// Lets the engine put back a write cut off in the book at `book`, by taking
// a read lock on it through a connection of its own (waiting for other
// computers' writes up to the busy timeout). True when the book has no
// journal the engine would still play back: none is left, or the engine read
// the book past the one that is (an empty one, or one a live write of
// another connection keeps). False when the journal stays for the engine to
// play back: it could not write the book (a read-only file or folder) or not
// take the lock in time.
bool RollBackJournal(const std::string& book);
