#pragma once
// A category added to an open book for a test or a benchmark: titled
// "[类别]" with the usual text places, its columns in the order given, each
// `width` characters wide with 2 decimals, number columns totalled and the
// 余额 columns worked out by `balanceFormula`. Its entry table is created too.
#include "core/storage/BookSchema.h"

#include <string>
#include <vector>

class BookDatabase;

// Returns the new category's ID.
int AddSimpleCategory(BookDatabase& db, const std::string& name, const std::vector<BookSchema::EntryColumn>& columns,
                      int width, const std::string& balanceFormula = "");

// Columns of the category whose values follow others: 金额 = 数量 × 单价 and 税
// = a tenth of 金额, the balance the sum of 金额: 序号 品名 (文本) 数量 单价 金额
// 税 (数字) 余额 操作员 修改时间. Returns the new category's ID.
int AddPriceCategory(BookDatabase& db, const std::string& name);

// Columns whose formulas name each other, for the page's derived numbers:
// 序号 日期 摘要 (文本) 甲 乙 丙 (数字, columns 4 to 6) 余额 操作员 修改时间, with 乙
// and 丙 computed by the formulas given ("" for none) and the balance the
// sum of 乙 ("[5]"). Each entry of `rows` is added with 甲, 乙 and 丙 as
// given (numbers as text), 摘要 "第<n>条". Returns the new category's ID.
struct FormulaRow {
    const char* first;  // 甲
    const char* second; // 乙
    const char* third;  // 丙
};
int AddFormulaCategory(BookDatabase& db, const std::string& name, const std::string& secondFormula,
                       const std::string& thirdFormula, const std::vector<FormulaRow>& rows);
