#pragma once
// Bringing one entry of the page back in line with its row in the book: after
// another computer changed the row (the sync timer) or after a write of ours
// failed (so the page never shows what the book does not hold).
class Recordset;
struct EntryRecord;

// Applies the current record of a recordset over the entry table to entry
// `row`: its 状态, cells by column type, operator and time of change; the
// column totals and the balances of this and every later entry follow, and
// the row's display text is rebuilt. The editable flag is set when the record
// is the current user's change of the last eight hours.
void ApplyBookRecord(int row, const Recordset& record);

// Whether the current record holds anything other than what the entry shows:
// 状态, operator, time of change or any stored column (compared as RowCheck.h
// says, so a cell typed "12.50" over a stored 12.5 is no difference).
bool BookRecordDiffers(const Recordset& record, const EntryRecord& entry);

// Reads entry `row`'s row from the book by its ID and applies it. False when
// the row cannot be read (no ID, no such row, a database error).
bool RefreshEntryFromBook(int row);
