#include "pages/OrderChanges.h"

#include "core/AppGlobals.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/Transaction.h"
#include "pages/BookOrderCheck.h"
#include "pages/PageState.h"
#include "pages/UndoHistory.h"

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
std::optional<std::int64_t> revivalsJudgedSince;

// Where the transaction carried entries: among the rows it wrote other
// contents into and, with those, the rows it added (an insert's last
// contents go into its new row).
std::vector<RowIdRange> Carried(const NotedOrderChanges& changes)
{
    if (changes.moved.empty())
        return {};
    std::vector<std::int32_t> rows = changes.moved;
    rows.insert(rows.end(), changes.added.begin(), changes.added.end());
    return CarriedSpans(std::move(rows), PageRowIds());
}

// The book's judgement of the noted changes against the page.
void Judge()
{
    CatchUpWithBookOrder();
    pending.changes.revivedSince = revivalsJudgedSince;
    RequirePageOrderInBook(pending.changes);
}

// Whether the noted changes belong to the book open now and to the page's
// category.
bool NotedOnThePage()
{
    return !pending.changes.empty() && pending.generation == TheBookDatabase().generation() &&
           pending.categoryId == CurrentCategoryId;
}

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
        RecordRowsChangedIn(pending.categoryId, touched);
        return;
    }
    Judge();
    pending.beforeRaise = PageOrderMark;
    RecordOwnRaise(touched, Carried(pending.changes));
}

class OrderChangeListener : public TransactionListener {
public:
    void BeforeCommit() override { JudgeAndRaise(); }
    void Ended(bool committed) noexcept override
    {
        if (!committed && pending.beforeRaise)
            PageOrderMark = std::move(*pending.beforeRaise);
        pending = {};
        SettleUndoStepOrderMarks(committed);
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

void JudgeNotedOrderChanges()
{
    if (NotedOnThePage())
        Judge();
}

void NoteOrderChange(OrderChange kind, std::int32_t id)
{
    NotedOrderChanges& changes = Noting();
    changes.written.push_back(id);
    if (kind == OrderChange::Revived)
        changes.revived.push_back(id);
    if (kind == OrderChange::Deleted)
        changes.deleted.push_back(id);
    if (kind == OrderChange::Moved)
        changes.moved.push_back(id);
    if (kind == OrderChange::Added) {
        changes.added.push_back(id);
        if (changes.firstAdded == 0 || id < changes.firstAdded)
            changes.firstAdded = id;
    }
}

RevivalsJudgedSince::RevivalsJudgedSince(std::optional<std::int64_t> count) : before_(revivalsJudgedSince)
{
    revivalsJudgedSince = count;
}

RevivalsJudgedSince::~RevivalsJudgedSince() { revivalsJudgedSince = before_; }
