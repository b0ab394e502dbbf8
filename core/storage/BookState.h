#pragma once
// A book knows which state it is in. Beside its identity (BookIdentity.h),
// its settings table 配置 holds a state mark, row 帐本状态 (below), and the
// last mark of each session before: row 帐本旧状态 holds the newest of them (up to MarksPerRow, newest first,
// separated by spaces); once it is full, its marks move as they are to a row
// of their own, 帐本旧状态1, 帐本旧状态2 … (numbered as they fill), and it
// begins again. So a book keeps the marks of all its states however long it
// is used (a book changed every day for thirty years: some 11,000 marks,
// 230 KB), and giving a mark rewrites at most two rows of MarksPerRow marks.
//
// A mark is given by every change to what the user keeps in the book, in
// the transaction that makes it (BookDatabase): each connection that changes
// the book draws a session of its own (16 hexadecimal digits of a random
// number) with its first change, and each transaction of it that changes the
// book counts one change more; the mark is the two, "<session>.<count>". So a
// copy taken between any two writes of a session holds a mark the fuller file
// later does not, and the earlier states of a session need no marks of their
// own: a mark of the session with a count no larger is one of them. Giving a
// later mark of the same session rewrites only that row; the first of a
// session makes the mark the book had join the past ones. The program's own
// bookkeeping (login counts, the log, the last user, the places of the page)
// is written without one (BookDatabase::BookkeepingWrites): a book, or a copy
// of it, opened only to look at stays in the state it was in. A mark without
// a count (an earlier program's, or the first of a book's states) counts 0.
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
#include <cstdint>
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

    // Whether `stateMark` is the mark of its present or one of its earlier
    // states: one of its marks, or of the same session with a count no larger.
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

// A session of marks never drawn before (a random 64-bit number).
std::string NewStateSession();

// Gives the open book the mark of change `count` of `session`, inside the
// transaction open on the connection: when the mark it has is of `session`
// (`sessionMarked`: one was given before on this connection), that mark is
// replaced, else it joins the past marks (any earlier mark of `session`
// there gives way to it). The new mark; empty, with nothing written, when
// the book has no settings table yet (one being built: its states start
// with its identity). Throws BookError. The connection calls it with each
// transaction that changes the book (BookDatabase::RenewStateMark); nothing
// else should.
std::string StoreStateMark(BookDatabase& db, const std::string& session, std::uint64_t count, bool sessionMarked);

// The first mark of a new session (StoreStateMark), as a connection's first
// change gives it.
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
