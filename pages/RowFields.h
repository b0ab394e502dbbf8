#pragma once
// The field rules of a row write: how one entry of the page is stored as one
// row of its category's entry table.
//   状态, 操作员, 修改时间   from the entry, under these literal names (the
//                          last two only where the entry table has them);
//   "数字"                   the cell's number value as money (empty = 0);
//   "客户", "物品"            the cell's number value as a whole number (a row ID);
//   "日期"                   the cell as a date ("5" is the 5th of this month);
//   "文本"                   the cell, cut to 200 GBK bytes of whole characters;
//   other types              no field.
#include "core/storage/FieldValue.h"
#include "pages/PageModel.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct StoredField {
    std::string name;
    FieldValue value;
};

// Rewrites the cells a write normalises, in the entry itself: a date cell
// becomes "yyyy-mm-dd" (a cell of one or two characters is that day of the
// current month; a cell that gives no valid date becomes today, the date the
// book stores for it), and an empty text cell becomes one blank.
void NormaliseCellsForWrite(EntryRecord& entry, const std::vector<ColumnRecord>& columns);
// The same for one cell of the entry, of a column of that type.
void NormaliseCellForWrite(EntryRecord& entry, int column, std::string_view type);
// A date cell as the write stores it: a short cell is a day of this month,
// a longer one any text that reads as a date; anything else gives today.
std::string NormalisedDate(const std::string& cell);

// The fields of a write of the (normalised) entry, in column order after the
// three fixed ones. Throws BookError (numeric overflow) for a number that its
// field cannot hold.
std::vector<StoredField> StoredRowFields(const EntryRecord& entry, const std::vector<ColumnRecord>& columns);

// The field one column of the (normalised) entry stores, or nullopt for the
// types that store none. Throws BookError as StoredRowFields does.
std::optional<StoredField> StoredCellField(const ColumnRecord& column, const std::string& cell);

// The text a "文本" field stores for a cell: an empty cell as one blank, a
// cell over 200 GBK bytes cut to its longest leading whole characters.
std::string StoredTextOf(std::string_view cell);

// The most a "文本" field stores, in GBK bytes.
inline constexpr int TextFieldBytes = 200;

// Cuts a "文本" cell, in place, to what its field stores: at most 200 GBK
// bytes of whole characters (an empty cell stays empty).
void CutToTextField(std::string& cell);

// The text a "文本" cell holds as the user typed it: the one blank a write
// keeps for an empty text is empty again; any other cell is itself.
std::string_view TypedTextOf(std::string_view cell);

// The fields of a change of status: 状态, 操作员 and 修改时间 of the entry.
std::vector<StoredField> StatusFields(const EntryRecord& entry);
// The same, with the value of the entry's time of change given.
std::vector<StoredField> StatusFields(const EntryRecord& entry, const FieldValue& timeOfChange);

// "操作员" and "修改时间": the fields a write stamps when the entry table has
// them, and leaves out when it does not.
bool IsStampField(std::string_view name);

// The value a "修改时间" field gets from the entry's text: Null when the text is
// no date and time.
FieldValue ModificationTimeValue(const std::string& text);

// A "客户" or "物品" field's whole number from a cell (halves to even).
// Throws BookError (numeric overflow) beyond the range of a LONG field.
FieldValue ReferenceFieldValue(std::string_view cell);
