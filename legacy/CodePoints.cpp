/*
 * Appends the UTF-8 form of each code point in order.
 */
#include "legacy/CodePoints.h"

#include "core/Utf8Text.h"

std::string Utf8FromCodePoints(std::u32string_view codePoints)
{
    std::string out;
    for (char32_t c : codePoints)
        Utf8Append(out, c);
    return out;
}
