#pragma once
// Paints the drawn tree's walk: white ground, row highlights (selected,
// hovered, marked), labels with their child counts, connector lines, expand
// boxes, and the border.
#include <QImage>

class TreeViewModel;

// Walks the model (which updates its drawn-row map and scroll ranges) and
// draws into the image of the control's size.
void PaintTreeView(QImage& image, TreeViewModel& model);
