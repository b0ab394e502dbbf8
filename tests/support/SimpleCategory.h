#pragma once
// A category added to an open book for a test or a benchmark: titled
// "[类别]" with the usual text places, its columns in the order given, each
// `width` characters wide with 2 decimals, number columns totalled and the
// 余额 columns worked out by `balanceFormula`. Its entry table is created too.
#include "core/storage/BookSchema.h"

#include <string>
#include <vector>

class BookDatabase;

// Returns the new category's ID.
int AddSimpleCategory(BookDatabase& db, const std::string& name, const std::vector<BookSchema::EntryColumn>& columns,
                      int width, const std::string& balanceFormula = "");
