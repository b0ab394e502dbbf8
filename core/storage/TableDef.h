#pragma once
// Table definitions of a book: the fields of a table in their order with their
// Jet types, and the SQL that creates them. Names are quoted by the layer, so
// any name (entry tables are named by numbers) is safe.
#include "core/storage/JetTypes.h"

#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

struct FieldDef {
    std::string name;
    JetType type;
    bool primaryKey = false; // a counter is always its table's primary key
    bool notNull = false;

    int daoType() const { return type.dao; }
    int size() const { return type.size; }
};

struct TableDef {
    std::string name;
    std::vector<FieldDef> fields;

    // The field of that name (letter case ignored, as the engine compares
    // names), or nullptr.
    const FieldDef* Find(std::string_view fieldName) const;
};

// "name" with inner double quotes doubled: the engine's quoting of a name.
std::string QuoteSqlName(std::string_view name);

// The column definition of a field: its Jet word as the declared type, a
// case-insensitive collation for text, and the checks that keep a text to its
// size, a whole number to its range and a money field to whole counts of
// 1/10000 (as the old engine refused them).
std::string FieldSql(const FieldDef& field, bool tableHasCounter);
std::string CreateTableSql(const TableDef& table);

// Reads a table's definition from the open database; an empty field list when
// there is no such table.
TableDef ReadTableDef(sqlite3* db, std::string_view table);

// The names of the user tables of the database, in creation order.
std::vector<std::string> ReadTableNames(sqlite3* db);

// ASCII case-insensitive equality, as the engine compares names.
bool SameName(std::string_view a, std::string_view b);
