#pragma once
// Rebuilding a table into a new definition inside one transaction: the rows
// are copied with their IDs, every value converted to its field's new type
// (JetConvert.h), fields missing from the old table start Null, the counter's
// sequence is kept, and the new table takes the old one's name. Any failure
// leaves the table exactly as it was.
#include "core/storage/TableDef.h"

class BookDatabase;

void RebuildTable(BookDatabase& db, const TableDef& from, const TableDef& to);
