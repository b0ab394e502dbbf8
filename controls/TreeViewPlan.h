#pragma once
// What one paint of the drawn tree puts on its surface, in drawing order: the
// white clear, then per drawn row its band, label, connector lines and the
// expand box of the row before it. The model computes it; the painter only
// carries it out, so tests can read the geometry without pixels.
#include "core/Colours.h"

#include <QString>
#include <vector>

inline constexpr ColorRef kTreeBorderColour = Rgb(0, 0, 192);
inline constexpr ColorRef kTreeSelectedFill = Rgb(199, 227, 225);
inline constexpr ColorRef kTreeSelectedBorder = Rgb(51, 153, 254);
inline constexpr ColorRef kTreeHoverFill = Rgb(222, 237, 197);
inline constexpr ColorRef kTreeMarkFill = Rgb(192, 192, 0);
inline constexpr ColorRef kTreeLineColour = Rgb(170, 170, 170);
inline constexpr ColorRef kTreeBoxFill = Rgb(199, 227, 225);
inline constexpr ColorRef kTreeBoxBorder = Rgb(51, 153, 254);
inline constexpr int kTreeRowHeight = 15;
inline constexpr int kTreeTop = 5;

struct TreeDrawOp {
    enum Kind { Band, Label, Line, ExpandBox };
    Kind kind = Band;
    // Band: the rectangle x1,y1-x2,y2 (right and bottom excluded), filled,
    // with a one-pixel border unless border is -1.
    // Line: from x1,y1 up to, not including, x2,y2.
    // Label: text with its top-left corner at x1,y1.
    // ExpandBox: the 9-pixel box x1,y1-x2,y2 with its minus sign, and a plus
    // when collapsed.
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ColorRef fill = kNoColour;
    ColorRef border = kNoColour;
    QString text;
    bool collapsed = false;
    int node = -1;
};

struct TreePaintPlan {
    int clearRight = 0;   // the white clear covers (0, 0)-(clearRight, clearBottom)
    int clearBottom = 0;
    std::vector<TreeDrawOp> ops;
    std::vector<int> drawnRows;   // node position of each drawn row, top to bottom
    int shownRows = 0;
    int widestExtent = 0;
};
