#pragma once
// Old books count their hidden forms and column texts in code points; these
// turn UTF-8 text into code points one can index and back.
#include <string>
#include <string_view>

// The text's code points (a malformed byte gives U+FFFD).
std::u32string CodePoints(std::string_view text);

// The UTF-8 form of the code points.
std::string Utf8FromCodePoints(std::u32string_view codePoints);
