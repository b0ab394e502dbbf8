#pragma once
// Whether the book's row still holds what the page shows. A page cell and a
// stored field are compared in one form, by the column's type:
//   "数字"          the amount (an empty cell or field is 0)
//   "客户", "物品"   the whole number (empty is 0)
//   "日期"          the day "yyyy-mm-dd" (a cell that reads as no date stays
//                  as it is; an empty cell or field is "")
//   "文本"          the text as the field stores it: empty is one blank, a cell
//                  over 200 GBK bytes is cut; letter case counts
// Other types hold no field of their own and are not compared. The row write
// compares in SQL (the page's side bound), the sync in memory; both by this.
// The stamps are stored fields too (two entries alike in every column may
// differ in who changed them last, or when); they are compared as below.
#include "core/storage/FieldValue.h"

#include <string>
#include <string_view>

struct EntryRecord;

bool IsComparedType(std::string_view type);

// The page's side of the comparison: the cell in the compared form.
FieldValue ComparedCellValue(std::string_view type, std::string_view cell);

// The condition, in SQL, that the book's (quoted) stored field holds in the
// compared form the page's side (ComparedCellValue), bound as parameter
// number `parameter` (written "?N": the condition may read it twice).
std::string ComparedFieldCheckSql(std::string_view type, const std::string& quotedField, int parameter);

// The same comparison in memory: whether a field as read from the book holds
// what the cell shows.
bool StoredMatchesCell(std::string_view type, const FieldValue& stored, std::string_view cell);
// The same for a "日期" or "文本" field given as the text it stores (Null as
// ""), which may be read where the statement holds it.
bool StoredTextMatchesCell(std::string_view type, std::string_view stored, std::string_view cell);

// The condition, in SQL with one "?" for the page's side, that the book's
// (quoted) stamp field 操作员 or 修改时间 still holds what the page shows. A
// time stored in another form than the program writes is shown reformatted,
// so it cannot be compared there: such a time is left out.
std::string StampCheckSql(std::string_view name, const std::string& quotedField);
// The page's side of that condition for an entry's stamp of that name.
FieldValue ComparedStampValue(std::string_view name, const EntryRecord& entry);

// Whether two page texts of a column stand for the same stored value.
bool SameStoredValue(std::string_view type, const std::string& a, const std::string& b);
