#pragma once
// Mouse buttons, shift keys and key codes as the drawn controls report them in
// their events: buttons 1 left, 2 right, 4 middle; shift state 1 Shift,
// 2 Ctrl, 4 Alt; key codes are the classic virtual-key numbers (38 Up,
// 40 Down, 65 for A, ...).
#include <QKeyEvent>
#include <QPoint>
#include <Qt>

#include <functional>

class QWidget;

int ButtonCode(Qt::MouseButton button);
int ButtonMask(Qt::MouseButtons buttons);
int ShiftMask(Qt::KeyboardModifiers modifiers);
int VirtualKeyCode(const QKeyEvent& event);
// The character code a typed key gives (0 when it types nothing).
int KeyAsciiCode(const QKeyEvent& event);

// Where a control's leave poll finds the pointer, in the control's pixels:
// the probed global position mapped in, or a point outside the control once
// it is no longer shown (a closed window's control is never under the pointer).
QPoint PolledPointer(const QWidget& control, const std::function<QPoint()>& globalProbe);

// Hands a key press to a control's model the way the controls report keys:
// KeyDown with code and shift state, then KeyPress when the key types a
// character; a release is KeyUp. The model has keyDown(code, shift),
// keyPress(ascii) and keyUp(code, shift).
template <class Model>
void RelayKeyPress(Model& model, const QKeyEvent& event)
{
    model.keyDown(VirtualKeyCode(event), ShiftMask(event.modifiers()));
    if (const int ascii = KeyAsciiCode(event); ascii != 0)
        model.keyPress(ascii);
}

template <class Model>
void RelayKeyRelease(Model& model, const QKeyEvent& event)
{
    model.keyUp(VirtualKeyCode(event), ShiftMask(event.modifiers()));
}
