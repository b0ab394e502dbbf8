#pragma once
// The base of the shared dialogs that make themselves topmost once they are
// shown. A shown window changes band here without being re-created: hiding
// a dialog in exec() would end its modal wait, and a re-created window loses
// its activation and focus.
#include <QDialog>

class ModalDialog : public QDialog
{
    Q_OBJECT
public:
    using QDialog::QDialog;

    // Places the dialog above every window that is not topmost, without
    // moving or resizing it.
    void makeTopmost();
};
