/*
 * Works out a full colour set for the button from its scheme and its own or its parent's colours.
 * Schemes 2 and 4 derive the edge colours from one face colour through ShiftColour, while scheme 3
 * uses fixed values and the default case asks for system colours. TintColour makes a pale fill
 * where the selection colour is the system highlight. No state is kept between calls.
 */
#include "controls/CommandColours.h"

#include <algorithm>

ColorRef ShiftColour(ColorRef c, int k, bool proportional, bool soft)
{
    // 31 becomes 15 and -192 becomes -96, so light and dark edges both end up closer to the face.
    if (soft) k /= 2;
    const auto v = std::uint32_t(TranslateColour(c));
    int red = int(v & 0xFF), green = int((v >> 8) & 0xFF), blue = int((v >> 16) & 0xFF);
    red += k;
    green += k;
    // With k = 48 a blue of 192 gains the full 48, a blue of 128 gains only 32 and a blue of 0
    // stays 0.
    blue += proportional ? (blue * k) / 192 : k;
    auto limit = [k](int ch) { return k > 0 ? std::min(ch, 255) : (k < 0 ? std::max(ch, 0) : ch); };
    return Rgb(std::clamp(limit(red), 0, 255), std::clamp(limit(green), 0, 255), std::clamp(limit(blue), 0, 255));
}

ColorRef TintColour(ColorRef c, int k)
{
    const auto v = std::uint32_t(TranslateColour(c));
    // With k = 176 a channel of 0 becomes 176, 128 becomes 176 + 39 = 215 and 255 stays 255.
    auto tint = [k](int ch) { return std::clamp(k + ((255 - k) * ch) / 255, 0, 255); };
    return Rgb(tint(int(v & 0xFF)), tint(int((v >> 8) & 0xFF)), tint(int((v >> 16) & 0xFF)));
}

CommandColourSet ComputeCommandColours(const CommandColourInputs& in)
{
    CommandColourSet s;
    auto shift = [&](ColorRef c, int k) { return ShiftColour(c, k, false, in.soft); };
    switch (in.scheme) {
    case 2:
        s.face = TranslateColour(in.backColour);
        s.light = shift(s.face, 31);
        s.highlight = shift(s.face, 47);
        s.shadow = shift(s.face, -64);
        s.darkShadow = shift(s.face, -192);
        s.text = TranslateColour(in.foreColour);
        s.hoverText = TranslateColour(in.hoverForeColour);
        s.select = shift(s.face, -128);
        s.selectFill = s.face;
        break;
    case 3:
        s.face = 0xC0C0C0;
        s.light = 0xDFDFDF;
        s.highlight = 0xFFFFFF;
        s.shadow = 0x808080;
        s.darkShadow = 0;
        s.text = 0;
        s.hoverText = 0;
        s.select = 0x800000;
        s.selectFill = 0xD1ADAD;
        break;
    case 4:
        s.face = TranslateColour(in.parentBack);
        s.light = shift(s.face, 31);
        s.highlight = shift(s.face, 47);
        s.shadow = shift(s.face, -64);
        s.darkShadow = shift(s.face, -192);
        s.text = TranslateColour(in.parentText);
        s.hoverText = s.text;
        s.select = SystemColourValue(SysHighlight);
        s.selectFill = TintColour(s.select, 176);
        break;
    default:
        s.face = SystemColourValue(SysButtonFace);
        s.light = SystemColourValue(Sys3DLight);
        s.highlight = SystemColourValue(SysButtonHighlight);
        s.shadow = SystemColourValue(SysButtonShadow);
        s.darkShadow = SystemColourValue(Sys3DDarkShadow);
        s.text = SystemColourValue(SysButtonText);
        s.hoverText = s.text;
        s.select = SystemColourValue(SysHighlight);
        s.selectFill = TintColour(s.select, 176);
        break;
    }
    s.mask = TranslateColour(in.maskColour);
    // Comes after the switch because it starts from the face that the scheme chose.
    s.brightFace = ShiftColour(s.face, 48, in.style == 3, in.soft);
    return s;
}
