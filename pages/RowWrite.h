#pragma once
// Writing entries of the page on screen into the current category's entry
// table (the table named by CurrentCategoryId), by the field rules of
// RowFields.h. An entry without a row (ID 0) gets one, and takes its ID only
// once that row is stored.
#include "pages/PageModel.h"
#include "pages/RowFields.h"

#include <exception>
#include <string>
#include <vector>

// Stores the fields into the entry's row (adding a row with the entry's 状态
// when it has none). Returns the row's ID. Throws BookError; nothing is
// stored then.
int WriteRowFields(int id, std::uint8_t status, const std::vector<StoredField>& fields);

// Stores the whole entry. On success the entry holds what was stored (its
// date and empty text cells normalised, a new row's ID); on failure it throws
// BookError and the entry is left exactly as it was.
void WriteWholeEntry(EntryRecord& entry);

// Stores the given fields of an entry (a new row also gets its 状态); on
// success a new row's ID goes into the entry. Throws BookError.
void WriteEntryFields(EntryRecord& entry, const std::vector<StoredField>& fields);

// Adds `delta` to 状态 of the rows with these IDs (bound values, quoted table
// name), in as few statements as the engine's limit of bound values allows.
void ShiftEntryStatus(const std::vector<int>& ids, int delta);

// The error report of a row write that failed: place "帐目" + row.
void ReportRowWriteFailure(int row, const std::string& title, const std::exception& error);

// 直接保存帐目: sets ChangedFlag and stores entry `row` of the page as it
// stands. A failure is reported ("直接保存帐目") and the page is brought back
// to what the book holds: an entry with a row is read back from it (see
// EntryRefresh.h); an entry without one keeps ID 0. True when stored.
bool 直接保存帐目(int row);
