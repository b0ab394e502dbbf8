/*
 * Paints the dialog picture and filters key presses.
 */
#include "core/dialogs/PictureDialog.h"

#include "core/dialogs/DialogLayout.h"

#include <QKeyEvent>
#include <QPainter>

void PictureDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintDialogPicture(painter);
}

void PictureDialog::keyPressEvent(QKeyEvent* event)
{
    // QDialog's own handler would reject the dialog on Esc.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}
