/*
 * Paints the label's text with DrawCellText from the top-left corner, in the label's own font and
 * text colour.
 */
#include "entryaids/CellLabel.h"

#include "core/Drawing.h"

#include <QPainter>

void CellLabel::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    dc.setFont(font());
    dc.setPen(palette().color(foregroundRole()));
    DrawCellText(dc, 0, 0, text().toStdString());
}
