#pragma once
// The candidates the cell editor offers while a cell is typed into: customers
// or goods whose number or name begins with the typed key, and for text
// columns the stored candidate texts and earlier values of the column that
// begin with the key or with one of its last few characters. The key is
// always bound as a literal pattern ("*", "?", "%", "_", "[" and quotes in it
// match only themselves); the column's name comes from the category's
// columns, quoted.
#include "pages/PageModel.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct Candidate {
    std::string text;
    std::int64_t id = 0; // customer or goods row ID; 0 for texts
    bool operator==(const Candidate&) const = default;
};

// "00012_张三" (customers, five digits) or "0007_螺丝" (goods, four digits).
std::string ReferenceItemText(std::string_view columnType, std::int64_t number, std::string_view name);

// Customers ("客户") or goods ("物品") of the category and of every category
// (类别ID 0) whose number begins with the key's leading number or whose name
// begins with the key; a key "number_name" splits at its first "_". In the
// book's order. Throws BookError.
std::vector<Candidate> ReferenceCandidates(std::string_view columnType, std::int32_t categoryId,
                                           std::string_view key);
// Every customer or goods row of the category and of every category.
std::vector<Candidate> AllReferenceCandidates(std::string_view columnType, std::int32_t categoryId);

// The patterns a text key is looked up by: the key itself, then its last 4,
// 3, 2 and 1 characters where those are shorter than the key.
std::vector<std::string> CandidatePatterns(std::string_view key);

// Adds a value unless an item already offered begins with it (ignoring letter
// case). True when it was added.
bool AddUnlessOffered(std::vector<Candidate>& items, const std::string& value);

// For a text column: the newest `newest` candidate texts (侯选文本) of the
// category or of every category that begin with a pattern, then the newest
// `newest` earlier values of the column on the page's query (PageWhere())
// that do, each unless already offered. Throws BookError.
std::vector<Candidate> TextCandidates(std::int32_t categoryId, const ColumnRecord& column, std::string_view key,
                                      int newest = 20);
