#pragma once
// A column's field given another type, with the values it holds. Between the
// plain types (文本, 日期, 数字) the book converts each value as the old
// engine did. A customer or goods column holds row IDs that the page shows as
// names: its values are taken as those names (empty where no row has the ID),
// and a value that is to become a customer or goods is looked up by its text
// in the column's category as the cell editor looks up a typed name. So a 客户
// column made 文本 shows the names it showed, and made 客户 again names the
// same customers.
#include "core/storage/JetTypes.h"

#include <optional>
#include <string>

// Whether the entry table of the category has the field.
bool EntryTableHasField(int categoryId, const std::string& field);

// The Jet type of a field type word ("TEXT(200)", "LONG", ...); throws
// std::invalid_argument for a word the book does not know.
JetType FieldTypeOfWord(const std::string& word);

// A stored value of a column that another type cannot hold.
struct UnconvertibleCell {
    int entryId = 0;  // the entry's ID
    std::string text; // the value as the page shows it
};
// The first entry (by ID) whose value in the column's field the ordinary
// type `toType` cannot hold; none when every value converts, when the column
// has no field or when `toType` is not an ordinary type.
std::optional<UnconvertibleCell> FirstUnconvertibleCell(int categoryId, const std::string& field,
                                                        const std::string& fromType, const std::string& toType);

// Gives the field the type of the ordinary column type `toType`, its values
// converted as above. Runs in the caller's transaction; throws BookError when
// a value does not convert.
void RetypeColumnField(int categoryId, const std::string& field, const std::string& fromType, const std::string& toType);
