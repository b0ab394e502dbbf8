#pragma once
// The desktop's trash, where "delete" puts a file so the user can take it
// back: the home trash of the freedesktop.org trash specification,
// $XDG_DATA_HOME/Trash, or ~/.local/share/Trash when XDG_DATA_HOME is unset,
// empty or not an absolute path. A trashed file lies in its files/ folder and
// is described by info/<name>.trashinfo (its original path and the time it
// was trashed), which is what lets a file manager restore it.
#include <string>

// The home trash folder (without a trailing separator); it may not exist yet.
std::string HomeTrashFolder();
