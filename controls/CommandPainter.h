#pragma once
// Paints a Command button from its model onto the button's retained surface:
// face, gradient, borders, rings and bevels by style and state, the caption in
// its looks and effects, and the picture with its transparent colour.
#include "controls/ControlPicture.h"
#include "core/Colours.h"

#include <QImage>

class CommandModel;

void PaintCommand(QImage& surface, CommandModel& model);

// Draws one picture onto the surface at (x, y), w x h, leaving pixels of the
// transparent colour alone. paint >= 0 paints every other pixel in that
// colour (with darkOnly: only pixels whose r + g + b <= 384); else grey turns
// them into their grey value, blend mixes (surface + 2 * picture) / 3, or the
// picture pixel is copied.
void BlitPicture(QImage& surface, int x, int y, int w, int h, const ControlPicture& picture,
                 ColorRef transparent, ColorRef paint, bool darkOnly, bool grey, bool blend);
