/*
 * Translates the first bytes of a book file between SQLite's plain header and a disguised form.
 * The opening bytes become a fixed mark, the rest of the signature becomes random, and the
 * remaining header bytes are transformed reversibly by position. Restoring writes the signature
 * back from a constant, so only a header that began with exactly that signature comes back
 * unchanged.
 */
#include "core/storage/BookHeaderDisguise.h"

#include <algorithm>
#include <random>

namespace BookHeader {

const std::array<std::uint8_t, MagicLength> Magic = {
    0xb3, 0xce, 0xe1, 0xb0, 0xca, 0xfd, 0xbe, 0xdd, 0xbf, 0xe2, 0xce, 0xc4, 0xbc, 0xfe};

const std::array<std::uint8_t, SignatureLength> PlainSignature = {
    'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', 0,
    0x10, 0x00, // page size 4096
    0x01, 0x01, // rollback journal
    0x00};      // no reserved bytes per page

namespace {

std::uint8_t Key(std::size_t offset) { return static_cast<std::uint8_t>(offset * 0x9D + 0x5B); }
// Yields 1 to 7, which keeps both shifts in the rotations below 8.
unsigned Turn(std::size_t offset) { return 1 + offset % 7; }

std::uint8_t RotateLeft(std::uint8_t v, unsigned n) { return static_cast<std::uint8_t>((v << n) | (v >> (8 - n))); }
std::uint8_t RotateRight(std::uint8_t v, unsigned n) { return static_cast<std::uint8_t>((v >> n) | (v << (8 - n))); }

std::uint8_t RandomByte()
{
    thread_local std::mt19937 generator{std::random_device{}()};
    return static_cast<std::uint8_t>(std::uniform_int_distribution<int>(0, 254)(generator));
}

// The offset is the file position of buffer[0], so a partial read or write can be translated
// alone. With a Length of 159, 100 bytes at offset 150 have only their first 9 changed.
template <typename Translate>
void TranslateRange(std::uint8_t* buffer, std::int64_t offset, std::size_t length, Translate translate)
{
    if (offset < 0 || offset >= static_cast<std::int64_t>(Length))
        return;
    const std::size_t end = std::min<std::size_t>(Length, static_cast<std::size_t>(offset) + length);
    for (std::size_t at = static_cast<std::size_t>(offset); at < end; ++at)
        buffer[at - offset] = translate(at, buffer[at - offset]);
}

} // namespace

bool IsDisguised(const std::uint8_t* bytes) { return std::equal(Magic.begin(), Magic.end(), bytes); }

bool HasPlainSignature(const std::uint8_t* bytes)
{
    return std::equal(PlainSignature.begin(), PlainSignature.end(), bytes);
}

std::uint8_t DisguiseByte(std::size_t offset, std::uint8_t plain)
{
    if (offset < MagicLength)
        return Magic[offset];
    if (offset < SignatureLength)
        return RandomByte();
    // At offset 21 the key is 0x3C and the turn 1: 0x40 becomes 0x7C, then 0xF8. RestoreByte
    // undoes the steps in reverse order.
    return RotateLeft(plain ^ Key(offset), Turn(offset));
}

std::uint8_t RestoreByte(std::size_t offset, std::uint8_t disguised)
{
    if (offset < SignatureLength)
        return PlainSignature[offset];
    return RotateRight(disguised, Turn(offset)) ^ Key(offset);
}

void DisguiseRange(std::uint8_t* buffer, std::int64_t offset, std::size_t length)
{
    TranslateRange(buffer, offset, length, DisguiseByte);
}

void RestoreRange(std::uint8_t* buffer, std::int64_t offset, std::size_t length)
{
    TranslateRange(buffer, offset, length, RestoreByte);
}

} // namespace BookHeader
