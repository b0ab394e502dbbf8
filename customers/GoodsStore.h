#pragma once
// The goods of the open book (table 物品) as the goods manager reads and
// writes them. Names and numbers are unique in the whole book, whatever the
// category; a goods row of category 0 belongs to every category.
//
// Every typed value reaches the book bound: the filters match their text
// literally (' * ? % _ [ are plain characters), and rows are changed and
// deleted by their ID, never by a name that another row could share.
// Failures throw BookError.
#include <optional>
#include <string>
#include <vector>

struct GoodsRow {
    int id = 0;
    std::string number; // 编号 as plain decimal text
    std::string name;
    std::string description;
    int categoryId = 0;
};

// The list's narrowing: a category (nullopt for "全部": every row, category 0
// included; a category: exactly its rows) and three texts that the name,
// number and description must contain (empty or "全部": no condition).
struct GoodsFilter {
    std::optional<int> categoryId;
    std::string name;
    std::string number;
    std::string description;
};

// The goods the filter lets through, in the order the book returns them.
std::vector<GoodsRow> ListGoodsRows(const GoodsFilter& filter);
// One goods row by its ID; nullopt when it is gone.
std::optional<GoodsRow> ReadGoodsRow(int id);

// The smallest goods number from 0 to 99999 that no goods row holds;
// numbers stored outside that range are ignored. nullopt when all are taken.
std::optional<int> FreeGoodsNumber();

// What the panel writes.
struct GoodsFields {
    std::string name;
    std::string number; // as typed
    std::string description;
    int categoryId = 0;
};

enum class GoodsProblem {
    None,
    EmptyName,
    EmptyNumber,
    BadNumber,   // not a whole number of 32 bits
    NameTaken,   // another row holds the name (letter case ignored)
    NumberTaken, // another row holds the number
};

// Trims the name and the number (the caller shows the trimmed texts) and
// checks them against every goods row except `ownId` (0 for a new row).
GoodsProblem ValidateGoods(GoodsFields& fields, int ownId);
// The message that tells the user of a problem.
std::string GoodsProblemText(GoodsProblem problem);

// Writes a validated row: a new one, the one with `id`, or deletes `id`.
// Update returns false when the row is gone (nothing is written then).
void InsertGoods(const GoodsFields& fields);
bool UpdateGoods(int id, const GoodsFields& fields);
void DeleteGoods(int id);
