#pragma once
// The file door: every file the program creates, writes, copies, moves or
// removes goes through here (books, backups, mirrors, journals, exports,
// charts, prints, settings, the trash, temporaries); only the database
// engine's layer writes its books itself. A test names any other file of the
// program that calls the file system's rename, remove, copy or a write-open.
//
// The door judges each target once for every caller (JudgeTarget):
//   - a name of a book's journal is never written: the engine would play
//     whatever is there into the book;
//   - a file that is not a book never takes a book's name (any letter case);
//   - a file a program has open as a book, or holds alone (BookPresence),
//     is never replaced, moved or removed under it, unless this program is
//     the one holding it alone;
//   - a journal beside an existing file belongs to that file: a taken name is
//     refused before anything is touched, and a file with a journal is not
//     replaced; a journal is cleared (into the trash) only where no file has
//     the name in any letter case;
//   - a name longer than the folder takes is refused;
//   - the program's own files (the settings file, the templates:
//     core/ProgramFiles.h) are written by their own writers only;
//   - a move a killed program left half done (RenameWithoutReplacing) is
//     finished first.
//
// Copying, moving into place and removing files so that no failure loses data.
// Linux differs from Windows in ways that can: a rename replaces an existing
// file silently, a copy can be made onto its own source (through a symlink, a
// hard link or another spelling), and deleting is for good. These helpers are
// the one place that guards those traps:
//   - a copy is written under a temporary name in the target's folder, flushed
//     to disk, and only then renamed into place, so a failed copy never leaves
//     a half file under a real name;
//   - an existing target is replaced only when the caller asks, and then in
//     one rename once the new file is complete;
//   - a copy or move onto the source itself is refused;
//   - removing means the desktop's trash (core/DesktopTrash.h), never a
//     permanent delete.
// Paths are UTF-8.
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// Errors of these helpers that the system has no code for.
enum class FileSafetyError {
    SameFile = 1,  // the target is the source itself
    BookName,      // a file that is not a book would take a book's name
    JournalName,   // the name is a book journal's
    OpenAsBook,    // a program has the file open as a book, or holds it alone
    JournalBeside, // the file keeps the journal of a write cut off in it
    ProgramFile,   // the name is one of the program's own files (core/ProgramFiles.h)
};
const std::error_category& FileSafetyCategory();
std::error_code make_error_code(FileSafetyError error);
template <> struct std::is_error_code_enum<FileSafetyError> : std::true_type {};

// What to do when the target name is taken.
enum class ExistingTarget { Keep, Replace };

// What the file written, copied or moved to a target is.
enum class WrittenFile {
    Book,    // a book, a backup, a mirror copy, a book being built: any name but a journal's
    Other,   // anything else (exports, charts, prints): never a book's name nor a program's own file
    Settings, // the settings file, by its writer (core/SettingsFile.h): never a book's name; a
              // file that may not be written (read-only) is not replaced
    InTrash, // a file put into the trash, under the name it had
};

// Whether `name` (a file name or path) ends in a book's extension, or is a
// book journal's name, letter case ignored.
bool HasBookExtension(std::string_view name);
bool IsJournalName(std::string_view name);
// The journal the engine pairs with the file at `path`.
std::string JournalBeside(const std::string& path);

// The door's judgement of `target` as the place of a file of kind `kind`:
// empty when it may be written (see the list at the top), else why not
// (std::errc::file_exists for a taken name with Keep or in another letter
// case, FileSafetyError, std::errc::filename_too_long). A journal left beside
// a free name goes to the trash here; failing that is the error.
std::error_code JudgeTarget(const std::string& target, WrittenFile kind, ExistingTarget mode);
// The same for a file about to be moved away or removed: empty, or
// OpenAsBook while a program has it open as a book or holds it alone.
std::error_code JudgeSource(const std::string& source);

// Writes `bytes` as the whole file `target` (a file of kind `kind`,
// replacing what is there as `mode` says) through a temporary beside it,
// flushed to disk before it takes the name. The temporary is locked while it
// is written, and the temporaries earlier writes to `target` left when they
// died go first (RemoveAbandonedTemporaries). False, with `error`, when the
// door refuses the target or the write fails; the target is then as it was.
bool WriteFileWhole(const std::string& target, std::string_view bytes, ExistingTarget mode, std::error_code& error,
                    WrittenFile kind = WrittenFile::Other);

// Removes for good a file the program made for itself and no longer needs
// (a temporary, a failed build, a dropped backup generation). Refused
// (OpenAsBook) while a program has it open as a book or holds it alone.
bool RemoveFile(const std::string& path, std::error_code& error);

// Whether `a` and `b` name the same file as a book: the same file on disk
// (through any symlink, hard link, ".." or "//" spelling), or — when one of
// them does not exist — the same real folder and names equal ignoring letter
// case ("家用.KX8" is "家用.kx8", as it is where names ignore case).
// Two existing files in one folder whose names differ only in case are also
// the same book here: a copy of one onto the other is never what the user meant.
bool IsSameFile(const std::string& a, const std::string& b);

// A name beside `target` (same folder, so the final rename stays on one file
// system) that no file has yet: "<target>.~tmpXXXXXX". The file is created
// empty and belongs to the caller. Empty on failure, with `error` set.
std::string CreateTemporaryBeside(const std::string& target, std::error_code& error);

// The name CreateTemporaryBeside takes for `target`, with the six "X" where
// it puts six characters of its own: as long as any temporary of `target`.
std::string TemporaryPattern(const std::string& target);

// Removes what copies to `target` left behind when they died (a killed or
// crashed program): the temporaries CreateTemporaryBeside made for exactly
// this target, as far as no copy is writing them any more, that is, none
// holds the lock a copy keeps on its temporary and none was written for a
// minute (the age alone decides where the file system has no locks). Nothing
// else in the folder is touched. Gives the number removed.
int RemoveAbandonedTemporaries(const std::string& target);
// The same for several targets in one folder, read once.
int RemoveAbandonedTemporaries(const std::vector<std::string>& targets);

// Copies `from` to `to` through a temporary file beside `to`, keeping the
// source's permission bits, then moves it into place as MoveIntoPlace does.
// The temporary is locked while it is written, and the temporaries earlier
// copies to `to` left when they died go first (RemoveAbandonedTemporaries).
// Refused with FileSafetyError::SameFile when `to` is `from` itself
// (IsSameFile), with std::errc::file_exists when `to` is taken (see
// MoveIntoPlace). On any failure `to` is as it was and no temporary file is left.
// The door judges `to` as a file of kind `kind` (JudgeTarget).
bool CopyFileSafely(const std::string& from, const std::string& to, ExistingTarget mode, std::error_code& error,
                    WrittenFile kind = WrittenFile::Book);

// Gives the finished file `from` the name `to` in one rename. With Keep, a
// name taken by another file in any letter case is std::errc::file_exists;
// with Replace, the old `to` is replaced (but a file whose name differs only
// in letter case is still refused, so no folder ends up with two books that
// differ only in case). Moving a file onto another name of itself (a hard
// link, a symlink, ".." spelling) is refused with FileSafetyError::SameFile;
// moving it to its own name in another letter case renames it; moving it to
// exactly its own name does nothing and succeeds. The door judges `from`
// (JudgeSource) and `to` as a file of kind `kind` (JudgeTarget).
bool MoveIntoPlace(const std::string& from, const std::string& to, ExistingTarget mode, std::error_code& error,
                   WrittenFile kind = WrittenFile::Book);

// The path of a file in the folder of `path` whose name equals the name of
// `path` ignoring letter case, preferring the exact spelling; empty when none.
std::string ExistingNameIgnoringCase(const std::string& path);

// Moves the file into the desktop's home trash (HomeTrashFolder), making the
// trash when it is missing; a name already in the trash gives the file a
// unique one there. A file on another file system is copied in whole and only
// then removed. When the trash cannot be made or the move fails, the file
// stays where it is and the result is false with the system's error; it is
// never deleted for good. The one way the program trashes a file. Refused
// (JudgeSource) while a program has the file open as a book or holds it alone.
// `whereInTrash`, when given, receives the trashed path.
bool MoveToTrash(const std::string& path, std::error_code& error, std::string* whereInTrash = nullptr);
