#pragma once
// Carries out a paint plan of the drawn tree on its surface.
#include "controls/TreeViewPlan.h"

class QImage;

void PaintTreePlan(QImage& surface, const TreePaintPlan& plan, ColorRef textColour);
