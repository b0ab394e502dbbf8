#pragma once
// 帐目复制, 帐目粘贴 on the page on screen, with the clipboard and the sync
// switch passed in by the window (no widgets here). 帐目剪切 is the copy
// followed by the delete command.
#include "mainwindow/EntryClipboardSource.h"

#include <functional>
#include <optional>

// Copies the selected entries: their cells lose every CR in the page (the
// book is not written), their text and source go to `put`, and the messages
// follow. True when something was copied.
bool CopySelectedEntries(const std::function<void(const EntryClipboardContents&)>& put);

// Appends the entries of the clipboard (nullopt: it holds no text) as normal,
// editable entries keeping their copied operator and time: refused while
// `allowModification` is off; otherwise the sync switch is released and the
// open edit committed, the whole text is checked before anything is added,
// each cell taken by the type it was copied from and the column it lands in
// (PastedEntryCells.h; a cell it cannot take refuses the whole paste, by
// name), and the rows, their undo step and the page go in together or not at
// all. True when entries were added.
bool PasteEntries(bool allowModification, const std::optional<EntryClipboardContents>& clipboard,
                  const std::function<void()>& releaseSyncSwitch);
