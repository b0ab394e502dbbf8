#pragma once
// Where the four items of the page header's title area stand, as the category
// keeps them: ten characters, left "00000" then top "00000", in twips.
#include "core/Twips.h"
#include <string>
#include <string_view>

// Index of each item's text in HeaderPositions.
namespace HeaderItem {
inline constexpr int FilterLabel = 0;   // Label2(1), 文本1xy
inline constexpr int TemplateLabel = 1; // Label2(2), 文本2xy
inline constexpr int TitleLabel = 2;    // Label2(0), 注册名xy
inline constexpr int Logo = 3;          // Image1, 图标xy
} // namespace HeaderItem

struct HeaderPoint {
    int left = 0; // twips
    int top = 0;
    bool operator==(const HeaderPoint&) const = default;
};

// Characters 1..5 give the left and 6..end the top, each by its numeric
// value; an empty text or non-digits give 0.
HeaderPoint ParseHeaderPosition(std::string_view text);
std::string FormatHeaderPosition(HeaderPoint point);

// The place an item is dragged to: the pointer's move from the press point
// added to the item's place, kept within 0 .. outer width − 260 (left) and
// 0 .. 570 (top); all in twips.
HeaderPoint DraggedHeaderPoint(HeaderPoint item, HeaderPoint press, HeaderPoint pointer, int windowOuterWidthTwips);
