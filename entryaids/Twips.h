#pragma once
// Window layouts are given in twips; the screen has 15 twips per pixel.
#include <QPoint>
#include <QRect>
#include <QSize>

inline constexpr int kTwipsPerPixel = 15;

constexpr int TwipsToPixels(double twips)
{
    const double pixels = twips / kTwipsPerPixel;
    return int(pixels < 0 ? pixels - 0.5 : pixels + 0.5);
}
constexpr int PixelsToTwips(int pixels) { return pixels * kTwipsPerPixel; }

inline QPoint TwipsToPixels(const QPoint& p) { return {TwipsToPixels(p.x()), TwipsToPixels(p.y())}; }
inline QSize TwipsToPixels(const QSize& s) { return {TwipsToPixels(s.width()), TwipsToPixels(s.height())}; }
inline QRect TwipsToPixels(const QRect& r) { return {TwipsToPixels(r.topLeft()), TwipsToPixels(r.size())}; }
