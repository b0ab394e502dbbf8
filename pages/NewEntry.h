#pragma once
// Appending a new entry to the page: default cells by the copy rules, its
// balance and totals, its row in the book and its undo step.
#include "pages/PageModel.h"

#include <QDate>

#include <vector>

// The cells a new entry starts with (columns 2..N). A column copies the
// previous entry's cell when its 抄袭 is above 0 or copyPrevious is set, and
// there is a previous entry: a "数字" column then counts on by 抄袭 - 1 unless
// copyPrevious is set; a copied customer of 0 becomes the page's customer.
// A column that does not copy starts empty, except that a "日期" column starts
// with today and a "客户" column with the page's customer (first entry) or
// the previous entry's customer (later ones).
void FillNewEntryCells(EntryRecord& entry, const EntryRecord* previous, const std::vector<ColumnRecord>& columns,
                       bool copyPrevious, int pageCustomerId, const QDate& today);

// 新增一条帐目: appends an entry to the page, its formula cells computed from
// the cells it starts with (as a pasted entry's are), and stores it as a new
// row, each cell taken by its column's check: a copied number counted on past
// the range of a number cell is told (EntryCellDoor.h) and nothing is added. A
// guest is refused (deferred message, allow-modification switched off) and
// nothing is added. When the row cannot be written the failure is reported and
// the entry leaves the page again, so the page never shows an entry the book
// does not hold. The page's customer is the current customer when the page's
// category may name it (its own or 类别ID 0), else none. Entries of the page
// added elsewhere after its last row come in first (BeginOwnAppend): the new
// entry follows them and takes its defaults and balance from the entry above
// it, and the page's customer as reading them left it. Refused, the cell
// editor stands where KeepCellEditorOnItsEntry (EditedEntry.h) leaves it.
// True when the entry was added (it is the page's last entry).
bool 新增一条帐目();
