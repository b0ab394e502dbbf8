#pragma once
// An amount as lists show sums: thousands grouped and two decimals
// ("1,234,567.89", "-1,234.50", "0.00"), the fourth decimal place rounded
// half away from zero.
#include "core/Currency.h"

#include <string>
#include <string_view>

std::string GroupedAmountText(Currency amount);

// Such a text without its thousands separators (the commas between two
// digits): "-2,328.75" gives "-2328.75", a number text as every reader of
// numbers reads it (which takes a comma for the end of the number).
std::string UngroupedAmountText(std::string_view text);
// The number such a text shows ("2,328.75" is 2328.75); a text without
// digits is 0. Lists order their number columns by it.
double GroupedAmountValue(std::string_view text);
