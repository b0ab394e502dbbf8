#pragma once
// The checks in front of the column operations, shared by the category and
// column manager and the simple column settings dialog: who may change
// columns, and which changes of a save are refused (each with its warning;
// the rest of the save goes on).
#include "categories/ColumnStore.h"

// 员工 and 客人 are refused with their warning, and so is a role that decodes
// to none of the four (denied like a guest). True for 总裁 and 经理.
bool ColumnRoleAllows();

// Takes out of `edit` every change that the rules refuse, after telling the
// user: an empty name, a name the category already uses, a new name for a
// column whose field the program stamps (操作员, 修改时间), a type change to
// or from a system type, a type that a stored value of the column cannot
// take, a type other than 数字 for a column that other columns' formulas
// name, a new position for the 序号 column, a formula that the formula
// columns would not read as it shows.
void RefuseColumnEdit(const ColumnRow& stored, ColumnEdit& edit);

// Whether `formula` is one the formula columns would compute otherwise than
// it reads, for a category of `columnCount` columns (pages/FormulaReading.h):
// a character they do not read (the input method's "×", "＊", "（", "{"
// among them: full-width forms are not taken for the half-width ones), a
// "(" or ")" without its pair, or a reference naming no column. If so the
// user is told which, and what a formula is made of, in a warning titled
// `title` that ends with `outcome`.
bool FormulaRefused(const std::string& formula, int columnCount, const char* title, const char* outcome);

// The refusal of a delete while formulas of other columns name the column:
// it names those columns, so the user changes their formulas first.
void WarnColumnNamedByFormulas(const ColumnNamedByFormulas& refusal);

// The name warnings, with the add's title "没有新增" or the save's "没有修改".
void WarnEmptyColumnName(const char* title, const char* verb);
void WarnDuplicateColumnName(const std::string& name, const char* title);
