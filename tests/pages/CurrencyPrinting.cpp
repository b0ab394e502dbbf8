// Money values in test failure messages as their decimal text.
#include "core/Currency.h"

#include <ostream>

void PrintTo(const Currency& value, std::ostream* out) { *out << value.toText(); }
