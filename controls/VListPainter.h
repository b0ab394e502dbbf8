#pragma once
// Paints the one-line and icon list from its state: background, tiled
// background picture, and the rows or icon cells that fit, with their hover,
// pressed and selection boxes, icons and texts.
#include "controls/VListModel.h"
#include "core/Colours.h"

#include <QFont>
#include <QImage>

class QPainter;

// Colours of the list's boxes (RGB).
inline constexpr ColorRef kVListPressedFill = Rgb(255, 249, 157);
inline constexpr ColorRef kVListHoverFill = Rgb(233, 243, 250);
inline constexpr ColorRef kVListSelectionFill = Rgb(193, 210, 238);
inline constexpr ColorRef kVListBoxOutline = Rgb(59, 151, 211);
inline constexpr QRgb kVListTransparent = qRgb(255, 0, 255);

struct VListLook {
    ColorRef backColour = SystemColour(SysWindow);
    ColorRef textColour = 0;
    QFont font;
    QImage backgroundTile;   // 图形, drawn at its own pixel size; null: none
    QImage iconSheet;        // 头像 with the transparent colour made clear; null: none
};

// An icon sheet with its transparent colour (magenta) made clear.
QImage MakeIconSheet(const QImage& sheet);

// Paints into client coordinates (0, 0 is the surface's inner top-left).
void PaintVList(QPainter& dc, const VListModel& model, const VListLook& look);
