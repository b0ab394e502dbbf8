#pragma once
// Window layouts are given in twips; the screen has 15 twips per pixel.
#include "core/Twips.h"
#include <QPoint>
#include <QRect>
#include <QSize>

// Rounds to the nearest pixel, halves away from zero (7.5 px is 8, -7.5 is -8).
constexpr int TwipsToPixelsHalfAway(double twips)
{
    const double pixels = twips / TwipsPerPixel;
    return int(pixels < 0 ? pixels - 0.5 : pixels + 0.5);
}
constexpr int PixelsToTwips(int pixels) { return pixels * TwipsPerPixel; }

inline QPoint TwipsToPixelsHalfAway(const QPoint& p)
{
    return {TwipsToPixelsHalfAway(p.x()), TwipsToPixelsHalfAway(p.y())};
}
inline QSize TwipsToPixelsHalfAway(const QSize& s)
{
    return {TwipsToPixelsHalfAway(s.width()), TwipsToPixelsHalfAway(s.height())};
}
inline QRect TwipsToPixelsHalfAway(const QRect& r)
{
    return {TwipsToPixelsHalfAway(r.topLeft()), TwipsToPixelsHalfAway(r.size())};
}
