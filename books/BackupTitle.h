#pragma once
// Whose backups are whose. The opening copy, the backup generations in the
// program folder and the mirror copies are named from a title, and books of
// one file name in different folders have one title: left to it, the second
// book would replace the first one's mirror copy and push the first one's
// generations out. So each book has a title of its own for these files:
//   - the first book to claim its title T keeps the names it always had
//     (T + "_备份.KX8", ...);
//   - another book of the same title (letter case ignored) is named after its
//     folder too, T + "(" + the folder's name + ")", then with 2, 3, ...
//     added when that is taken as well; the folder's name is cut short where
//     the names would not fit the program folder.
// The claims are recorded in the settings file of the program folder,
// section 备份名 (keys 帐本n, the book's path, and 序号n, 0 for its own
// title, 1 for the one with the folder, 2 and up for those with a number),
// claimed while holding the file alone so two programs opening two such books
// at once cannot both take one title. A path the settings file (GBK) cannot
// spell is never recorded, and claims are compared exactly as written. A
// title too long for its names in the program folder is cut short.
//
// The claims are one program folder's memory only: other computers sharing a
// mirror folder keep their own. Which files are a book's is told by the files
// themselves (BackupOwnership.h); these titles are the names tried first. A claim is given up only when its
// book is gone from a folder that is there (deleted, moved or renamed); a book
// on a folder that cannot be reached now (an unmounted disk, a network share)
// keeps its claim.
#include <string>

namespace BookFiles {

// The title the program-folder and mirror files of the book `bookPath` are
// named from, claimed for it when it has none yet. Empty when no title of
// its own fits the program folder (the book then has no backups). When the
// settings file cannot be changed, the book's own title.
std::string BackupTitle(const std::string& programFolder, const std::string& bookPath);

// The book's title of kind `kind` (0 its own, 1 with its folder's name, 2 and
// up with a number too), fitted to the program folder; empty when none fits.
std::string BackupTitleOfKind(const std::string& programFolder, const std::string& bookPath, int kind);
inline constexpr int MostBooksOfOneTitle = 100;

} // namespace BookFiles
