#pragma once
// Lets pending window events run while a long operation holds the user
// interface thread: timers fire and windows repaint, but user input (mouse
// buttons, keys, wheel, shortcuts, a click on a window's close box) is held
// back and dropped, so no command starts in the middle of the operation.
// Input aimed at the widgets passed (a Stop button) and their children goes
// through, so the operation can be stopped.
#include <QPointer>
#include <QWidget>
#include <vector>

void PumpEventsWithoutUserInput(const std::vector<QPointer<QWidget>>& allowed = {});

// True for the event types the pump holds back.
bool IsUserInputEvent(int eventType);
