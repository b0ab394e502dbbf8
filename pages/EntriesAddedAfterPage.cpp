#include "pages/EntriesAddedAfterPage.h"

#include "core/AppGlobals.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookSchema.h"
#include "core/storage/Recordset.h"
#include "core/storage/Transaction.h"
#include "pages/BookOrderCheck.h"
#include "pages/EntryRefresh.h"
#include "pages/PageOrder.h"
#include "pages/PageState.h"
#include "pages/UndoHistory.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <vector>

namespace {

// Beyond this many ranges the query asks for the span from the first to the
// last instead.
constexpr std::size_t MostRangesAsked = 64;

bool PageFollowsRowOrder() { return PageShape.selects && !PageShape.sorted; }

// The greatest row ID the page shows below `below`; 0 when none.
std::int32_t GreatestPageIdBelow(std::int32_t below)
{
    std::int32_t greatest = 0;
    for (const std::int32_t id : PageRowIds())
        if (id < below)
            greatest = std::max(greatest, id);
    return greatest;
}

// The rows after `after` and before `before` that other computers touched
// since the page was read (all of them where the record no longer tells).
std::vector<RowIdRange> TouchedElsewhereBetween(std::int32_t after, std::int32_t before)
{
    if (std::int64_t(after) + 1 > std::int64_t(before) - 1)
        return {};
    const RowIdRange between{after + 1, before - 1};
    const auto touched = RowsTouchedElsewhere();
    if (!touched)
        return {between};
    std::vector<RowIdRange> ranges;
    for (RowIdRange rows : *touched) {
        rows.first = std::max(rows.first, between.first);
        rows.last = std::min(rows.last, between.last);
        if (rows.first <= rows.last)
            ranges.push_back(rows);
    }
    if (ranges.size() > MostRangesAsked)
        ranges = {{ranges.front().first, ranges.back().last}};
    return ranges;
}

// `what` of the page's live entries in the ranges (not empty), in row order.
SqlFragment PageEntriesIn(const std::string& what, const std::vector<RowIdRange>& ranges)
{
    SqlFragment sql{"SELECT " + what + " FROM " + BookSchema::EntryTableName(CurrentCategoryId), {}};
    sql.Append(PageRowsWhere());
    SqlFragment within{" AND (", {}};
    for (const RowIdRange& rows : ranges) {
        within.Append(within.values.empty() ? "" : " OR ");
        within.Append(SqlFragment{"ID BETWEEN ? AND ?", {FieldValue(rows.first), FieldValue(rows.last)}});
    }
    within.Append(")");
    sql.Append(within);
    return sql;
}

} // namespace

int TakeInEntriesAddedAfterPage(int before)
{
    if (!PageFollowsRowOrder())
        return 0;
    CatchUpWithBookOrder();
    if (!PageBehindBookOrder())
        return 0;
    const std::int32_t greatest = GreatestPageIdBelow(std::numeric_limits<std::int32_t>::max());
    // A row the page shows that another computer touched holds what the page
    // does not know yet: an entry moved out of it may lie after the page now,
    // and taking it in would show it twice. The page stays behind the book
    // then, for the sync tick and the checks to follow it.
    if (!TouchedElsewhereBetween(0, greatest + 1).empty())
        return 0;
    const std::vector<RowIdRange> ranges = TouchedElsewhereBetween(greatest, std::numeric_limits<std::int32_t>::max());
    int taken = 0;
    if (!ranges.empty()) {
        SqlFragment sql = PageEntriesIn("*", ranges);
        sql.Append(" ORDER BY ID");
        for (Recordset records = TheBookDatabase().OpenRecordset(sql.text, sql.values); !records.Eof();
             records.MoveNext()) {
            const int row = before + taken;
            EntryRecord entry;
            entry.ID = static_cast<std::int32_t>(records.Field("ID").ToInteger());
            // Until its record is applied the entry carries the balance before
            // it, so the rows after it take on only its own amount.
            if (row > 1)
                entry.Balance = PageEntries[static_cast<std::size_t>(row) - 1].Balance;
            PageEntries.insert(PageEntries.begin() + row, std::move(entry));
            ApplyBookRecord(row, records);
            ++taken;
        }
    }
    SettleRaisesAfter(greatest, UndoHistoryRowIds());
    return taken;
}

int BeginOwnAppend()
{
    TakeInEntriesAddedAfterPage(EntryCount() + 1);
    return EntryCount() + 1;
}

bool UnseenEntriesBeforeOwnRows(std::int32_t firstAdded)
{
    if (!PageFollowsRowOrder() || !PageBehindBookOrder())
        return false;
    const std::vector<RowIdRange> ranges = TouchedElsewhereBetween(GreatestPageIdBelow(firstAdded), firstAdded);
    if (ranges.empty())
        return false;
    const SqlFragment sql = PageEntriesIn("COUNT(*) AS n", ranges);
    Recordset count = TheBookDatabase().OpenRecordset(sql.text, sql.values);
    return !count.Eof() && count.Field("n").ToInteger() > 0;
}

bool PageTakesInEntriesAddedAfterIt()
{
    const std::size_t rowsBefore = PageEntries.size();
    const PageOrderState orderBefore = PageOrderMark;
    try {
        Transaction transaction;
        if (!PageShowsBookOrder())
            return false;
        TakeInEntriesAddedAfterPage(EntryCount() + 1);
        // Taken in, no raise that touched the page's rows is left; otherwise
        // nothing came in, and only a page with nothing after it shows the book.
        const bool shown = !PageFollowsRowOrder() || !PageBehindBookOrder() ||
                           !UnseenEntriesBeforeOwnRows(std::numeric_limits<std::int32_t>::max());
        transaction.Commit();
        return shown;
    } catch (const std::exception&) {
        PageEntries.resize(rowsBefore);
        PageOrderMark = orderBefore;
        return false;
    }
}
