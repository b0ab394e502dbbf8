#pragma once
// Removing what an operation that builds a file under a name of its own (a
// copy made into a new book, FileSafety.h's temporaries) left when its
// program died. Part of the file door (core/FileSafety): the same terms as
// RemoveAbandonedTemporaries there.
#include <functional>
#include <string>

// Removes the files of `folder` whose names `leftBy` accepts, as far as no
// program is making them any more: none holds a lock on one and none was
// written for a minute (the age alone decides where the file system has no
// locks). Their maker keeps writing such a file, or a lock on it, while it
// lives. Nothing else in the folder is touched. Gives the number removed.
int RemoveAbandonedFiles(const std::string& folder, const std::function<bool(const std::string& name)>& leftBy);
