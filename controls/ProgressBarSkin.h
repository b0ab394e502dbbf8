#pragma once
// The progress bar's skin picture, 38 x 17 pixels, drawn here once: the
// track's grey edge column, the track column, the glossy green bar and the lit
// and unlit indicator squares. The bar copies (and stretches) its regions.
#include <QImage>
#include <QRect>

namespace ProgressSkin {
inline const QRect kEdgeColumn(0, 0, 1, 17);
inline const QRect kTrackColumn(1, 0, 1, 17);
inline const QRect kGreenBar(3, 0, 11, 15);
inline const QRect kLitSquare(16, 0, 11, 11);
inline const QRect kUnlitSquare(27, 0, 11, 11);
inline constexpr QRgb kLitColour = 0xFF67B12C;
inline constexpr QRgb kUnlitColour = 0xFFADD48E;
inline constexpr QRgb kCornerColour = 0xFFC7E3E1;
} // namespace ProgressSkin

const QImage& ProgressBarSkin();
