#pragma once
// Copied entries on the system clipboard (QClipboard): their text in the text
// format every program reads and, beside it, their source in the program's own
// format (EntryClipboardSource.h).
#include "mainwindow/EntryClipboardSource.h"

#include <optional>

// Replaces what the clipboard holds by the entries (a text without a source
// when `source` is empty).
void PutEntriesOnClipboard(const EntryClipboardContents& entries);

// What the clipboard holds: its text, and the source beside it when there is
// one; nullopt when it holds no text.
std::optional<EntryClipboardContents> EntriesOnClipboard();
