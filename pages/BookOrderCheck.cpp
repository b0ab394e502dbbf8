#include "pages/BookOrderCheck.h"

#include "core/AppGlobals.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookSchema.h"
#include "core/storage/JetSql.h"
#include "core/storage/SqlStatement.h"
#include "pages/EntriesAddedAfterPage.h"
#include "pages/PageState.h"
#include "pages/RowWrite.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace {

const EntryRecord& Entry(int row) { return PageEntries[static_cast<std::size_t>(row)]; }

std::vector<std::int32_t> SortedIds(std::vector<std::int32_t> ids)
{
    if (std::is_sorted(ids.rbegin(), ids.rend())) // written from the last row up
        std::reverse(ids.begin(), ids.end());
    else if (!std::is_sorted(ids.begin(), ids.end()))
        std::sort(ids.begin(), ids.end());
    return ids;
}

bool Contains(const std::vector<std::int32_t>& sorted, std::int32_t id)
{
    return std::binary_search(sorted.begin(), sorted.end(), id);
}

// The rows the write touched and, around each entry made live again, its
// neighbours on the page: it goes back only between the entries it was shown
// between. The rows it added itself lie above all others and are left out.
RowIdRange JudgedRange(const NotedOrderChanges& changes)
{
    RowIdRange range{std::numeric_limits<std::int32_t>::max(), 0};
    const auto take = [&range](std::int32_t id) {
        if (id == 0)
            return;
        range.first = std::min(range.first, id);
        range.last = std::max(range.last, id);
    };
    for (const std::int32_t id : changes.written)
        take(id);
    const std::vector<std::int32_t> revived = SortedIds(changes.revived);
    for (int row = 1; !revived.empty() && row <= EntryCount(); ++row)
        if (Contains(revived, Entry(row).ID)) {
            take(row > 1 ? Entry(row - 1).ID : 0);
            take(row < EntryCount() ? Entry(row + 1).ID : 0);
        }
    if (changes.firstAdded != 0)
        range.last = std::min(range.last, changes.firstAdded - 1);
    return range;
}

SqlStatement PrepareOverRange(const std::string& what, const RowIdRange& range)
{
    SqlFragment sql{"SELECT " + what + " FROM " + BookSchema::EntryTableName(CurrentCategoryId), {}};
    sql.Append(PageRowsWhere());
    sql.Append(SqlFragment{" AND ID BETWEEN ? AND ? ORDER BY ID", {FieldValue(range.first), FieldValue(range.last)}});
    SqlStatement statement = TheBookDatabase().Prepare(TranslateJetSql(sql.text));
    statement.BindAll(sql.values);
    return statement;
}

std::int64_t CountLiveRows(const RowIdRange& range)
{
    SqlStatement count = PrepareOverRange("COUNT(*)", range);
    const std::int64_t live = count.Step() ? count.ColumnInteger(0) : 0;
    count.Reset();
    return live;
}

// The IDs of the live rows in the range that the page's filter selects, in order.
std::vector<std::int32_t> LiveRowIds(const RowIdRange& range)
{
    SqlStatement read = PrepareOverRange("ID", range);
    std::vector<std::int32_t> ids;
    while (read.Step())
        ids.push_back(static_cast<std::int32_t>(read.ColumnInteger(0)));
    read.Reset();
    return ids;
}

[[noreturn]] void Refuse(RowWriteRefused::Reason reason) { throw RowWriteRefused(0, reason); }

// Where a row the page does not show could lie in the range: the spans of
// IDs between the rows the write left live there (`kept`, sorted), ends of
// the range included. Empty when there are more than `most`.
std::optional<std::vector<RowIdRange>> GapsBetween(const std::vector<std::int32_t>& kept, const RowIdRange& range,
                                                   std::size_t most)
{
    std::vector<RowIdRange> gaps;
    std::int64_t next = range.first; // the lowest ID not yet passed
    for (const std::int32_t id : kept) {
        if (id > next) {
            if (gaps.size() == most)
                return std::nullopt;
            gaps.push_back({static_cast<std::int32_t>(next), id - 1});
        }
        next = std::max<std::int64_t>(next, std::int64_t(id) + 1);
    }
    if (next <= range.last) {
        if (gaps.size() == most)
            return std::nullopt;
        gaps.push_back({static_cast<std::int32_t>(next), range.last});
    }
    return gaps;
}

// Whether the book holds a live row in the range besides the rows the write
// left live, which are the page's rows there (`pageIds`, each written, none
// deleted by it): only the spans between those can hold one. A book of few
// such spans (rows deleted long ago, the ends of the range) is asked about
// those alone; otherwise the range is counted.
bool LiveRowBesides(const std::vector<std::int32_t>& written, const std::vector<std::int32_t>& deleted,
                    std::size_t pageIds, const RowIdRange& range)
{
    constexpr std::size_t MostGapsAsked = 32;
    std::vector<std::int32_t> kept;
    kept.reserve(written.size());
    for (const std::int32_t id : written)
        if (range.Holds(id) && (kept.empty() || kept.back() != id) && !(!deleted.empty() && Contains(deleted, id)))
            kept.push_back(id);
    if (kept.size() == pageIds)
        if (const auto gaps = GapsBetween(kept, range, MostGapsAsked))
            return std::any_of(gaps->begin(), gaps->end(), [](const RowIdRange& gap) { return CountLiveRows(gap) > 0; });
    return CountLiveRows(range) != static_cast<std::int64_t>(pageIds);
}

// The page rows next to each entry made live again (its neighbours on the
// page), other than such entries themselves.
std::vector<const EntryRecord*> NeighboursOfRevived(const std::vector<std::int32_t>& revived)
{
    std::vector<const EntryRecord*> neighbours;
    const auto take = [&](int row) {
        if (row >= 1 && row <= EntryCount() && Entry(row).ID != 0 && !Contains(revived, Entry(row).ID))
            neighbours.push_back(&Entry(row));
    };
    for (int row = 1; row <= EntryCount(); ++row)
        if (Contains(revived, Entry(row).ID)) {
            take(row - 1);
            take(row + 1);
        }
    return neighbours;
}

// Entries made live again and nothing else moved (an undo of a delete, a
// redo of new or pasted entries): each comes back into its own row, so it
// stands where it stood when its step was applied unless a move since then
// carried an entry from one side of its row to the other; then it is
// refused (an entry would land out of order). Rows added, deleted or
// brought back elsewhere move no entry past it.
//
// A neighbour the page shows beside it may have been moved elsewhere. The
// page then still shows the entry in its right place when no move since the
// page was read carried an entry past its row (every entry the page shows
// is still on its side of it) and the moves of that neighbour passed no
// other entry the page shows (the page's order stays as the book's). Where
// the record cannot tell that, the page is read again: it would show the
// entry beside a neighbour that stands elsewhere in the book now.
void RequireRevivedInPlace(const NotedOrderChanges& changes)
{
    const std::vector<std::int32_t> revived = SortedIds(changes.revived);
    std::optional<RowWriter> writer;
    std::optional<std::vector<std::int32_t>> pageIds;
    for (const EntryRecord* neighbour : NeighboursOfRevived(revived)) {
        if (!PageRowMovedElsewhere(neighbour->ID))
            continue;
        if (!writer)
            writer.emplace();
        if (writer->HoldsShown(*neighbour))
            continue;
        if (!pageIds)
            pageIds = SortedIds(PageRowIds());
        if (PageOrderMovedPast(revived) || !PageRowMovedAloneAmong(neighbour->ID, *pageIds))
            Refuse(RowWriteRefused::Reason::Reordered);
    }
    if (PageOrderMovedPast(revived, changes.revivedSince))
        Refuse(RowWriteRefused::Reason::AddedElsewhere);
}

} // namespace

void RequirePageOrderInBook(const NotedOrderChanges& changes)
{
    if (changes.OnlyRevives()) {
        RequireRevivedInPlace(changes);
        return;
    }
    // The page's own new rows would stand after entries of its own that it
    // does not show (the appends take those in first).
    if (changes.firstAdded != 0 && UnseenEntriesBeforeOwnRows(changes.firstAdded))
        Refuse(RowWriteRefused::Reason::AddedElsewhere);
    const RowIdRange range = JudgedRange(changes);
    if (range.first > range.last)
        return;
    // The rows the write wrote stand live and as the page shows them (each
    // write checked its row), but for those it deleted; the others in the
    // range are looked at here.
    const std::vector<std::int32_t> written = SortedIds(changes.written);
    const std::vector<std::int32_t> deleted = SortedIds(changes.deleted);
    std::vector<std::int32_t> pageIds;
    std::vector<const EntryRecord*> unwritten;
    for (int row = 1; row <= EntryCount(); ++row) {
        const std::int32_t id = Entry(row).ID;
        if (id == 0 || !range.Holds(id) || (!deleted.empty() && Contains(deleted, id)))
            continue;
        pageIds.push_back(id);
        if (!Contains(written, id))
            unwritten.push_back(&Entry(row));
    }
    // Every row the page shows there is live: a row more in the book is one
    // the page does not show.
    if (unwritten.empty() && PageWhere().empty()) {
        if (LiveRowBesides(written, deleted, pageIds.size(), range))
            Refuse(RowWriteRefused::Reason::AddedElsewhere);
        return;
    }
    const std::vector<std::int32_t> bookIds = LiveRowIds(range);
    pageIds = SortedIds(std::move(pageIds));
    if (std::any_of(bookIds.begin(), bookIds.end(), [&pageIds](std::int32_t id) { return !Contains(pageIds, id); }))
        Refuse(RowWriteRefused::Reason::AddedElsewhere);
    // A row the record says moved elsewhere, or one the filter no longer
    // selects, must still hold what the page shows.
    std::optional<RowWriter> writer;
    for (const EntryRecord* entry : unwritten) {
        if (!PageRowMovedElsewhere(entry->ID) && Contains(bookIds, entry->ID))
            continue;
        if (!writer)
            writer.emplace();
        if (!writer->HoldsShown(*entry))
            Refuse(RowWriteRefused::Reason::Reordered);
    }
    // The rows a page of part of the book does not show are not compared:
    // one of those carried across the range elsewhere since the page was
    // read now stands on the other side of the page's entries there, and
    // one carried past the row of an entry made live again (a move inside
    // the range may do that) on the other side of that entry.
    if (!PageWhere().empty() &&
        (PageOrderMovedAcross(range) || PageOrderMovedPast(SortedIds(changes.revived), changes.revivedSince)))
        Refuse(RowWriteRefused::Reason::AddedElsewhere);
}

namespace {

// The page's rows that stand in the range still hold what the page shows
// there, and they are all the rows there that the page's query selects (a
// page whose filter the book cannot answer selects none of them).
bool RangeShownAsInBook(const RowIdRange& range, const std::vector<std::pair<std::int32_t, int>>& rowsById,
                        std::optional<RowWriter>& writer)
{
    const auto byId = [](const std::pair<std::int32_t, int>& row, std::int32_t id) { return row.first < id; };
    auto row = std::lower_bound(rowsById.begin(), rowsById.end(), range.first, byId);
    std::int64_t shown = 0;
    for (; row != rowsById.end() && row->first <= range.last; ++row, ++shown) {
        if (!writer)
            writer.emplace();
        if (!writer->HoldsShown(Entry(row->second)))
            return false;
    }
    return !PageShape.selects || CountLiveRows(range) == shown;
}

} // namespace

bool PageShowsBookOrder()
{
    CatchUpWithBookOrder();
    const std::optional<std::vector<RowIdRange>> touched = RowsTouchedElsewhere();
    if (!touched)
        return false;
    const std::vector<std::int32_t> ids = PageRowIds();
    if (!PageShape.sorted && !RowIdsAscend(ids))
        return false;
    if (touched->empty())
        return true;
    std::vector<std::pair<std::int32_t, int>> rowsById; // the page's rows in the book, by row ID
    for (int row = 1; row <= EntryCount(); ++row)
        if (ids[static_cast<std::size_t>(row - 1)] != 0)
            rowsById.emplace_back(ids[static_cast<std::size_t>(row - 1)], row);
    std::sort(rowsById.begin(), rowsById.end());
    // A page of the last entries shows none of those before its first row.
    const std::int32_t least = PageShape.lastOnly && !rowsById.empty() ? rowsById.front().first : 0;
    // An unsorted page shows none after its last row either: entries added
    // there elsewhere stand after all it shows, as a reading again would
    // show them, and come in with the sync tick (its switch down).
    const std::int32_t greatest = PageShape.sorted ? std::numeric_limits<std::int32_t>::max()
                                  : rowsById.empty() ? 0
                                                     : rowsById.back().first;
    std::optional<RowWriter> writer;
    for (RowIdRange range : *touched) {
        range.first = std::max(range.first, least);
        range.last = std::min(range.last, greatest);
        if (range.first > range.last)
            continue;
        if (!RangeShownAsInBook(range, rowsById, writer))
            return false;
    }
    return true;
}
