/*
 * Turns stored colour values into RGB and QColor values and back; system colours come from a fixed
 * table, so the desktop's own settings have no effect.
 */
#include "core/Colours.h"

#include <array>

namespace {
// Indexes 0..30 of the classic scheme, written as red, green, blue.
constexpr std::array<ColorRef, 31> kClassicScheme = {
    Rgb(212, 208, 200), Rgb(58, 110, 165), Rgb(10, 36, 106), Rgb(128, 128, 128),
    Rgb(212, 208, 200), Rgb(255, 255, 255), Rgb(0, 0, 0), Rgb(0, 0, 0),
    Rgb(0, 0, 0), Rgb(255, 255, 255), Rgb(212, 208, 200), Rgb(212, 208, 200),
    Rgb(128, 128, 128), Rgb(10, 36, 106), Rgb(255, 255, 255), Rgb(212, 208, 200),
    Rgb(128, 128, 128), Rgb(128, 128, 128), Rgb(0, 0, 0), Rgb(212, 208, 200),
    Rgb(255, 255, 255), Rgb(64, 64, 64), Rgb(212, 208, 200), Rgb(0, 0, 0),
    Rgb(255, 255, 225), Rgb(181, 181, 181), Rgb(0, 0, 128), Rgb(166, 202, 240),
    Rgb(192, 192, 192), Rgb(10, 36, 106), Rgb(212, 208, 200),
};
}

ColorRef SystemColourValue(int index)
{
    if (index < 0 || index >= int(kClassicScheme.size())) return 0;
    return kClassicScheme[std::size_t(index)];
}

ColorRef TranslateColour(ColorRef c)
{
    // Tested first, as the mask on the last line would otherwise turn -1 into white.
    if (c == kNoColour) return kNoColour;
    // The low 16 bits carry the index: &H8000000F gives 15, the button face, here 212, 208, 200.
    if (IsSystemColour(c)) return SystemColourValue(int(std::uint32_t(c) & 0xFFFFu));
    return ColorRef(std::uint32_t(c) & 0xFFFFFFu);
}

QColor ToQColor(ColorRef c)
{
    if (c == kNoColour) return QColor();
    const std::uint32_t v = std::uint32_t(TranslateColour(c));
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

ColorRef FromQColor(const QColor& c)
{
    if (!c.isValid()) return kNoColour;
    // Alpha is dropped; the stored form holds only red, green and blue.
    return Rgb(c.red(), c.green(), c.blue());
}
