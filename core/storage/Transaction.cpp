#include "core/storage/Transaction.h"

#include "core/storage/BookDatabase.h"
#include "core/storage/BookError.h"

Transaction::Transaction(BookDatabase& db) : db_(db), generation_(db.generation()), depth_(db.transactionDepth())
{
    db_.BeginLevel();
}

Transaction::Transaction() : Transaction(TheBookDatabase()) {}

Transaction::~Transaction() { Rollback(); }

void Transaction::Commit()
{
    if (!open_)
        return;
    if (db_.generation() != generation_) // the book was closed meanwhile: nothing is left to commit
        ThrowBookError(JetError::ObjectInvalid);
    db_.CommitLevel();
    open_ = false;
}

void Transaction::Rollback() noexcept
{
    if (!open_)
        return;
    open_ = false;
    // Only the level this transaction began is undone, and only while it is the innermost.
    if (db_.generation() == generation_ && db_.transactionDepth() == depth_ + 1)
        db_.RollbackLevel();
}
