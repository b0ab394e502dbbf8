#pragma once
// The value of a formula text made of numbers, "+", "-", "*", "/" and
// parentheses, as formula and balance columns compute it: groups first, then
// "*" and "/" left to right, then "+" and "-" left to right, each step written
// back into the text as a number. A "-" at the start or right after an
// operator is a sign. Every failure (an unmatched "(", a division by zero, an
// overflow, a text beyond 32767 characters, a text on which the steps make no
// progress) gives 0; a failing group alone becomes 0 and the rest goes on.
// It never loops, overflows or recurses deeply, whatever the text.
#include "core/Currency.h"

#include <string_view>

Currency EvaluateExpression(std::string_view text);
