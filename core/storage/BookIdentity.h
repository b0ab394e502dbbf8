#pragma once
// A book knows itself: every book carries an identity of its own, made once
// and stored inside it, row 帐本标识 of its settings table 配置 (32 hexadecimal
// digits of a random identifier). The identity travels with the file: a
// backup generation, the opening copy, a mirror copy and the compacted book
// of an optimisation are the same book and keep it; a new book, a converted
// book and a copy the user makes with 复制 are new books and get one of their
// own. A book of an older program gets one the first time it is opened for
// use. So a file under a backup name tells by itself whose copy it is,
// whatever the settings file of one computer claims; which state of the book
// it holds, and whether it was changed since, its state mark tells
// (BookState.h).
//
// Older programs ignore the row, so books carrying it open there as before.
#include <string>

class BookDatabase;

// A fresh identity, never before given (a random 128-bit identifier).
std::string NewBookIdentity();

// The identity of the open book; empty when it has none.
std::string BookIdentityOf(BookDatabase& db);

// Stores `identity` as the identity of the open book, replacing any it had;
// the book's states start afresh (BookState.h). Throws BookError, so a
// caller's transaction rolls back.
void GiveBookIdentity(BookDatabase& db, const std::string& identity);

// The identity of the book file at `path`, read without writing anything;
// empty when the file is not a book, cannot be read, or has no identity.
std::string ReadBookFileIdentity(const std::string& path);

// The identity of the book file at `path`, given it now when it has none
// (two computers doing so at once agree on the first one stored), and its
// first state mark when it has none; empty when the book cannot be opened or
// written.
std::string EnsureBookFileIdentity(const std::string& path);

// Gives the book file at `path` a fresh identity; false when it cannot be
// opened or written.
bool GiveBookFileNewIdentity(const std::string& path);
