#include "legacy/CodePoints.h"

#include "core/Utf8Text.h"

std::u32string CodePoints(std::string_view text)
{
    std::u32string out;
    for (std::size_t pos = 0; pos < text.size();)
        out.push_back(Utf8Next(text, pos));
    return out;
}

std::string Utf8FromCodePoints(std::u32string_view codePoints)
{
    std::string out;
    for (char32_t c : codePoints)
        Utf8Append(out, c);
    return out;
}
