#pragma once
// Bringing one entry of the page back in line with its row in the book: after
// another computer changed the row (the sync timer) or after a write of ours
// failed (so the page never shows what the book does not hold).
#include <string>
#include <utility>
#include <vector>

class Recordset;
class SqlStatement;
struct EntryRecord;

// Applies the current record of a recordset over the entry table to entry
// `row`: its 状态, cells by column type, operator and time of change; the
// column totals and the balances of this and every later entry follow, and
// the row's display text is rebuilt, and a cell editor on the entry follows
// (EditingPort::CellEditorEntryRefreshed). The editable flag is set when the
// record is the current user's change of the last eight hours.
void ApplyBookRecord(int row, const Recordset& record);

// Whether the current row of a statement over the entry table ("SELECT *")
// holds anything other than what a page entry shows: 状态, operator, time of
// change or any stored column (compared as RowCheck.h says, so a cell typed
// "12.50" over a stored 12.5 is no difference). The fields are found by name
// on a statement that has run (before its first step a statement may still
// hold the columns of a table another program has since rebuilt); the values
// are compared where the statement holds them.
class BookRowComparison {
public:
    // Finds the fields in the statement's result, unless they were found in
    // a result of the same columns for the same page columns before: one
    // comparison serves a statement run again and again, and follows it when
    // it was prepared again over a rebuilt table or the page's columns changed.
    void FindFields(const SqlStatement& statement);
    bool Differs(const SqlStatement& statement, const EntryRecord& entry) const;
    int IdIndex() const { return id_; }

private:
    bool FoundFor(const SqlStatement& statement) const;

    int id_ = -1, status_ = -1, operator_ = -1, time_ = -1; // -1: the table has no such field
    std::vector<std::pair<int, int>> columns_;                // column number, field index
    // What the fields were found from: the names of the result's columns in
    // their order, and the name and type of each page column.
    std::vector<std::string> resultNames_;
    std::vector<std::pair<std::string, std::string>> pageColumns_;
};

// Reads entry `row`'s row from the book by its ID and applies it. False when
// the row cannot be read (no ID, no such row, a database error), and when
// another computer moved entries through the row since the page was read
// (PageOrder.h; the page takes in the book's count as it reads the row):
// the row may hold another entry now, and is left as it is.
bool RefreshEntryFromBook(int row);
