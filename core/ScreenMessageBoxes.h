#pragma once
// The message box as it appears on screen (ScreenMessageBoxes.cpp shows it
// modally); made apart so that its layout can be looked at.
#include "core/MessageBoxes.h"

#include <memory>

class QMessageBox;
class QWidget;

// The least width of a title bar that shows a title of `titleWidth` pixels
// whole beside the window's icon and three buttons.
constexpr int TitleBarWidth(int titleWidth) { return titleWidth + 96; }

// The box for the request, its buttons added, owned by `owner`; wide enough
// for its title beside the title bar's buttons.
std::unique_ptr<QMessageBox> MakeScreenMessageBox(const MessageRequest& request, QWidget* owner);
