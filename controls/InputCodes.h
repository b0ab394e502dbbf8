#pragma once
// Mouse buttons, shift keys and key codes as the drawn controls report them in
// their events: buttons 1 left, 2 right, 4 middle; shift state 1 Shift,
// 2 Ctrl, 4 Alt; key codes are the classic virtual-key numbers (38 Up,
// 40 Down, 65 for A, ...).
#include <QKeyEvent>
#include <QPointF>
#include <Qt>

class QWidget;

int ButtonCode(Qt::MouseButton button);
int ButtonMask(Qt::MouseButtons buttons);
int ShiftMask(Qt::KeyboardModifiers modifiers);
int VirtualKeyCode(const QKeyEvent& event);
// The character code a typed key gives (0 when it types nothing).
int KeyAsciiCode(const QKeyEvent& event);

// A move a control receives with the pointer outside it (its edges count as
// inside): such moves come only while a button is held, and the platform keeps
// the pointer's leave until the release, so the control ends its hover on them.
bool PointerOutside(const QWidget& control, const QPointF& position);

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
