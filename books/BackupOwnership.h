#pragma once
// Whose copy a file under a backup name is: the file tells it itself, by the
// identity the book carries (BookIdentity.h), never by its name or by what
// one computer's settings file claims. In each folder, a book's opening copy,
// generations and mirror copies take the first of its backup titles
// (BackupTitle.h) whose names there are free or hold copies of this book
// only. A title with a name taken
// by anything else — another book's copy, a book that lives there, a file the
// user put there, a copy of an older program that carries no identity — is
// left to it: nothing under it is replaced, and this book's copies take the
// next title, one the user can tell apart. This holds across computers that
// share a mirror folder, since each file says whose it is.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace BookFiles {

enum class NameOwner {
    Free,     // no file has the name, in any letter case
    ThisBook, // a copy of the book (it carries the book's identity), its title in any letter case
    Other,    // anything else, and a file whose extension is spelled otherwise than the name's
};

// Who has the name `path` for the book whose identity is `identity`. A write
// cut off in the file there is put back by the engine before it is read.
NameOwner OwnerOfName(const std::string& path, const std::string& identity);

// The names a title gives in the program folder (the opening copy, the three
// generations and the oldest set aside) and in a mirror folder (the mirror
// book and the three generations).
std::vector<std::string> ProgramFolderNames(std::string_view title);
std::vector<std::string> MirrorFolderNames(std::string_view title);

using NamesOfTitle = std::function<std::vector<std::string>(std::string_view title)>;

// The title the files named `names` of the book `bookPath` (identity
// `identity`) take in `folder`: `preferred` first, then the book's titles of
// kind 0, 1, 2, ...; the first whose names are free or hold copies of this
// book only. Empty when none is.
std::string OwnTitleIn(const std::string& folder, const NamesOfTitle& names, const std::string& preferred,
                       const std::string& programFolder, const std::string& bookPath, const std::string& identity);

// The title of the book's opening copy and generations in the program folder
// (the title its settings file claims for it tried first), and of its copies
// in the mirror folder `folder` (the program folder's title tried first).
std::string ProgramFolderTitle(const std::string& programFolder, const std::string& bookPath,
                               const std::string& identity);
std::string MirrorFolderTitle(const std::string& folder, const std::string& programTitle,
                              const std::string& programFolder, const std::string& bookPath,
                              const std::string& identity);

} // namespace BookFiles
