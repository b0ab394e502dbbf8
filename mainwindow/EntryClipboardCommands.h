#pragma once
// 帐目复制, 帐目粘贴 on the page on screen, with the clipboard and the sync
// switch passed in by the window (no widgets here). 帐目剪切 is the copy
// followed by the delete command.
#include <functional>
#include <optional>
#include <string>

// Copies the selected entries: their cells lose every CR in the page (the
// book is not written), the text goes to `putText`, and the messages follow.
// True when something was copied.
bool CopySelectedEntries(const std::function<void(const std::string&)>& putText);

// Appends the entries of the clipboard text (nullopt: the clipboard holds no
// text) as normal, editable entries keeping their copied operator and time:
// refused while `allowModification` is off; otherwise the sync switch is
// released and the open edit committed, the whole text is checked before
// anything is added, and the rows, their undo step and the page go in
// together or not at all. True when entries were added.
bool PasteEntries(bool allowModification, const std::optional<std::string>& clipboardText,
                  const std::function<void()>& releaseSyncSwitch);
