/*
 * Defines the page's shared variables and the helpers that read them; the arrays start with
 * element 0 alone, so EntryCount() is 0 and the row loops here do nothing until entries are added.
 */
#include "pages/PageState.h"

#include "core/AppGlobals.h"

#include <utility>

std::vector<EntryRecord> PageEntries(1);
std::vector<ColumnRecord> ColumnAttributes(1);
std::vector<std::string> ColumnKeywordLists(1);

std::vector<EntryRecord> UndoStore(1);
std::vector<std::string> UndoOperationList(1);
std::int32_t UndoCount = 0;
std::int32_t RedoCount = 0;
std::vector<StepAppliedMark> UndoStepMarks;
std::uint32_t OutsideChangeCount = 0;
std::uint32_t PageLoadCount = 0;

SqlFragment PageSql;
PageQueryShape PageShape;
std::int32_t SyncTickCount = 0;

std::array<PageCacheSlot, 100> PageCache;

namespace {
SqlFragment& PageWhereSlot()
{
    // Built on the first call, so it is ready even for a caller running during static
    // initialisation.
    static SqlFragment where;
    return where;
}
} // namespace

SqlFragment PageWhere() { return PageWhereSlot(); }

void SetPageWhere(SqlFragment where) { PageWhereSlot() = std::move(where); }

SqlFragment PageRowsWhere()
{
    // A stored condition is returned unchanged, so it must carry 状态<200 itself; the fallback
    // serves only an empty one.
    SqlFragment where = PageWhere();
    return where.empty() ? SqlFragment{" WHERE 状态<200", {}} : where;
}

std::vector<std::int32_t> PageRowIds()
{
    // Page row 1 lands at index 0, so an index here is one less than its page row.
    std::vector<std::int32_t> ids;
    ids.reserve(PageEntries.size());
    for (int row = 1; row <= EntryCount(); ++row)
        ids.push_back(PageEntries[static_cast<std::size_t>(row)].ID);
    return ids;
}

int PageRowOfId(int id)
{
    // Entries not yet in the book all have ID 0, so a search for it would return the first of them
    // as if it were a match.
    if (id == 0)
        return 0;
    for (int row = 1; row <= EntryCount(); ++row)
        if (PageEntries[static_cast<std::size_t>(row)].ID == id)
            return row;
    return 0;
}
