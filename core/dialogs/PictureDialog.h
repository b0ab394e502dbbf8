#pragma once
// The frame shared by the input box and the book-password box: the program's
// picture in the top-left corner, and Esc that closes nothing (only the
// box's own buttons and its close box do).
#include "core/dialogs/ModalDialog.h"

class PictureDialog : public ModalDialog
{
    Q_OBJECT
public:
    using ModalDialog::ModalDialog;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
