/*
 * Computes an MD5 digest of a text and returns chosen words of it as hex. Message packs and pads
 * the character codes, Compress folds them into four words, and Md5Hex prints these in the order
 * the mode asks for. Length is counted in units, one per character up to U+FFFF, not in bytes.
 * ASCII text therefore gives the standard MD5, while double-byte characters give a result of their
 * own.
 */
#include "core/PasswordDigest.h"

#include "core/Gbk.h"
#include "core/Utf8Text.h"

#include <array>
#include <cstdint>
#include <vector>

namespace {

using Word = std::uint32_t;

std::vector<Word> MessageUnits(std::string_view text)
{
    std::vector<Word> units;
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t cp = Utf8Next(text, pos);
        if (cp >= 0x10000) { // two UTF-16 units, neither of which GBK holds
            units.push_back('?');
            units.push_back('?');
            continue;
        }
        // A double-byte code starts with a lead byte of at least 0x81, so its top bit is set:
        // 0xB0A1 becomes 0xFFFFB0A1.
        const unsigned code = GbkCodeOf(cp);
        // A double-byte code is a negative 16-bit number, extended with its sign.
        units.push_back(code > 0xFF ? (0xFFFF0000u | code) : code);
    }
    return units;
}

std::vector<Word> Message(std::string_view text)
{
    const std::vector<Word> units = MessageUnits(text);
    const std::size_t n = units.size();
    // Leaves room for the 0x80 marker and the 8 length bytes: 55 units fit in 16 words, 56 need
    // 32.
    const std::size_t wordCount = ((n + 8) / 64 + 1) * 16;
    std::vector<Word> words(wordCount, 0);
    // A wide unit spills into the higher bytes of its word and is merged there by OR: 0xFFFFB0A1
    // followed by "a" (0x61) gives 0xFFFFF1A1. Bits shifted past 32 are lost and do not reach the
    // next word. Storing single bytes instead would change the digests.
    for (std::size_t i = 0; i < n; ++i)
        words[i / 4] |= units[i] << (8 * (i % 4));
    words[n / 4] |= Word{0x80} << (8 * (n % 4));
    words[wordCount - 2] = static_cast<Word>(n * 8);
    // The high half of the bit count: n >> 29 equals n * 8 >> 32, without overflowing first.
    words[wordCount - 1] = static_cast<Word>(static_cast<std::uint64_t>(n) >> 29);
    return words;
}

// c must lie in 1..31, since shifting a 32-bit word by 32 is undefined; the shifts used here run
// from 4 to 23.
Word RotateLeft(Word x, int c) { return (x << c) | (x >> (32 - c)); }

std::array<Word, 4> Compress(const std::vector<Word>& words)
{
    static constexpr int Shifts[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                       5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                       4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                       6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
    static constexpr Word Sines[64] = {
        0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
        0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
        0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
        0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
        0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
        0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
        0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
        0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
    std::array<Word, 4> h = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    // Relies on Message returning a multiple of 16 words.
    for (std::size_t block = 0; block < words.size(); block += 16) {
        Word a = h[0], b = h[1], c = h[2], d = h[3];
        for (int i = 0; i < 64; ++i) {
            Word f;
            int g;
            if (i < 16) { f = (b & c) | (~b & d); g = i; }
            else if (i < 32) { f = (d & b) | (~d & c); g = (5 * i + 1) % 16; }
            else if (i < 48) { f = b ^ c ^ d; g = (3 * i + 5) % 16; }
            else { f = c ^ (b | ~d); g = (7 * i) % 16; }
            // The sums are meant to wrap at 32 bits, which unsigned arithmetic guarantees.
            f += a + Sines[i] + words[block + static_cast<std::size_t>(g)];
            // The order of these four steps matters: each variable is copied on before it is
            // overwritten, and b changes last because c needs its old value.
            a = d;
            d = c;
            c = b;
            b += RotateLeft(f, Shifts[i]);
        }
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
    }
    return h;
}

std::string HexLowByteFirst(Word w)
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (int k = 0; k < 4; ++k) {
        // 0x67452301 prints as "01234567", the usual byte order of an MD5 text.
        const unsigned byte = (w >> (8 * k)) & 0xFF;
        s += digits[byte >> 4];
        s += digits[byte & 15];
    }
    return s;
}

} // namespace

std::string Md5Hex(std::string_view text, int mode)
{
    // Indexed by mode, each letter naming one of the four words. Mode 2 is the full digest in its
    // usual order and mode 1 its middle 16 digits; modes 3 to 5 also give 16 digits, 6 to 8 give
    // 32 in another order.
    static const char* const orders[] = {"", "BC", "ABCD", "AC", "BD", "DA", "DCBA", "CBAD", "BDAC"};
    if (mode < 1 || mode > 8)
        return {};
    const std::array<Word, 4> h = Compress(Message(text));
    std::string out;
    for (const char* p = orders[mode]; *p; ++p)
        out += HexLowByteFirst(h[static_cast<std::size_t>(*p - 'A')]);
    return out;
}
