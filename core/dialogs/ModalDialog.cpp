/*
 * Hands the dialog to SetTopmost with the flag switched on.
 */
#include "core/dialogs/ModalDialog.h"

#include "core/AppGlobals.h"

void ModalDialog::makeTopmost()
{
    SetTopmost(this, true);
}
