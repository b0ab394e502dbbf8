#pragma once
// The fixed-pitch text of a printed page. The table is set in "宋体", which
// on paper is a Ming face whose half-width cell is half its size (6 pixels
// and 12 for a CJK character at 9 points, 96 pixels per inch), as the
// layouts count; its text is drawn in character cells (C wide for a
// half-width character, 2 C for a CJK one), so the fields of every line fall
// into the columns of the grid on any target. The screen keeps its own faces.
#include <QFont>
#include <QPointF>
#include <string>
#include <string_view>

class QPaintDevice;
class QPainter;

inline constexpr double PageFontPoints = 9;
// The face standing in for "宋体" on paper (Debian fonts-arphic-uming).
inline constexpr const char* PaperFontFamily = "AR PL UMing CN";

// A font by its stored face name and size in points, never bold or italic;
// "宋体" (and any face the platform lacks) is the paper face.
QFont PrintFont(std::string_view faceName, double points);
// The table's font at print scale s: "宋体", 9 × s points.
QFont PageFont(double scale);

// The measures the layout is made of, taken on the target that is drawn on.
struct PageMetrics {
    double H = 0; // text height of "属"
    double L = 0; // line height, H × line spacing
    double C = 0; // width of "a", one half-width cell
};
PageMetrics MeasurePage(QPaintDevice* device, double scale, double lineSpacing);

// Writes the text with its top-left corner at topLeft, one character per
// cell (two cells for a double-byte one), in the painter's font and pen.
void DrawCells(QPainter& painter, QPointF topLeft, std::string_view text, double cellWidth);
