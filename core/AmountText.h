#pragma once
// An amount as lists show sums: thousands grouped and two decimals
// ("1,234,567.89", "-1,234.50", "0.00"), the fourth decimal place rounded
// half away from zero.
#include "core/Currency.h"

#include <string>

std::string GroupedAmountText(Currency amount);
