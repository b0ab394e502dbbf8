// links: pages
// Reading a formula and computing it must finish on every text, without
// overflow, deep recursion or crash.
#include "pages/FormulaArithmetic.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    EvaluateExpression(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
