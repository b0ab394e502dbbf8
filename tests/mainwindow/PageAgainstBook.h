#pragma once
// The page on screen held against the book at one moment, for computers that
// write the book at the same time: everything is read inside one read
// transaction of the page's own connection, so no write of another computer
// falls between the reads.
//
//  - No entry is shown on two rows: no row ID, and no 摘要 other than
//    blank (the runs that use this give every entry a 摘要 of its own, so
//    that it tells the entry wherever its contents move through the rows).
//  - Where no other computer has moved contents through, added, deleted or
//    brought back a row up to the page's last row since the page was read
//    (the book's record of content moves, PageOrder.h, caught up to the
//    book's count in the same transaction), a page in row order shows every
//    live entry of its query between its first and its last row, in row
//    order, and no other row. Rows added after its last row come with the
//    sync tick, and rows touched elsewhere wait for it too, so neither is
//    asked for.
//
// Empty when the page agrees; otherwise what differs. The page's own state
// (its record of content moves) is left as it was.
#include <string>

std::string PageAgainstBook();

// The book could not be read this time (another computer held it longer
// than the busy timeout): PageAgainstBook answers this text.
inline constexpr const char* BookNotReadText = "the book could not be read";
