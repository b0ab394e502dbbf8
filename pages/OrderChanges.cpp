#include "pages/OrderChanges.h"

#include "core/AppGlobals.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/Transaction.h"
#include "pages/BookOrderCheck.h"

#include <optional>

namespace {

struct PendingChanges {
    NotedOrderChanges changes;
    int categoryId = 0;
    std::uint64_t generation = 0;
    // The page's idea of the book before its raise, taken back when the
    // commit fails after all.
    std::optional<PageOrderState> beforeRaise;
};

PendingChanges pending;

// Judged and raised just before the commit, so that every row of the
// transaction is in, and once only.
void JudgeAndRaise()
{
    if (pending.changes.empty())
        return;
    if (pending.generation != TheBookDatabase().generation()) {
        pending = {};
        return;
    }
    const std::vector<RowIdRange> touched = RowIdRangesOf(pending.changes.written);
    if (pending.categoryId != CurrentCategoryId) {
        // The page left the category meanwhile: no page to judge by.
        RecordRowsAddedTo(pending.categoryId, touched);
        return;
    }
    CatchUpWithBookOrder();
    RequirePageOrderInBook(pending.changes);
    pending.beforeRaise = PageOrderMark;
    RecordOwnRaise(touched);
}

class OrderChangeListener : public TransactionListener {
public:
    void BeforeCommit() override { JudgeAndRaise(); }
    void Ended(bool committed) noexcept override
    {
        if (!committed && pending.beforeRaise)
            PageOrderMark = std::move(*pending.beforeRaise);
        pending = {};
    }
};

OrderChangeListener listener;

NotedOrderChanges& Noting()
{
    BookDatabase& db = TheBookDatabase();
    db.SetTransactionListener(&listener);
    if (pending.changes.empty()) {
        pending.categoryId = CurrentCategoryId;
        pending.generation = db.generation();
    }
    return pending.changes;
}

} // namespace

void NoteOrderChange(OrderChange kind, std::int32_t id)
{
    NotedOrderChanges& changes = Noting();
    changes.written.push_back(id);
    if (kind == OrderChange::Revived)
        changes.revived.push_back(id);
    if (kind == OrderChange::Deleted)
        changes.deleted.push_back(id);
    if (kind == OrderChange::Added && (changes.firstAdded == 0 || id < changes.firstAdded))
        changes.firstAdded = id;
}
