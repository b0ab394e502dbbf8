#pragma once
// Bringing one entry of the page back in line with its row in the book: after
// another computer changed the row (the sync timer) or after a write of ours
// failed (so the page never shows what the book does not hold).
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
// once, on a statement that has run (before its first step a statement may
// still hold the columns of a table another program has since rebuilt); the
// values are compared where the statement holds them.
class BookRowComparison {
public:
    explicit BookRowComparison(const SqlStatement& statement);
    bool Differs(const SqlStatement& statement, const EntryRecord& entry) const;
    int IdIndex() const { return id_; }

private:
    int id_ = -1, status_ = -1, operator_ = -1, time_ = -1; // -1: the table has no such field
    std::vector<std::pair<int, int>> columns_;                // column number, field index
};

// Reads entry `row`'s row from the book by its ID and applies it. False when
// the row cannot be read (no ID, no such row, a database error).
bool RefreshEntryFromBook(int row);
