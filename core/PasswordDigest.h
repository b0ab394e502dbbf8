#pragma once
// The MD5 digest every stored password is kept as, in lower-case hex.
//
// The message is built from one unit per character (per UTF-16 unit): the
// character's code in GBK, a double-byte code taken as a signed 16-bit number
// and sign-extended, ORed into the message at the character's position. For
// ASCII text that is exactly RFC 1321 MD5 of the bytes; for Chinese text it is
// not, and the books' stored digests depend on it being reproduced bit for bit.
#include <string>
#include <string_view>

// mode 2: the 32-digit digest (A B C D) every caller uses; modes 1 (B C),
// 3 (A C), 4 (B D), 5 (D A): 16 digits; 6 (D C B A), 7 (C B A D), 8 (B D A C):
// 32 digits; any other mode: the empty text.
std::string Md5Hex(std::string_view text, int mode = 2);
