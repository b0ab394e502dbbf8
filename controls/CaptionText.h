#pragma once
// Button captions: "&" marks the access key (underlined), "&&" draws one "&";
// the text breaks at blanks (and between Chinese characters) to the width of
// its box, every line centred, lines one font height apart.
#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <string_view>
#include <vector>

struct CaptionLayout {
    std::vector<QString> lines;
    std::vector<int> widths;
    int underlineLine = -1;  // line and character of the access key, -1: none
    int underlineChar = -1;
    int lineHeight = 12;
    int width() const;
    int height() const { return int(lines.size()) * lineHeight; }
};

CaptionLayout LayoutCaptionText(std::string_view caption, int boxWidth, int pixelHeight);

// The box keeps its left and top; right and bottom bound the wrapped text.
QRect MeasureCaption(std::string_view caption, const QRect& box, int pixelHeight);

// Draws the caption in the painter's font into the box, lines centred in it.
void DrawCaptionText(class QPainter& dc, const QRect& box, std::string_view caption, const QColor& colour);

// The access key of a caption: the character after the first single "&",
// lower-cased; 0 when the caption has none.
char32_t CaptionAccessKey(std::string_view caption);
