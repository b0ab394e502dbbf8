#pragma once
// Paints the drawn scroll bar from its state: every part a stretched copy of
// its skin region in the look that the part's hover or pressed state, or the
// disabled state, calls for.
#include "controls/VScrollModel.h"
#include "controls/VScrollSkin.h"

class QPainter;

// The look a part is drawn in: hover when the part state is its name, pressed
// when it is its name followed by "按", disabled whenever the bar is.
VScrollLook VScrollPartLook(const VScrollModel& model, const QString& partName);

void PaintVScroll(QPainter& dc, const VScrollModel& model);
