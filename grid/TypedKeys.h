#pragma once
// How the program's filtered text boxes (the cell editor, the entry editor's
// fields, the filters' range boxes) take keys: the text a key types (a
// printable character without Ctrl, Enter or Esc) and the text an input
// method commits go to the box's typing hook, which decides what is
// inserted; every other key is the box's own.
#include <QString>

#include <functional>

class QInputMethodEvent;
class QKeyEvent;

using TypedTextHook = std::function<void(const QString&)>;

// True when the key types text and `typed` took it (Enter arrives as "\r").
bool SendTypedKey(const QKeyEvent& event, const TypedTextHook& typed);

// An input method's commit: the composition ends through `ownHandling` (the
// box's own handling, given an event without text) and the committed text
// goes to `typed`. False, with nothing done, when the event commits nothing.
bool SendCommittedText(const QInputMethodEvent& event, const std::function<void(QInputMethodEvent*)>& ownHandling,
                       const TypedTextHook& typed);
