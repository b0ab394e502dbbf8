#pragma once
// Colours as the program stores and passes them: a 32-bit value &HBBGGRR (red
// in the low byte); -1 means "none" or "the default"; a value with the high
// bit set names a system colour (&H80000000 + index) and is translated to its
// current RGB value before drawing.
//
// Shared by every drawn control (Command, ListView, TreeView, progress bar,
// VList, VScroll, flat button) and the drawing helpers: keep colour
// conversions here, not in the controls.
#include <QColor>
#include <cstdint>

using ColorRef = std::int32_t;

inline constexpr ColorRef kNoColour = -1;

// The classic Windows colour indexes the controls use.
enum SystemColourIndex : int {
    SysScrollBar = 0, SysDesktop = 1, SysActiveCaption = 2, SysInactiveCaption = 3,
    SysMenu = 4, SysWindow = 5, SysWindowFrame = 6, SysMenuText = 7, SysWindowText = 8,
    SysCaptionText = 9, SysActiveBorder = 10, SysInactiveBorder = 11, SysAppWorkspace = 12,
    SysHighlight = 13, SysHighlightText = 14, SysButtonFace = 15, SysButtonShadow = 16,
    SysGrayText = 17, SysButtonText = 18, SysInactiveCaptionText = 19, SysButtonHighlight = 20,
    Sys3DDarkShadow = 21, Sys3DLight = 22, SysInfoText = 23, SysInfoBack = 24,
    SysHotLight = 26, SysGradientActiveCaption = 27, SysGradientInactiveCaption = 28,
};

constexpr ColorRef Rgb(int r, int g, int b) { return ColorRef(r | (g << 8) | (b << 16)); }

// The value naming a system colour (as a colour property stores it).
constexpr ColorRef SystemColour(int index) { return ColorRef(0x80000000u | unsigned(index)); }
constexpr bool IsSystemColour(ColorRef c) { return c != kNoColour && (std::uint32_t(c) & 0x80000000u); }

// The current RGB value of a system colour index (the classic grey scheme);
// an unknown index gives black.
ColorRef SystemColourValue(int index);

// A system colour becomes its RGB value; a plain colour is returned as it is
// (only its low 24 bits count); -1 stays -1.
ColorRef TranslateColour(ColorRef c);

// To and from Qt. ToQColor translates system colours; -1 gives an invalid QColor.
QColor ToQColor(ColorRef c);
ColorRef FromQColor(const QColor& c);
