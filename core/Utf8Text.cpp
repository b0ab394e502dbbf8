/*
 * Walks UTF-8 text one code point at a time and measures it in UTF-16 units. The splitting,
 * counting and cutting functions all step with Utf8Next, so they agree on where a character ends,
 * malformed bytes included. Cutting copies the original bytes, so a malformed byte stays as it was
 * and counts as one unit.
 */
#include "core/Utf8Text.h"

namespace {
constexpr char32_t Replacement = 0xFFFD;

int UnitsOf(char32_t cp) { return cp >= 0x10000 ? 2 : 1; }
} // namespace

char32_t Utf8Next(std::string_view text, std::size_t& pos)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    int extra;
    char32_t cp;
    if (lead < 0x80) { ++pos; return lead; }
    // C0 and C1 are refused as leads: two bytes starting with them could only spell values below
    // 0x80.
    if (lead >= 0xC2 && lead <= 0xDF) { extra = 1; cp = lead & 0x1F; }
    else if (lead >= 0xE0 && lead <= 0xEF) { extra = 2; cp = lead & 0x0F; }
    else if (lead >= 0xF0 && lead <= 0xF4) { extra = 3; cp = lead & 0x07; }
    else { ++pos; return Replacement; }
    // The last continuation byte sits at pos + extra, so this check keeps the loop below inside
    // the text.
    if (pos + extra >= text.size()) { ++pos; return Replacement; }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char b = byte(pos + k);
        if ((b & 0xC0) != 0x80) { ++pos; return Replacement; }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms are refused: E0 80 80 decodes to 0, below 0x800, and so yields three
    // replacements, one per byte.
    const char32_t minimum = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) { ++pos; return Replacement; }
    pos += extra + 1;
    return cp;
}

std::u32string CodePoints(std::string_view text)
{
    std::u32string out;
    for (std::size_t pos = 0; pos < text.size();)
        out.push_back(Utf8Next(text, pos));
    return out;
}

std::vector<std::string_view> Utf8Characters(std::string_view text)
{
    std::vector<std::string_view> characters;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t begin = pos;
        Utf8Next(text, pos);
        characters.push_back(text.substr(begin, pos - begin));
    }
    return characters;
}

void Utf8Append(std::string& out, char32_t cp)
{
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = Replacement;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

int CharCount(std::string_view text)
{
    int units = 0;
    for (std::size_t pos = 0; pos < text.size();)
        units += UnitsOf(Utf8Next(text, pos));
    return units;
}

std::string CharMid(std::string_view text, int start, int count)
{
    if (start < 1)
        start = 1;
    std::size_t pos = 0;
    int unit = 1; // position of the character at pos
    // A start inside a surrogate pair moves past it: with a pair first and start 2, unit goes from
    // 1 to 3.
    while (pos < text.size() && unit < start) {
        std::size_t next = pos;
        unit += UnitsOf(Utf8Next(text, next));
        pos = next;
    }
    if (count < 0)
        return std::string(text.substr(pos));
    std::size_t end = pos;
    int taken = 0;
    while (end < text.size()) {
        std::size_t next = end;
        const int units = UnitsOf(Utf8Next(text, next));
        // A pair needs two free units; with one left the cut ends before it.
        if (taken + units > count)
            break;
        taken += units;
        end = next;
    }
    return std::string(text.substr(pos, end - pos));
}

std::string CharLeft(std::string_view text, int n)
{
    // A negative n must become 0 here, since CharMid takes a negative count as "to the end".
    return CharMid(text, 1, n < 0 ? 0 : n);
}
