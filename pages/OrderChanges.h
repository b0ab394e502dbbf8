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
#include <optional>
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
    std::vector<std::int32_t> moved;   // rows that took another entry's contents
    std::vector<std::int32_t> added;
    std::int32_t firstAdded = 0;        // the least row added, 0 when none
    // The count of content moves after which a move counts against the
    // entries the transaction makes live again (nullopt: every move since
    // the page was read).
    std::optional<std::int64_t> revivedSince;
    bool empty() const { return written.empty(); }
    // Entries made live again and nothing else: no contents move, no row is
    // added or deleted.
    bool OnlyRevives() const { return moved.empty() && added.empty() && deleted.empty() && !revived.empty(); }
};

// The book's judgement of what the current transaction noted so far on the
// page's behalf (BookOrderCheck.h), as its commit will judge it: throws
// RowWriteRefused where that refuses it. Nothing noted, nothing judged.
void JudgeNotedOrderChanges();

// While one lives, the entries an undo or redo makes live again are judged
// only against the moves made after its step was last applied, at the
// book's count of content moves `count` (nullopt: not known; every move
// since the page was read counts): a move before it is in the book the step
// took its entries from.
class RevivalsJudgedSince {
public:
    explicit RevivalsJudgedSince(std::optional<std::int64_t> count);
    ~RevivalsJudgedSince();
    RevivalsJudgedSince(const RevivalsJudgedSince&) = delete;
    RevivalsJudgedSince& operator=(const RevivalsJudgedSince&) = delete;

private:
    std::optional<std::int64_t> before_;
};
