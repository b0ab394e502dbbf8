#pragma once
// A change of the book that happens whole or not at all. The outermost
// transaction takes the write lock at once (BEGIN IMMEDIATE, so two computers
// never deadlock upgrading a read); a transaction inside another is a
// savepoint. Without Commit the destructor rolls the change back.
#include <cstdint>

class BookDatabase;

class Transaction {
public:
    explicit Transaction(BookDatabase& db); // throws BookError (locked, no open book)
    Transaction(); // on TheBookDatabase()
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void Commit(); // throws BookError; the transaction stays open (and rolls back) on failure
    void Rollback() noexcept;

private:
    BookDatabase& db_;
    std::uint64_t generation_;
    int depth_;
    bool open_ = true;
};
