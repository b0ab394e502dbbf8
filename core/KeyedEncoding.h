#pragma once
// Base64 over a caller's alphabet, and its keyed variant whose alphabet is the
// standard one shuffled by a key. Texts are encoded over their GBK bytes and
// decoded bytes are read back as GBK.
//
// Alphabet: at least 65 single-byte characters; the first is the pad, the
// next 64 are the digits for 0..63.
#include <string>
#include <string_view>

// Empty for an empty text or an alphabet of fewer than 65 bytes.
std::string Base64EncodeWithAlphabet(std::string_view text, std::string_view alphabet);

// Never fails: a character that is not in the alphabet, a pad and a missing
// character take the values the old decoder gave them (-2, -1, -1), so damaged
// input gives a damaged but well-formed text.
std::string Base64DecodeWithAlphabet(std::string_view text, std::string_view alphabet);

// "=" followed by the 64 standard digits in an order derived from the key's
// GBK bytes (the standard order for an empty key).
std::string KeyedAlphabet(std::string_view key);

std::string KeyedEncode(std::string_view text, std::string_view key);
std::string KeyedDecode(std::string_view text, std::string_view key);
