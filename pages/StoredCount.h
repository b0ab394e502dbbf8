#pragma once
// A count the book keeps as a setting of table 配置 (a book without the
// setting counts 0): the counts of content moves and of column changes.
#include <cstdint>
#include <string>

// The count as an SQL value, for a statement that reads it with other
// things; its one "?" takes the setting's name.
const char* StoredCountSql();

// The book's count under the setting's name.
std::int64_t ReadStoredCount(const std::string& key);
