#pragma once
// The page engine's share of the program-wide state: the page on screen (its
// entries and the columns of its category), its undo history and the page
// cache. Like the rest of the shared state these are plain variables used from
// the one user-interface thread. Element 0 of every array exists and stays
// empty, so an upper bound of 0 means "none".
#include "pages/PageModel.h"
#include "pages/PageOrder.h"
#include "pages/SqlFragment.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

extern std::vector<EntryRecord> PageEntries;        // 1..n: the entries in page order
extern std::vector<ColumnRecord> ColumnAttributes;  // 1..N: the columns in 栏目位置 order
extern std::vector<std::string> ColumnKeywordLists; // 0..N, emptied whenever the columns are read

extern std::vector<EntryRecord> UndoStore;          // slots 1..: entry copies of the undo steps
extern std::vector<std::string> UndoOperationList;  // 1..: the step texts
extern std::int32_t UndoCount;                      // steps that can be undone
extern std::int32_t RedoCount;                      // undone steps that can be redone
// When a step was last done, undone or redone: OutsideChangeCount then, and
// the book's count of content moves as the page had checked it once that
// change had committed (PendingOrder while its transaction is still open,
// UnknownOrder when not known).
struct StepAppliedMark {
    static constexpr std::int64_t UnknownOrder = -1;
    static constexpr std::int64_t PendingOrder = -2;
    std::uint32_t outsideChanges = 0;
    std::int64_t order = UnknownOrder;
};
// 1..: per step; a missing mark counts as 0 and an unknown order.
extern std::vector<StepAppliedMark> UndoStepMarks;
// Counts the entries of the page that took in another computer's change (see
// EntryRecord::RefreshedAt); it only grows.
extern std::uint32_t OutsideChangeCount;

// The full query of the page on screen (the sync timer re-counts it), Jet SQL
// for the book layer with the values of its "?" marks.
extern SqlFragment PageSql;
// The WHERE part of that query (" WHERE 状态<200 AND (...)"; empty when the
// page has no condition) together with the values of its "?" marks, which the
// cell editor and the entry editor extend with " and " and a condition of
// their own. The condition is kept only with its values, so no extension can
// run its marks unbound.
SqlFragment PageWhere();
// Set by the entry loader.
void SetPageWhere(SqlFragment where);
// The page's WHERE part: its condition's, or every live entry's.
SqlFragment PageRowsWhere();
// How the page's query picks and orders the entries beyond its WHERE part:
// which of the book's entries belong to the page, and in what order. Set by
// the entry loader with PageSql.
struct PageQueryShape {
    bool selects = false;  // the page shows entries of the book (a filter the book cannot answer shows none)
    bool lastOnly = false; // of those, only the last ones ("添加帐目"): none before its first row
    bool sorted = false;   // ordered by a column before the row ID
};
extern PageQueryShape PageShape;
// Counts the loads of the page on screen: what was taken of the page before
// a load no longer belongs to it.
extern std::uint32_t PageLoadCount;
// The number of sync ticks since the last load.
extern std::int32_t SyncTickCount;

struct PageCacheSlot {
    std::int32_t page = -1; // -1 = free
    std::vector<EntryRecord> entries{1};
    std::vector<EntryRecord> undoStore{1};
    std::vector<std::string> undoTexts{1};
    std::int32_t undoCount = 0;
    std::int32_t redoCount = 0;
    std::vector<StepAppliedMark> undoMarks;
    PageOrderState orderMark; // PageOrderMark of the page
    std::int64_t columnMark = 0; // PageColumnMark the entries were read with
    // The query the entries were read with: PageSql, PageWhere(), PageShape.
    SqlFragment query;
    SqlFragment where;
    PageQueryShape shape;
    std::int32_t verticalPosition = 0;
    std::int32_t horizontalPosition = 0;
    std::int32_t verticalMaximum = 0;
    std::int32_t horizontalMaximum = 0;
};
extern std::array<PageCacheSlot, 100> PageCache;

// Upper bounds, as the rest of the program counts them.
inline int EntryCount() { return static_cast<int>(PageEntries.size()) - 1; }
inline int ColumnCount() { return static_cast<int>(ColumnAttributes.size()) - 1; }

// The page row of the entry with this row ID; 0 when the page has none.
int PageRowOfId(int id);
// The row IDs of the page's entries in page order (0 for an entry not yet
// in the book).
std::vector<std::int32_t> PageRowIds();

// Recreates an array with upper bound n: element 0 and n fresh elements.
template <typename T>
void RecreateArray(std::vector<T>& array, int upperBound)
{
    array.clear();
    array.resize(static_cast<std::size_t>(upperBound < 0 ? 0 : upperBound) + 1);
}
