#pragma once
// The pictures of the toolbar's 25 buttons, drawn by the program itself: a
// small glyph in its own colour on a transparent 15 × 15 image.
#include <QImage>

inline constexpr int ToolButtonCount = 25;
inline constexpr int ToolPictureSize = 15;

QImage ToolPicture(int index);

// The always-on-top pin's picture.
QImage PinPicture();
