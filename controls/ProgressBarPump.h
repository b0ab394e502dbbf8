#pragma once
// Lets pending events run from inside a long operation's loop: timers,
// repaints and other windows' updates go on, and so does input aimed at the
// widgets the caller allows (its Stop button); any other user input (mouse,
// keys, wheel, shortcuts, closing a window) is dropped, so no other command
// can start in the middle of the caller's loop.
#include <QList>
#include <QPointer>
#include <QWidget>

void RunPendingEvents(const QList<QPointer<QWidget>>& allowedInput);
