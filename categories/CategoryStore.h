#pragma once
// The categories of the book: a category is its 类别 row, its 类别属性 rows
// and its entry table, and each operation acts on all of them by the
// category's ID (never by its name, which another category may share but for
// letter case) as one transaction: whole or not at all. Failures are thrown
// for the caller to report.
#include <string>
#include <vector>

struct CategoryItem {
    int id = 0;
    std::string name;
};
// Every 类别 row in the order the book returns them.
std::vector<CategoryItem> ReadCategories();

// A new category named `name` with the source's header texts and places, a
// copy of its column rows and an empty entry table with the same fields.
// Returns the new ID, or 0 when the source row is gone (nothing is added).
int CopyCategory(int sourceId, const std::string& name);

// Throws RowGone when the row is gone; nothing is added.
void RenameCategory(int id, const std::string& name);
void StoreCategoryHeaderText(int id, const std::string& text);

// Removes the category's row, columns, customers, own goods and candidate
// texts (those of 类别ID 0 serve every category and stay) and its entry table
// with its entries. Page settings that name it stay.
void DeleteCategory(int id);
