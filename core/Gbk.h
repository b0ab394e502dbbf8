#pragma once
// GBK, the Chinese ANSI code page, is the byte form of every text the program
// stores in its own files, measures for fixed-width fields or hashes. Text in
// memory is UTF-8; these are the only conversions between the two.
//
// A character that GBK cannot hold becomes "?" (one "?" per UTF-16 unit, so a
// character outside the Basic Multilingual Plane becomes "??"), exactly as the
// ANSI conversion of the old program did; a malformed UTF-8 byte becomes "?" too.
// Decoding turns every byte sequence that is no GBK character into "?", one
// per offending byte. Neither direction ever fails.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

std::string GbkEncode(std::string_view utf8);
std::string GbkDecode(std::string_view gbk);

// Byte length of the GBK form: ASCII counts 1, a CJK character 2.
int GbkWidth(std::string_view utf8);

// The longest beginning of the text whose GBK form has at most maxBytes bytes,
// never splitting a character.
std::string GbkCut(std::string_view utf8, int maxBytes);

// The code of one character in the code page: 0..255 for a single-byte
// character, lead byte * 256 + trail byte for a double-byte one, 63 ("?") when
// GBK has no such character.
unsigned GbkCodeOf(char32_t codePoint);

// The characters of a UTF-8 text with their GBK form: byte range in the UTF-8
// text, GBK width (1 or 2) and first GBK byte. Converts the text only once.
struct GbkCharacter {
    std::size_t begin, end;
    int width;
    unsigned char firstByte;
};
std::vector<GbkCharacter> GbkCharacters(std::string_view utf8);

// Byte-level helpers for text already in GBK form.
inline bool IsGbkLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

// The largest length <= n of a beginning of the GBK bytes that ends on a
// character boundary (a double-byte character is never cut in half).
std::size_t GbkWholePrefixLength(std::string_view gbk, std::size_t n);
