#pragma once
// The hover boxes of the page view (Shape1 over a cell, Shape2 over a row
// number or status mark, Shape3 over a column name) and the row bar Shape4
// that tints the edited row. None of them takes the mouse: events go to the
// picture box beneath.
#include "core/Colours.h"

#include <QWidget>

class PictureBox;

// A rectangle outline, transparent inside.
class HoverFrame : public QWidget {
public:
    HoverFrame(const QString& name, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A bar that combines its colour with the grid's drawing beneath it by a
// bitwise AND (the mask pen), so the row keeps its text and lines, tinted.
class RowTint : public QWidget {
public:
    RowTint(const QString& name, PictureBox* grid, ColorRef colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PictureBox* grid_;
    ColorRef colour_;
};
