#pragma once
// The program's own push button (Command) as the small dialogs place it.
#include <QRect>
#include <functional>
#include <string>

class Command;
class QWidget;

// A button with that caption at that place (pixels); onClick runs once per click.
Command* MakeDialogButton(QWidget* parent, const std::string& caption, const QRect& place,
                          std::function<void()> onClick);
