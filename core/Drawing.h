#pragma once
// Drawing straight onto a drawn control's surface with the rules its pixel
// geometry was laid out for: a line leaves out its end point, a box covers x1
// up to but not including x2, and text is set in character cells (6 px for a
// single-byte character, 12 px for a double-byte one at 9 points, 12 px high).
//
// The QPainter stands in for the device context: its pen colour is the
// "current text colour", its background mode and background brush are the
// "background mode", its brush is the "current brush" (a drawn control's
// painter has no brush, so DrawBox with fill -1 leaves the inside untouched).
// Every helper leaves the painter's pen, brush and font as it found them.
#include "core/Colours.h"

#include <QFont>
#include <QSize>
#include <string>
#include <string_view>

class QPainter;

enum PenStyle : int { PenSolid = 0, PenDash = 1, PenDot = 2, PenDashDot = 3, PenDashDotDot = 4, PenNull = 5 };

// The font the drawn controls set their texts in, whatever face name the
// caller asks for: one monospaced face covering ASCII and CJK.
inline constexpr const char* kControlFontFamily = "WenQuanYi Micro Hei Mono";

// Pixel height of a font of that point size on a 15-twips-per-pixel screen:
// size * 20 / 15 rounded, halves to even (9 points give 12 pixels).
int FontPixelHeight(double sizeInPoints);

// The font a text of these settings is drawn in.
QFont MakeControlFont(double sizeInPoints, std::string_view faceName, bool bold = false,
                      bool italic = false, bool underline = false, bool strikeOut = false);

// The previous font and the new one.
struct FontPair {
    QFont previous;
    QFont created;
    int angle = 0;  // escapement in degrees, counter-clockwise
};

FontPair SelectNewFont(QPainter& dc, double sizeInPoints, std::string_view faceName, bool bold,
                       bool italic, bool underline, bool strikeOut, int angle);
void RestoreFont(QPainter& dc, const FontPair& fonts);

// A line from (x1, y1) up to, not including, (x2, y2).
void DrawLine(QPainter& dc, int x1, int y1, int x2, int y2, ColorRef colour, int width, int penStyle);

// The rectangle (x1, y1)-(x2, y2), right and bottom edges excluded, outlined
// one pixel wide in the pen colour (pen style 5: no outline) and filled with
// the fill colour, or with the painter's current brush when the fill is -1.
void DrawBox(QPainter& dc, int x1, int y1, int x2, int y2, ColorRef fill, int penStyle, ColorRef penColour);

// Text (UTF-8) with its top-left corner at (x, y) in the painter's pen colour;
// with an opaque background mode its extent is filled with the painter's
// background first.
void DrawFontText(QPainter& dc, int x, int y, std::string_view text, double sizeInPoints,
                  std::string_view faceName, bool bold, bool italic, bool underline,
                  bool strikeOut, int angle);

// As DrawFontText, in its own text colour (-1: the current one) and, unless the
// back colour is -1, over a box of the text's extent in the back colour.
void PaintText(QPainter& dc, int x, int y, std::string_view text, ColorRef textColour,
               ColorRef backColour, double sizeInPoints, std::string_view faceName, bool bold,
               bool italic, bool underline, bool strikeOut, int angle);

// Extent of a text in a font of that pixel height: half the height for each
// single-byte (ASCII) character, the height for every other one.
QSize TextExtent(std::string_view text, int pixelHeight = 12);
int TextWidth(std::string_view text, int pixelHeight = 12);

// Draws a text in cells at (x, y) top-left with the painter's current font and
// pen, as DrawFontText does once the font is selected.
void DrawCellText(QPainter& dc, int x, int y, std::string_view text);
