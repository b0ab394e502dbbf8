#pragma once
// The disguised form of a book's first 159 bytes on disk: the GBK magic
// "澄岚数据库文件" (14 bytes), 7 random bytes 0..254, then bytes 21..158 of the
// plain file scrambled byte by byte. The plain form starts with the fixed
// 21-byte database signature (page size 4096, rollback journal), which the
// disguise does not keep: restoring writes it back.
//
// Each byte is transformed on its own (the scramble of byte i depends only on
// i and its value), so any part of the header can be translated without the
// rest — the file shim relies on this for partial reads and writes.
#include <array>
#include <cstddef>
#include <cstdint>

namespace BookHeader {

constexpr std::size_t Length = 159;
constexpr std::size_t MagicLength = 14;
constexpr std::size_t SignatureLength = 21;

extern const std::array<std::uint8_t, MagicLength> Magic;
extern const std::array<std::uint8_t, SignatureLength> PlainSignature;

// True when the first 14 bytes are the magic (bytes must hold at least 14).
bool IsDisguised(const std::uint8_t* bytes);
// True when the first 21 bytes are the plain signature.
bool HasPlainSignature(const std::uint8_t* bytes);

// The disguised byte for the plain byte at file offset `offset` (< Length);
// offsets 14..20 take a fresh random byte.
std::uint8_t DisguiseByte(std::size_t offset, std::uint8_t plain);
// The plain byte for the disguised byte at `offset` (< Length).
std::uint8_t RestoreByte(std::size_t offset, std::uint8_t disguised);

// Translates the part of a buffer that lies at file offsets [offset, offset+length)
// and overlaps the header, in place.
void DisguiseRange(std::uint8_t* buffer, std::int64_t offset, std::size_t length);
void RestoreRange(std::uint8_t* buffer, std::int64_t offset, std::size_t length);

} // namespace BookHeader
