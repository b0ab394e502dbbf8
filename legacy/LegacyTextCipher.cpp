/*
 * Hides a text by inserting it into random printable filler at an offset that one filler character
 * gives, and finds it again from the same character. HideText does the work, and 字符加密 only
 * supplies a clock seed. Both directions take their offsets from LengthAt and TextAt, so changing
 * either makes texts already hidden unreadable.
 */
#include "legacy/LegacyTextCipher.h"

#include "legacy/CodePoints.h"

#include <chrono>
#include <random>

// The layout of the hidden form (positions count from 0, in characters):
//   0            key a: the length's digits stand at 1 + (a - 33) mod 8
//   those three  the length k as three decimal digits
//   11           key b: the text stands at 12 + 5 * (b - 33), contiguous
//   everything else filler; all filler and keys are printable ASCII (33..126).
namespace {

constexpr int FillerLength = 983;
constexpr int ShortestHidden = 900;
constexpr int LongestText = 999;
constexpr char32_t FirstPrintable = 33;
constexpr char32_t LastPrintable = 126;
constexpr int SecondKeyAt = 11;

bool Printable(char32_t c) { return c >= FirstPrintable && c <= LastPrintable; }
// Gives 1 to 8, so the three digits end at position 10 at the latest and never overwrite key b at
// 11.
int LengthAt(char32_t key) { return 1 + static_cast<int>(key - FirstPrintable) % 8; }
// The largest result is 12 + 5 * 93 = 477, which lies inside the 983 filler characters.
int TextAt(char32_t key) { return 12 + 5 * static_cast<int>(key - FirstPrintable); }

} // namespace

std::string HideText(std::string_view text, std::uint64_t seed)
{
    std::u32string characters = CodePoints(text);
    if (characters.size() > static_cast<std::size_t>(LongestText))
        characters.resize(LongestText);
    const int k = static_cast<int>(characters.size());

    std::mt19937_64 random(seed);
    std::uniform_int_distribution<int> printable(FirstPrintable, LastPrintable);
    std::u32string filler(FillerLength, U'0');
    for (char32_t& c : filler)
        c = static_cast<char32_t>(printable(random));

    const int lengthAt = LengthAt(filler[0]);
    // Adding 1000 keeps the leading zeros: k = 7 gives "1007", cut to "007".
    const std::string digits = std::to_string(1000 + k).substr(1);
    for (int i = 0; i < 3; ++i)
        filler[static_cast<std::size_t>(lengthAt + i)] = static_cast<char32_t>(digits[static_cast<std::size_t>(i)]);

    std::u32string hidden = filler;
    // Both keys and the digits stand before position 12, so the insertion shifts none of them.
    hidden.insert(static_cast<std::size_t>(TextAt(filler[SecondKeyAt])), characters);
    return Utf8FromCodePoints(hidden);
}

std::string 字符加密(std::string_view text)
{
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    return HideText(text, static_cast<std::uint64_t>(now));
}

std::string 字符解密(std::string_view hidden)
{
    const std::u32string characters = CodePoints(hidden);
    const int size = static_cast<int>(characters.size());
    // The size test must come first because it makes the two key reads valid; printable keys then
    // keep both offsets in range.
    if (size < ShortestHidden || !Printable(characters[0]) || !Printable(characters[SecondKeyAt]))
        return {};
    const int lengthAt = LengthAt(characters[0]);
    int k = 0;
    for (int i = 0; i < 3; ++i) {
        const char32_t digit = characters[static_cast<std::size_t>(lengthAt + i)];
        if (digit < U'0' || digit > U'9')
            return {};
        k = k * 10 + static_cast<int>(digit - U'0');
    }
    const int at = TextAt(characters[SecondKeyAt]);
    if (at + k > size)
        return {};
    return Utf8FromCodePoints(std::u32string_view(characters).substr(static_cast<std::size_t>(at), static_cast<std::size_t>(k)));
}
