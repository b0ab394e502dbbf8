#pragma once
// Whose copy a file under a backup name is: the file tells it itself, by the
// identity and the state mark the book carries (BookIdentity.h, BookState.h),
// never by its name or by what one computer's settings file claims. In each
// folder, a book's opening copy, generations and mirror copies take the first
// of its backup titles (BackupTitle.h) whose names there are free or hold
// states of this book that nobody has changed since. A title with a name
// taken by anything else — another book's copy, a book that lives there, a
// file the user put there, a copy of an older program that carries no
// identity, a copy of this book opened and changed as a book of its own — is
// left to it: nothing under it is replaced, and this book's copies take the
// next title, one the user can tell apart. This holds across computers that
// share a mirror folder, since each file says whose it is.
#include "core/storage/BookState.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace BookFiles {

enum class NameOwner {
    Free,        // no file has the name, in any letter case
    ThisBook,    // a state of the book unchanged since (CopyState::Unchanged), its title in any letter case
    ChangedCopy, // a copy of the book changed since as a book of its own: another's too
    Other,       // anything else, and a file whose extension is spelled otherwise than the name's
};

// Who has the name `path` for the book `book`. A write cut off in the file
// there is put back by the engine before it is read.
NameOwner OwnerOfName(const std::string& path, const BookStates& book);

// The names a title gives in the program folder (the opening copy, the three
// generations and the oldest set aside) and in a mirror folder (the mirror
// book and the three generations).
std::vector<std::string> ProgramFolderNames(std::string_view title);
std::vector<std::string> MirrorFolderNames(std::string_view title);

using NamesOfTitle = std::function<std::vector<std::string>(std::string_view title)>;

// The title a book's files take in a folder.
struct FolderTitle {
    std::string title; // empty when none is free or the book's
};

// The title the files named `names` of the book `bookPath` (identified and
// marked `book`) take in `folder`: `preferred` first, then the book's titles
// of kind 0, 1, 2, ...; the first whose names are free or hold unchanged
// states of this book only.
FolderTitle OwnTitleIn(const std::string& folder, const NamesOfTitle& names, const std::string& preferred,
                       const std::string& programFolder, const std::string& bookPath, const BookStates& book);

// The title of the book's opening copy and generations in the program folder
// (the title its settings file claims for it tried first), and of its copies
// in the mirror folder `folder` (the program folder's title tried first).
FolderTitle ProgramFolderTitle(const std::string& programFolder, const std::string& bookPath,
                               const BookStates& book);
FolderTitle MirrorFolderTitle(const std::string& folder, const std::string& programTitle,
                              const std::string& programFolder, const std::string& bookPath, const BookStates& book);

} // namespace BookFiles
