#pragma once
// Texts as a workbook's record stream (BIFF8) stores them: UTF-16 units,
// each in one byte when the text's flags byte says it is compressed (bit 0
// clear), whatever code page the workbook names.
#include "core/Utf8Text.h"
#include "mainwindow/workbook/Biff8RecordWalk.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Biff8Text {

// `count` units as UTF-8, unit i given by `unitAt(i)`: a surrogate pair
// becomes its one character, a lone surrogate U+FFFD.
template <typename UnitAt>
std::string Utf8FromUnits(std::size_t count, UnitAt unitAt)
{
    std::string text;
    text.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        char32_t unit = unitAt(i);
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < count) {
            const char32_t low = unitAt(i + 1);
            if (low >= 0xDC00 && low < 0xE000) {
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        Utf8Append(text, unit);
    }
    return text;
}

// `count` characters stored from the start of `bytes`, two bytes each when `wide`.
inline std::string Utf8FromStored(std::string_view bytes, std::size_t count, bool wide)
{
    return Utf8FromUnits(count, [bytes, wide](std::size_t i) -> char32_t {
        return wide ? Biff8Walk::Read16(bytes, 2 * i) : static_cast<std::uint8_t>(bytes[i]);
    });
}

// A text inside one record at `at`: its character count in `lengthBytes`
// (1 or 2) bytes, a flags byte, its characters. False when it runs past the
// record.
inline bool ReadRecordText(std::string_view body, std::size_t at, std::size_t lengthBytes, std::string& text)
{
    if (at + lengthBytes + 1 > body.size())
        return false;
    const std::size_t count = lengthBytes == 1 ? static_cast<std::uint8_t>(body[at]) : Biff8Walk::Read16(body, at);
    const bool wide = (static_cast<std::uint8_t>(body[at + lengthBytes]) & 1) != 0;
    const std::size_t start = at + lengthBytes + 1;
    if (count * (wide ? 2 : 1) > body.size() - start)
        return false;
    text = Utf8FromStored(body.substr(start), count, wide);
    return true;
}

} // namespace Biff8Text
