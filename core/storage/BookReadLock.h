#pragma once
// A read transaction on a book through a connection of its own: while it is
// held, no other connection (here or on another computer) can write the file,
// so a plain file copy taken meanwhile is never torn. Taking it waits for
// other computers' writes up to the book busy timeout.
#include <string>

struct sqlite3;

class BookReadLock {
public:
    explicit BookReadLock(const std::string& bookPath);
    ~BookReadLock();
    BookReadLock(const BookReadLock&) = delete;
    BookReadLock& operator=(const BookReadLock&) = delete;

    // False when the book could not be opened or read (the lock is not held).
    bool held() const { return held_; }

private:
    sqlite3* db_ = nullptr;
    bool held_ = false;
};
