#pragma once
// Writes a generation-7 book, read into memory, into a new (empty, open)
// current book: the nine fixed tables, the users, and per page one category
// with its column rows and entry table, its customers and their entries.
// Every row is one step of `steps`, each inside its own savepoint.
#include "legacy/LegacyColumns.h"

#include <string>
#include <vector>

class BookDatabase;
class ConversionSteps;
struct LegacyBook;

void WriteConvertedBook(BookDatabase& db, const LegacyBook& book, ConversionSteps& steps);

// The entry-table field names of a page's columns (element c for column c;
// column 1, which is not carried, gets ""): each column's name cleaned for a
// field name, with every blank removed; a name already taken, letter case
// ignored, "ID" and "状态" included, gets the first suffix "_1", "_2", ...
// that makes it unique. Throws LegacyBookError for a name that cleans to "".
std::vector<std::string> ConvertedFieldNames(const LegacyColumnTable& columns);

// The column type word (类别属性.类型) of column c of n.
std::string ConvertedColumnType(const LegacyColumnTable& columns, int c);
