#include "pages/CandidateSearchKey.h"

#include "core/Utf8Text.h"

#include <string_view>
#include <vector>

namespace {

// The half-width form of a full-width character (ideographic space included).
char32_t Narrow(char32_t c)
{
    if (c >= 0xFF01 && c <= 0xFF5E)
        return c - 0xFF01 + 0x21;
    if (c == 0x3000)
        return U' ';
    return c;
}

bool EndsTheWord(char32_t c)
{
    static constexpr std::u32string_view stops = U".-![]'\\?`";
    const char32_t narrow = Narrow(c);
    return narrow < 32 || stops.find(narrow) != std::u32string_view::npos;
}

std::string_view TrimSpaces(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace

std::string 去除非法字符aa(std::string_view text)
{
    constexpr std::size_t kLongestKey = 30;
    const std::string_view trimmed = TrimSpaces(text);
    std::vector<char32_t> characters;
    for (std::size_t pos = 0; pos < trimmed.size();)
        characters.push_back(Utf8Next(trimmed, pos));
    std::size_t start = characters.size();
    while (start > 0 && !EndsTheWord(characters[start - 1]))
        --start;
    if (characters.size() - start > kLongestKey)
        start = characters.size() - kLongestKey;
    std::string key;
    for (std::size_t i = start; i < characters.size(); ++i)
        Utf8Append(key, characters[i]);
    return key;
}
