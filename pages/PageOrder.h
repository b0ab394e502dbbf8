#pragma once
// Which entry each row of the page stands for. Inserts and moves keep every
// row ID in its place and move the entries' contents through the rows, so a
// page read before such a change pairs its row IDs with the wrong entries.
// The book therefore keeps, per entry table, a count of those content moves
// (a setting of table 配置). A page remembers the count it was read at; every
// write of an existing row holds only while the book's count is still the
// page's (checked inside the write's own statement), and every content move
// raises it in the same transaction as its row writes.
#include "core/storage/SqlStatement.h"

#include <cstdint>
#include <string>

// The count the page on screen was read at (or last raised to by this page).
extern std::int64_t PageOrderMark;

// The setting that holds the count of the current category's entry table.
std::string PageOrderKey();

// The book's count for the current category (0 while none was ever raised).
std::int64_t ReadPageOrderMark();

// The book's count as an SQL value, for a statement that reads it with other
// things; its one "?" takes PageOrderKey().
std::string PageOrderValueSql();

// A condition, to be joined with AND to a statement's WHERE, that holds while
// the book's count is still the page's; its two "?" take PageOrderValues().
std::string PageOrderConditionSql();
SqlParams PageOrderValues();

// Raises the count by one, within the caller's transaction; the page keeps
// the new count. Throws RowWriteRefused (reordered) when another computer
// raised it since the page was read.
void RaisePageOrderMark();
