#pragma once
// Mouse buttons, shift keys and key codes as the drawn controls report them in
// their events: buttons 1 left, 2 right, 4 middle; shift state 1 Shift,
// 2 Ctrl, 4 Alt; key codes are the classic virtual-key numbers (38 Up,
// 40 Down, 65 for A, ...).
#include <Qt>

class QKeyEvent;

int ButtonCode(Qt::MouseButton button);
int ButtonMask(Qt::MouseButtons buttons);
int ShiftMask(Qt::KeyboardModifiers modifiers);
int VirtualKeyCode(const QKeyEvent& event);
// The character code a typed key gives (0 when it types nothing).
int KeyAsciiCode(const QKeyEvent& event);
