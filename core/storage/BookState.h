#pragma once
// A book knows which state it is in. Beside its identity (BookIdentity.h),
// its settings table 配置 holds a state mark, row 帐本状态 (16 hexadecimal
// digits of a random number), and the marks of every state it had before:
// row 帐本旧状态 holds the newest of them (up to MarksPerRow, newest first,
// separated by spaces); once it is full, its marks move as they are to a row
// of their own, 帐本旧状态1, 帐本旧状态2 … (numbered as they fill), and it
// begins again. So a book keeps the marks of all its states however long it
// is used (a book changed every day for thirty years: some 11,000 marks, 190
// KB), and giving a mark rewrites at most two rows of MarksPerRow marks.
//
// A mark is given by a change to what the user keeps in the book: each
// connection that changes the book gives it a fresh mark before its first
// change (BookDatabase), so every session that changes the book leaves it in
// a state of its own; the mark it had joins the past ones. The program's own
// bookkeeping (login counts, the log, the last user, the places of the page)
// is written without one (BookDatabase::BookkeepingWrites): a book, or a copy
// of it, opened only to look at stays in the state it was in.
//
// A copy of the file carries the mark of the state it holds. Opened and
// changed as a book of its own (on any computer, closed or killed), the copy
// gets a mark of its own, which the book never had; so does a book copied with
// a file manager once either of the two is changed. So a file tells by itself
// whether it still holds a state of this very book that nobody has changed
// since: only such a file is ever replaced by a backup or mirror copy.
//
// A new book, a converted book and a copy made with 复制 get an identity of
// their own with a fresh mark and no past. An optimised book (优化) keeps its
// identity and its past, and gets a fresh mark (its deleted entries are gone).
// A book of an older program gets its identity and its first mark the first
// time this program opens it for use; the copies the older program made carry
// neither and cannot tell their state. Older programs ignore these rows; one
// that knew only the first row of past marks keeps it to its newest 200.
#include <string>
#include <vector>

class BookDatabase;

// How many marks of earlier states one row of the settings table holds.
inline constexpr int MarksPerRow = 200;

// What tells a book's states apart.
struct BookStates {
    std::string identity;          // empty: none (not a book, an older program's, unreadable)
    std::string mark;              // the state it is in; empty: never marked
    std::vector<std::string> past; // the marks of its earlier states, newest first

    // Whether `stateMark` is the mark of its present or one of its earlier states.
    bool Had(const std::string& stateMark) const;
};

// The identity and marks of the open book.
BookStates BookStatesOf(BookDatabase& db);
// The identity and the present mark of the open book, without its past.
BookStates BookMarkOf(BookDatabase& db);

// The identity and marks of the book file at `path`, read without writing
// anything; all empty when the file is not a book or cannot be read.
BookStates ReadBookFileStates(const std::string& path);

// The identity and the present mark of the book file at `path`, without its
// past (what a copy is judged by), read as ReadBookFileStates reads.
BookStates ReadBookFileMark(const std::string& path);

// Gives the open book a fresh mark, the one it had joining its past marks,
// inside the transaction open on the connection. The new mark; empty, with
// nothing written, when the book has no settings table yet (one being built:
// its states start with its identity). Throws BookError. The connection calls
// it with its first change (BookDatabase::RenewStateMark); nothing else should.
std::string StoreNewStateMark(BookDatabase& db);

// A book of its own from now on (a new identity was just given): a fresh
// mark and no past. Throws BookError.
void StartBookStates(BookDatabase& db);

// The book file at `path`, given its identity and its first mark now when it
// lacks them (EnsureBookFileIdentity); an empty identity when it cannot be
// opened or written.
BookStates EnsureBookFileStates(const std::string& path);

// What the file at `path` holds for the book `book`.
enum class CopyState {
    Other,     // no copy of it: another identity, none, not a book, unreadable
    Unchanged, // a state the book had (its present one or an earlier one), unchanged since
    Changed,   // it carries the book's identity, but holds a state the book never had:
               // changed since as a book of its own (or one whose state cannot be told)
};
CopyState StateOfCopy(const std::string& path, const BookStates& book);
