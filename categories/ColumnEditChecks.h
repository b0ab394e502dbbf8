#pragma once
// The checks in front of the column operations, shared by the category and
// column manager and the simple column settings dialog: who may change
// columns, and which changes of a save are refused (each with its warning;
// the rest of the save goes on).
#include "categories/ColumnStore.h"

#include <optional>
#include <string>
#include <vector>

// 员工 and 客人 are refused with their warning, and so is a role that decodes
// to none of the four (denied like a guest). True for 总裁 and 经理.
bool ColumnRoleAllows();

// Takes out of `edit` every change that the rules refuse, after telling the
// user: an empty name, a name the category already uses, a new name for a
// column whose field the program stamps (操作员, 修改时间), a type change to
// or from a system type, a type that a stored value of the column cannot
// take, a type other than 数字 for a column that other columns' formulas
// name, a new position for the 序号 column, a formula that FormulaFault
// finds wrong, a type that the kept formula's result does not fit.
void RefuseColumnEdit(const ColumnRow& stored, ColumnEdit& edit);

// What keeps `formula` from being saved on the column at place `own`
// (1-based) of the category's `columns` (in position order, the column
// with the type it is to have); nullopt when it may be saved. A formula is
// saved when it is read whole into one arithmetic (pages/FormulaArithmetic.h:
// operands joined by "+ - * /", signs only in front of an operand, brackets
// paired, nothing it does not read, "×", "（", "{" among them), its
// references name other 数字 columns of the category (each by a whole
// number: "[2.5]" names none), none of whose stored formulas comes back to
// its own column (a cycle: each computation would use the column's last
// value), and its column takes the result (数字, 文本 or 余额). The text names the first fault and says
// what a formula is made of; blanks alone are no formula.
std::optional<std::string> FormulaFault(const std::string& formula, const std::vector<ColumnRow>& columns, int own);

// FormulaFault of a stored column's own formula among its category's
// columns in the book.
std::optional<std::string> StoredFormulaFault(const ColumnRow& stored);

// FormulaFault told as a warning titled `title` that ends with `outcome`;
// true when there is a fault.
bool FormulaRefused(const std::string& formula, const std::vector<ColumnRow>& columns, int own, const char* title,
                    const char* outcome);

// The refusal of a delete while formulas of other columns name the column:
// it names those columns, so the user changes their formulas first.
void WarnColumnNamedByFormulas(const ColumnNamedByFormulas& refusal);

// The name warnings, with the add's title "没有新增" or the save's "没有修改".
void WarnEmptyColumnName(const char* title, const char* verb);
void WarnDuplicateColumnName(const std::string& name, const char* title);
