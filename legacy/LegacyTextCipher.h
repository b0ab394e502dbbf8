#pragma once
// The hidden form in which a generation-7 book keeps a user's password,
// second password, role and ban text: the text's characters and its length
// (three decimal digits) placed among printable filler characters. The
// hidden form of a text of k characters is 983 + k characters long; the two
// members are each other's inverse for texts of up to 999 characters.
#include <cstdint>
#include <string>
#include <string_view>

// The hidden text; "" for a text shorter than 900 characters or one that is
// not in the hidden form. Never fails.
std::string 字符解密(std::string_view hidden);

// The hidden form of a text (its first 999 characters), with fresh filler
// from a clock-seeded generator.
std::string 字符加密(std::string_view text);
// The same with the filler drawn from a given seed (reproducible fixtures).
std::string HideText(std::string_view text, std::uint64_t seed);
