/*
 * Cuts the typed text down to its trailing run of characters allowed in a name, decoding it first
 * so that the limit counts characters, not bytes.
 */
#include "pages/CandidateSearchKey.h"

#include "core/NameAndPath.h"
#include "core/TrimBlanks.h"
#include "core/Utf8Text.h"

#include <string_view>
#include <vector>

std::string 去除非法字符aa(std::string_view text)
{
    constexpr std::size_t kLongestKey = 30;
    const std::string_view trimmed = TrimSpaces(text);
    std::vector<char32_t> characters;
    for (std::size_t pos = 0; pos < trimmed.size();)
        characters.push_back(Utf8Next(trimmed, pos));
    // "红-螺丝" stops at "-" and leaves "螺丝"; a text ending in a forbidden character gives an empty
    // key.
    std::size_t start = characters.size();
    while (start > 0 && !IsForbiddenInName(characters[start - 1]))
        --start;
    if (characters.size() - start > kLongestKey)
        start = characters.size() - kLongestKey;
    std::string key;
    for (std::size_t i = start; i < characters.size(); ++i)
        Utf8Append(key, characters[i]);
    return key;
}
