/*
 * Binds the general drawing helpers to the grid's font, one-pixel solid lines and borderless
 * boxes, leaving callers only position and colour to choose.
 */
#include "grid/GridPainting.h"

#include "core/Drawing.h"
#include "grid/GridGeometry.h"

void GridText(QPainter& dc, int x, int y, std::string_view text)
{
    DrawFontText(dc, x, y, text, kGridPoints, kGridFace, false, false, false, false, 0);
}

void GridLine(QPainter& dc, int x1, int y1, int x2, int y2, ColorRef colour)
{
    DrawLine(dc, x1, y1, x2, y2, colour, 1, PenSolid);
}

void GridFill(QPainter& dc, int x1, int y1, int x2, int y2, ColorRef colour)
{
    // The null pen suppresses the outline; the last colour fills the box.
    DrawBox(dc, x1, y1, x2, y2, colour, PenNull, colour);
}

void VerticalSeparator(QPainter& dc, int x, int y1, int y2)
{
    GridLine(dc, x, y1, x, y2, GridColour::Grey);
    GridLine(dc, x + 1, y1, x + 1, y2, GridColour::White);
}
