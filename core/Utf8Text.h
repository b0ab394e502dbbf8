#pragma once
// Text in memory is UTF-8; positions and lengths that users and stored files
// count in characters are counted in UTF-16 units, as the program always has
// (a character outside the Basic Multilingual Plane counts two).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Decodes the code point at pos and advances pos past it. A malformed byte
// gives U+FFFD and advances by one byte, so every text can be walked.
char32_t Utf8Next(std::string_view text, std::size_t& pos);

// The text's code points (a malformed byte gives U+FFFD).
std::u32string CodePoints(std::string_view text);

// The text cut into its characters, each a view into the text (a malformed
// byte stands alone).
std::vector<std::string_view> Utf8Characters(std::string_view text);

// Appends the UTF-8 form of a code point (surrogates and values beyond
// U+10FFFF become U+FFFD).
void Utf8Append(std::string& out, char32_t codePoint);

// Number of characters (UTF-16 units) of the text.
int CharCount(std::string_view text);

// The first n characters; a surrogate pair that the cut would split is left out.
std::string CharLeft(std::string_view text, int n);

// The characters from position start (counted from 1) on, at most count of
// them (count < 0: to the end).
std::string CharMid(std::string_view text, int start, int count = -1);
