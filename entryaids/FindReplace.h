#pragma once
// Find next and replace all over the page on screen, as the find-and-replace
// window runs them. Both visit the entries in row order and, within an entry,
// the shown columns from 2 on (a hidden column and the row number are never
// searched), comparing each cell's shown text (取内容) as FindMatch.h says.
#include "entryaids/FindMatch.h"
#include "pages/ArrivingCellValues.h"

#include <optional>
#include <string>
#include <vector>

// Where the last hit stands: the cell editor's cell and selection.
struct FindStart {
    bool editorOpen = false;
    int row = 1;
    int column = 2;
    int selectionStart = 0; // 0-based
};

struct FindHit {
    int row = 0;
    int column = 0;
    int position = 0; // 0-based in the cell's shown text
};

// The next hit after the editor's selection (part mode: one character after
// its start; whole cell or an empty find text: the next cell), going round
// the page once and ending before the start entry comes round again. nullopt
// when nothing is found (and on an empty page). Throws on a failing lookup.
std::optional<FindHit> FindNextHit(const FindStart& start, const QString& find, const FindOptions& options);

struct ReplaceAllCounts {
    int found = 0;
    int replaced = 0;
    // Of the hits found, those in protected entries, which take no replacement.
    int inProtected = 0;
    // The hits left because their cell's column refused the replaced text,
    // and those cells (entry = page row).
    int left = 0;
    std::vector<RefusedCell> refused;
    // The replaced text cells that hold their new text cut to what the field
    // stores (entry = page row, text = the text they were given).
    std::vector<RefusedCell> cut;
};

// Replaces every hit of the page in unprotected entries (voided ones take
// part; the hits of protected ones are found and left) as one change of the
// page and the book with one undo step
// "修改：自动替换，替换了N个," that lists each changed entry once, as it was
// before its first replacement. Only the hits of cells that change count as
// replaced: a hit in the operator, the time of change or the balance, a
// customer or goods name that matches nothing or names the cell's own row, a
// text that would leave a date cell without a date, and a text equal to the
// cell's (or its date or number written another way) change nothing, neither
// the entry nor its stamps. Every replaced text passes the column's check of
// an arriving value (TakeArrivingValue): a number cell takes a plain number
// within its range only, stored as the book stores it, so "1,000" or "一千"
// are left, named among the refused cells. A failure part-way is
// reported (place "Form19.Command3_Click", title "替换全部") and leaves page,
// totals, balances, undo history and book as they were: nullopt then.
std::optional<ReplaceAllCounts> ReplaceAll(const QString& find, const QString& replacement, const FindOptions& options);

// What 替换全部 tells when done: "全部替换完成。找到N个，替换了M个", then
// "，其中K个没有替换：" and the lines naming the first refused cells, then
// "\r\n其中C个单元格的内容超出了栏目的长度，只保存了前面的部分：" and the
// lines naming the first cells cut, then, when protected entries held hits,
// the line that says they were not replaced.
std::string ReplaceAllReport(const ReplaceAllCounts& counts);
