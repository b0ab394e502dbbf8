#pragma once
// Moving a finished file to its final name. Unlike a plain rename on Linux,
// an existing file of that name is never replaced: finding one is a failure
// the caller handles, as it was on Windows.
//
// Where the file system has no rename that refuses a taken name (some
// network folders), a hard link to the new name followed by removing the old
// one does the same; a program killed between the two would leave one file
// under two names (and a write through one would break the other). So such
// a move first leaves a note beside the old name, kept locked while the move
// runs; the next operation in that folder (FinishInterruptedMoves) finds a
// note no program holds, and finishes the move: the old name goes.
#include <string>
#include <system_error>

// Gives the file `from` the name `to` unless a file of that name exists.
// False on failure, with `error` set (std::errc::file_exists when `to` exists).
bool RenameWithoutReplacing(const std::string& from, const std::string& to, std::error_code& error);

// Finishes the moves a killed program left half done in `folder`: where the
// old and the new name still name one file, the old name goes. Gives the
// number of old names removed.
int FinishInterruptedMoves(const std::string& folder);

// The system calls RenameWithoutReplacing makes, which a test replaces to
// play a file system whose renameat2 refuses (EINVAL) or a program killed
// between the link and the unlink. A null member keeps the system's call.
struct RenameCalls {
    int (*renameNoReplace)(const char* from, const char* to) = nullptr;
    int (*link)(const char* from, const char* to) = nullptr;
};
// Gives back the calls it replaces; RenameCalls{} restores the system's.
RenameCalls SetRenameCalls(RenameCalls calls);
