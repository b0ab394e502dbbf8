#pragma once
// Which columns the page's writes name. The page writes fields by the names
// and types of the columns it read (ColumnAttributes) and computes formula
// cells by their formulas; another computer may add, rename, retype, move or
// delete a column of the category or change its formula meanwhile, and a
// write through the old columns would then leave a new field behind when
// contents move, store a text into a field that became a number, name a
// field the table no longer has, or store a result of a formula the book no
// longer holds. The book therefore keeps, per category, a
// count of the changes of its stored columns (a setting of table 配置; a book
// without it counts 0). Every such change raises it in its own transaction;
// the page remembers the count it read its columns at, and every write of
// its rows holds only while the book's count is still the page's: checked
// within the write's transaction, before any statement naming the columns is
// prepared (a renamed or deleted field makes preparing it fail).
#include <cstdint>
#include <string>

// The count the page's columns were read at.
extern std::int64_t PageColumnMark;

// The setting that holds a category's count.
std::string ColumnMarkKey(int categoryId);

// The book's count for the category (0 while none was ever raised).
std::int64_t ReadColumnMark(int categoryId);

// The book's count as an SQL value, for a statement that reads it with other
// things; its one "?" takes ColumnMarkKey().
std::string ColumnMarkValueSql();

// Raises the category's count by one, within the caller's transaction: every
// change of the category's stored columns does so.
void RaiseColumnMark(int categoryId);

// Throws RowWriteRefused (columns changed) when the book's count for the
// current category is no longer the page's, (category deleted) when the
// category is gone (DeletedCategory.h). Called within the transaction of the
// write it guards.
void HoldPageColumns();

// After the columns changed elsewhere: the page reads its columns and its
// entries again (as a change of page and back would), keeping its scroll
// position. False when the columns could not be read.
bool ReadPageColumnsAgain();
