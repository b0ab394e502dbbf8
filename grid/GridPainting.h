#pragma once
// Drawing on the page view's boxes in the grid's font ("宋体" 9 in 6/12-pixel
// cells) with the drawing helpers' rules, and the raised separator line.
#include "core/Colours.h"

#include <exception>
#include <string_view>

class QPainter;

inline constexpr const char* kGridFace = "宋体";
inline constexpr double kGridPoints = 9;

// Text with its top-left corner at (x, y) in the painter's pen colour.
void GridText(QPainter& dc, int x, int y, std::string_view text);
// A one-pixel line, its end point left out.
void GridLine(QPainter& dc, int x1, int y1, int x2, int y2, ColorRef colour);
// A box without outline, right and bottom edges excluded.
void GridFill(QPainter& dc, int x1, int y1, int x2, int y2, ColorRef colour);
// A grey line with a white one right of it: the raised look of every separator.
void VerticalSeparator(QPainter& dc, int x, int y1, int y2);

// Runs one drawing step; a failing step is skipped and the next one runs.
template <typename Step>
void SkipFailingStep(Step&& step)
{
    try {
        step();
    } catch (const std::exception&) {
    }
}
