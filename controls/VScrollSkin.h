#pragma once
// The scroll bar's skin: one 68 x 107 picture, four columns of 17 pixels
// (normal, hover, pressed, disabled), each with the up and down arrows, the
// page-up and page-down buttons, the track, the thumb and its grip.
#include <QImage>
#include <QRect>

enum class VScrollLook { Normal = 0, Hover = 1, Pressed = 2, Disabled = 3 };

enum class VScrollSkinPart { UpArrow, DownArrow, PageUp, PageDown, Track, Thumb, ThumbTop, ThumbBody, ThumbBottom, Grip };

// The skin picture, drawn once.
const QImage& VScrollSkin();

// The skin region of a part in a look.
QRect VScrollSkinRect(VScrollSkinPart part, VScrollLook look);
