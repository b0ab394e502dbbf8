#pragma once
// The entry rows one transaction adds, deletes, brings back or moves contents
// through in the current category's table, whatever command writes them
// (RowWriter notes every such row). Just before the transaction commits, the
// book judges them against the page (BookOrderCheck.h) and the category's
// count of content moves is raised once, recording them (PageOrder.h). The
// page takes that raise as its own only once the commit is through: a
// transaction rolled back (the book busy, a refusal) leaves the page's idea
// of the book as it was.
#include "pages/PageOrder.h"

#include <cstdint>
#include <vector>

enum class OrderChange {
    Moved,   // another entry's contents written into the row
    Added,   // a new row
    Deleted, // made deleted
    Revived, // made live again, at a place among the page's rows
};

void NoteOrderChange(OrderChange kind, std::int32_t id);

// What the current transaction noted so far.
struct NotedOrderChanges {
    std::vector<std::int32_t> written; // every row noted, in the order noted
    std::vector<std::int32_t> revived;
    std::vector<std::int32_t> deleted;
    std::int32_t firstAdded = 0;        // the least row added, 0 when none
    bool empty() const { return written.empty(); }
};
