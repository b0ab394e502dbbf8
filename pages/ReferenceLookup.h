#pragma once
// The customer or goods row that a typed text names for an entry. Names are
// unique only within a category, so the entry's own category is asked first,
// then the rows kept for every category (类别ID 0); a row of another
// category is never taken.
#include <optional>
#include <string_view>

// The row ID of the customer (table "客户") or goods (table "物品") that
// `typed` names for an entry of category `categoryId`:
//   1. the row whose 名称 is the whole text, of the own category, then of 类别ID 0;
//   2. when the text holds "_" and the text before the first "_" is a whole
//      number (leading zeros and blanks aside): the row whose 编号 is that
//      number and whose 名称 is the text after it (own category, then 类别ID 0);
//      else the row the number or the name names, but only when they do not
//      name two different rows;
//   3. when the text before "_" is no number: the row named by the text after it;
//   4. otherwise nullopt.
// Among several rows of one step the lowest ID counts. Every value is bound,
// never spliced into the query. Throws BookError.
std::optional<int> LookupReferenceRow(std::string_view table, std::string_view typed, int categoryId);

// The row ID of the customer or goods whose 名称 is the whole `name`, of the
// own category, then of 类别ID 0 (the lowest ID of a step counts); nullopt
// when none is. For a name taken from a row, such as a copied entry's: it is
// a 名称, never read as "number_name", so one holding "_" names no other row.
// Throws BookError.
std::optional<int> LookupReferenceRowNamed(std::string_view table, std::string_view name, int categoryId);
