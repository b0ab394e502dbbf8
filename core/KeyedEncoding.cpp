/*
 * Writes text as base64 digits of a given alphabet and reads it back. The keyed pair only builds
 * an alphabet from the key and passes it on, so both directions need the same key. Encoding picks
 * digits by GBK byte and decoding by UTF-8 character; the positions agree only while each alphabet
 * character is a single GBK byte.
 */
#include "core/KeyedEncoding.h"

#include "core/Gbk.h"
#include "core/Utf8Text.h"

#include <vector>

namespace {

constexpr std::string_view StandardDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value of one character: its first position in the alphabet (from 1) - 2.
int DigitValue(std::string_view character, const std::vector<std::string_view>& alphabet)
{
    // The pad at index 0 gives -1 and the digits give 0 to 63. With a repeated character the first
    // position wins.
    for (std::size_t i = 0; i < alphabet.size(); ++i)
        if (alphabet[i] == character)
            return static_cast<int>(i) - 1;
    return -2;
}

} // namespace

std::string Base64EncodeWithAlphabet(std::string_view text, std::string_view alphabet)
{
    const std::string a = GbkEncode(alphabet);
    if (text.empty() || a.size() < 65)
        return {};
    std::string d = GbkEncode(text);
    // The real length is kept because the zero bytes added below must come out as pads, not as
    // digits.
    const std::size_t m = d.size();
    while (d.size() % 3 != 0)
        d += '\0';
    // Digit v sits one place further on, behind the pad, so v = 63 needs index 64; hence the
    // minimum of 65 bytes above.
    const auto digit = [&](unsigned v) { return a[v + 1]; };
    std::string out;
    for (std::size_t i = 0; i < d.size(); i += 3) {
        const auto x = static_cast<unsigned char>(d[i]), y = static_cast<unsigned char>(d[i + 1]),
                   z = static_cast<unsigned char>(d[i + 2]);
        // With the standard digits the single byte 0x41 gives 16, 16 and two pads: "QQ==".
        out += digit(x >> 2);
        out += digit((x & 3) * 16 + (y >> 4));
        out += i + 1 >= m ? a[0] : digit((y & 15) * 4 + (z >> 6));
        out += i + 2 >= m ? a[0] : digit(z & 63);
    }
    return GbkDecode(out);
}

std::string Base64DecodeWithAlphabet(std::string_view text, std::string_view alphabet)
{
    const std::vector<std::string_view> alpha = Utf8Characters(alphabet);
    const std::vector<std::string_view> chars = Utf8Characters(text);
    const auto value = [&](std::size_t i) { return i < chars.size() ? DigitValue(chars[i], alpha) : -1; };
    std::string bytes;
    for (std::size_t i = 0; i < chars.size(); i += 4) {
        // Each output byte depends on the later of its two digits being present: "QQ==" gives 16,
        // 16, -1, -1 and so the one byte 16 * 4 + 16 / 16 = 65. The masks drop the bits that
        // belong to the byte before.
        const int a = value(i), b = value(i + 1), c = value(i + 2), d = value(i + 3);
        // Integer division truncates toward zero, as the old decoder's did.
        if (b >= 0)
            bytes += static_cast<char>((a * 4 + b / 16) & 0xFF);
        if (c >= 0)
            bytes += static_cast<char>((b * 16 + c / 4) & 0xFF);
        if (d >= 0)
            bytes += static_cast<char>((c * 64 + d) & 0xFF);
    }
    return GbkDecode(bytes);
}

std::string KeyedAlphabet(std::string_view key)
{
    std::string alphabet = "=";
    std::string remaining(StandardDigits);
    const std::string k = GbkEncode(key);
    if (k.empty())
        return alphabet + remaining;
    std::size_t j = 0;
    // n equals the number of digits left, so r is in range, and erasing the chosen digit means
    // none is used twice. Key "A" (65) takes index 65 % 64 = 1, "B", then 65 % 63 = 2 of what
    // remains, "D".
    for (std::size_t n = 64; n >= 1; --n) {
        const std::size_t r = static_cast<unsigned char>(k[j]) % n;
        alphabet += remaining[r];
        remaining.erase(r, 1);
        if (++j == k.size())
            j = 0;
    }
    return alphabet;
}

std::string KeyedEncode(std::string_view text, std::string_view key)
{
    return Base64EncodeWithAlphabet(text, KeyedAlphabet(key));
}

std::string KeyedDecode(std::string_view text, std::string_view key)
{
    return Base64DecodeWithAlphabet(text, KeyedAlphabet(key));
}
