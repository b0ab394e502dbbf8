#pragma once
// Which entry each row of the page stands for. Inserts and moves keep every
// row ID in its place and move the entries' contents through the rows, so a
// page read before such a change pairs some of its row IDs with the wrong
// entries. The book therefore keeps, per entry table, a count of those
// content moves (a setting of table 配置), raised in the same transaction as
// the move's row writes, and beside it a record of the recent raises: for
// each, the row IDs its contents passed through. Rows added, deleted or
// made live again raise it too, recording those rows (OrderChanges.h): every
// transaction of a category's entries raises it at most once, just before it
// commits.
//
// A page remembers the count it was read at. Once the book's count is ahead,
// the page learns from the record which rows the other computers' raises
// touched: a write to one of those rows is refused (the row may stand for
// another entry now), every other row writes on, its statement holding the
// book's count at the one the page has checked, so a raise that lands
// meanwhile makes it look again. When the record no longer reaches back to
// the page's count, every row counts as moved. Raises the page made itself
// do not count against it.
#include "core/storage/SqlStatement.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Row IDs first..last, both included.
struct RowIdRange {
    std::int32_t first = 0;
    std::int32_t last = 0;
    bool Holds(std::int32_t id) const { return first <= id && id <= last; }
    bool Meets(const RowIdRange& other) const { return first <= other.last && other.first <= last; }
    bool operator==(const RowIdRange&) const = default;
};

// The IDs as ranges (consecutive IDs joined); many scattered IDs become one
// range from the least to the greatest, so that a raise stays small.
std::vector<RowIdRange> RowIdRangesOf(std::vector<std::int32_t> ids);

// A raise of another computer: the rows it touched and the spans within
// which it carried entries.
struct MovedRaise {
    std::int64_t count = 0;
    std::vector<RowIdRange> touched;
    std::vector<RowIdRange> carried;
    bool operator==(const MovedRaise&) const = default;
};

// What the page knows of the book's count of content moves.
struct PageOrderState {
    std::int64_t readAt = 0;          // the count the page's rows follow
    std::int64_t checkedTo = 0;       // the book's count as last looked at
    std::vector<std::int64_t> own;    // raises after readAt made by this page
    // Each raise of another computer since readAt.
    std::vector<MovedRaise> moved;
    bool unknown = false;             // some of those raises are no longer recorded
    std::int64_t unknownThrough = 0;  // the greatest count among those
    // Raises of other computers an own append settled (SettleRaisesAfter)
    // that carried entries past a row the page's history may bring back:
    // the checks of entries made live again still count them.
    std::vector<MovedRaise> settledPastRevivable;
    static PageOrderState At(std::int64_t count) { return {count, count, {}, {}, false, 0, {}}; }
};

// The page on screen (saved and restored with it: a change rolled back takes
// back the raises it made).
extern PageOrderState PageOrderMark;

// The setting that holds the count of the current category's entry table.
std::string PageOrderKey();

// The book's count for the current category (0 while none was ever raised).
std::int64_t ReadPageOrderMark();

// The book's count as an SQL value, for a statement that reads it with other
// things; its one "?" takes PageOrderKey().
std::string PageOrderValueSql();

// A condition, to be joined with AND to a statement's WHERE, that holds while
// the book's count is the one the page checked; its two "?" take
// PageOrderValues().
std::string PageOrderConditionSql();
SqlParams PageOrderValues();

// The page takes in the raises up to the book's count `bookCount`.
void CatchUpWithBookOrder(std::int64_t bookCount);
// Reads the book's count and takes in the raises up to it; false when the
// book's count is the one the page had checked.
bool CatchUpWithBookOrder();

// Whether another computer moved contents through this row since the page
// was read.
bool PageRowMovedElsewhere(std::int32_t id);
// Whether a raise of the book's count above `after`, up to the count the
// page's rows follow, touched row `id` (moved contents through it, added,
// deleted or brought back its row): read from the book's record of raises.
// The raises `held` (the page's own, which its rows held already) do not
// count. True too when the record no longer reaches back that far. While no
// such raise touched it, the row ID still holds the entry it held then.
bool RowTouchedSince(std::int32_t id, std::int64_t after, const std::vector<std::int64_t>& held = {});
// Whether a raise of another computer since the page was read may have
// carried an entry across the range: into it, out of it, or from one side of
// it to the other (it touched rows inside the range and outside it, or on
// both sides of it). True too when some of those raises are no longer
// recorded.
bool PageOrderMovedAcross(const RowIdRange& range);
// Whether such a raise with a count above `since` (every one since the
// page was read: nullopt) may have carried an entry from one side of one of
// these rows (row IDs, sorted) to the other: one of its spans holds the row.
// Raises an own append settled count too. True too when some of those
// raises are no longer recorded.
bool PageOrderMovedPast(const std::vector<std::int32_t>& sortedIds, std::optional<std::int64_t> since = std::nullopt);
// Whether no raise since the page was read that touched this row carried
// entries through any other of the page's rows (sorted): a move of the row's
// entry kept it in its place among the page's entries.
bool PageRowMovedAloneAmong(std::int32_t id, const std::vector<std::int32_t>& sortedPageIds);
// The rows that raises of other computers since the page was read touched
// (moved contents through, added, deleted or brought back), as ranges in
// row ID order, joined where they meet; nullopt when some of those raises
// are no longer recorded.
std::optional<std::vector<RowIdRange>> RowsTouchedElsewhere();
// The page has just read, as the book holds them now, all its entries after
// its greatest row ID: the raises of other computers that touched only rows
// after that one count against it no more. Those that carried entries past
// one of the rows `revivable` (row IDs, sorted: the rows the page's history
// may bring back, which the page does not show) are kept for the checks of
// entries made live again: such an entry would come back on the other side
// of the entry carried past its row.
void SettleRaisesAfter(std::int32_t greatestPageId, const std::vector<std::int32_t>& revivable);
// Whether any row of the page may stand for another entry now.
bool PageBehindBookOrder();
// The same, knowing the page's greatest row ID: rows added elsewhere after
// the page's rows stand for no entry of the page.
bool PageBehindBookOrder(std::int32_t greatestPageId);

// The raise of a transaction of this computer, just before it commits:
// the count goes up by one, recording `touched` and where it carried
// entries (`carried`; nullopt records none, as an older program does), as
// the page's own.
void RecordOwnRaise(const std::vector<RowIdRange>& touched,
                    const std::optional<std::vector<RowIdRange>>& carried = std::nullopt);
// Whether the row IDs other than 0 (entries not yet in the book) ascend.
bool RowIdsAscend(const std::vector<std::int32_t>& ids);
// The spans a transaction carried entries within: the rows it wrote another
// entry's contents into or added (`moved`), grouped where no other row of
// the page lies between them (the page's rows `pageIds`, in page order; in
// row ID order, else every moved row makes one group). Contents pass only
// between neighbouring rows of the page. Empty when nothing moved.
std::vector<RowIdRange> CarriedSpans(std::vector<std::int32_t> moved, const std::vector<std::int32_t>& pageIds);
// A raise for rows added to or taken out of a category's table on no page's
// behalf (a customer copy, a customer deleted with its entries): every page
// takes them as changed elsewhere.
void RecordRowsChangedIn(int categoryId, const std::vector<RowIdRange>& rows);
