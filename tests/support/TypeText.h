#pragma once
// Typing a text into a widget key by key, as a user types it (QTest's own
// typing takes ASCII only): one key press and release per character.
#include <QString>

class QObject;

void TypeText(QObject* receiver, const QString& text);
