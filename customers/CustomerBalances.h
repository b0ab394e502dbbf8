#pragma once
// A customer's balance as the customer manager's statistics run totals it:
// over the customer's entries that are not deleted (status below 200; normal,
// voided and protected ones count), the sum of the category's balance
// formula. The formula is worked out per entry in C++ at full precision
// (BalanceArithmetic.h) and the sum rounded once to money; its text never
// reaches SQL. Only the book is read.
//
// The category's columns are read in 栏目位置 order; its last "余额" column
// gives the formula and its last "客户" column the field that names the
// customer. nullopt when the balance cannot be computed: the customer or
// either column is missing, the formula names a column outside the category
// or one whose values cannot be summed (序号, 余额, 文本, 日期, 修改时间), the
// formula is no expression, an entry divides by zero, or the sum leaves the
// money range.
#include "core/Currency.h"

#include <optional>

std::optional<Currency> CustomerBalance(int customerId);
