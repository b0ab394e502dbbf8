#pragma once
// Money values in test failure messages as their decimal text.
#include "core/Currency.h"

#include <iosfwd>

void PrintTo(const Currency& value, std::ostream* out);
