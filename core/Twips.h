#pragma once
// Window measures are given in twips, as the forms were laid out: 15 twips
// are one pixel of the screen (and of the 96-dpi page pictures).
inline constexpr int TwipsPerPixel = 15;
