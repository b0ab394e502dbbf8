#pragma once
// Old books count their hidden forms and column texts in code points: the
// text's code points come from the shared text helper (CodePoints), and this
// turns them back into UTF-8.
#include "core/Utf8Text.h"

#include <string>
#include <string_view>

// The UTF-8 form of the code points.
std::string Utf8FromCodePoints(std::u32string_view codePoints);
