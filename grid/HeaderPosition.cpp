/*
 * Converts header item places between their ten-character text and numbers, and limits a dragged
 * item to the title area.
 */
#include "grid/HeaderPosition.h"

#include <algorithm>
#include <cstdio>

namespace {

// The numeric value of a part of the text: its leading digits, 0 without any.
int LeadingNumber(std::string_view part)
{
    const std::size_t first = part.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return 0;
    long value = 0;
    // The cap stops the reading at nine digits, so the result fits an int.
    for (std::size_t i = first; i < part.size() && part[i] >= '0' && part[i] <= '9' && value < 100000000; ++i)
        value = value * 10 + (part[i] - '0');
    return static_cast<int>(value);
}

} // namespace

HeaderPoint ParseHeaderPosition(std::string_view text)
{
    // "0120000450" splits into "01200" and "00450", giving left 1200 and top 450.
    const std::string_view left = text.substr(0, std::min<std::size_t>(5, text.size()));
    const std::string_view top = text.size() > 5 ? text.substr(5) : std::string_view();
    return {LeadingNumber(left), LeadingNumber(top)};
}

std::string FormatHeaderPosition(HeaderPoint point)
{
    char buffer[32];
    // Five is a minimum width, so values must lie in 0 to 99999 to be read back unchanged.
    std::snprintf(buffer, sizeof buffer, "%05d%05d", point.left, point.top);
    return buffer;
}

HeaderPoint DraggedHeaderPoint(HeaderPoint item, HeaderPoint press, HeaderPoint pointer, int windowOuterWidthTwips)
{
    constexpr int kRightMargin = 260, kLowestTop = 570;
    int left = pointer.left - press.left + item.left;
    int top = pointer.top - press.top + item.top;
    // The outer max makes 0 win when the window is narrower than the margin.
    left = std::max(0, std::min(left, windowOuterWidthTwips - kRightMargin));
    top = std::max(0, std::min(top, kLowestTop));
    return {left, top};
}
