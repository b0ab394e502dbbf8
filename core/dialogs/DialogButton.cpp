/*
 * Builds a captioned, placed button whose click runs the given function.
 */
#include "core/dialogs/DialogButton.h"

#include "controls/Command.h"

Command* MakeDialogButton(QWidget* parent, const std::string& caption, const QRect& place,
                          std::function<void()> onClick)
{
    auto* button = new Command(parent);
    button->SetCaption(caption);
    button->setGeometry(place);
    // With the button as context, the connection ends with it.
    QObject::connect(button, &Command::Click, button, std::move(onClick));
    return button;
}
