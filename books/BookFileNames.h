#pragma once
// The names of the files the program derives from a book's file name, and
// the judgement whether a name leaves room for all of them. Every place that
// makes one of these files takes its name from here, so the judgement knows
// each of them in its longest form:
//   beside the book:    its journal (the engine's), a copy's temporary, the
//                       optimiser's safety copy (with a copy's temporary), the
//                       compacted book and the compaction's temporary (each a
//                       database with its journal), and the temporary a new
//                       book is built under (with its journal);
//   program folder:     the opening copy and the three backup generations,
//                       named from the book's title T (its file name without
//                       the last four characters), each with a copy's
//                       temporary, and the oldest generation set aside (with one too);
//   mirror folders:     T + ".KX8" and the generations, each with a temporary.
// Each name must fit the file systems of the book's folder and of the program
// folder, and each whole path in those two folders the database engine's
// path limit (EnginePaths.h). Mirror folders are a setting that changes apart
// from the book: a mirror copy that cannot be written there is told as a
// mirror failure, not judged here. The trash shortens a name until its own
// derived names fit (DesktopTrash), so it never limits a book's name.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace BookFiles {

std::string BookTitle(std::string_view bookPath);
std::string OpeningCopyName(std::string_view title);                // T + "_BAK~~~~.kx8"
std::string GenerationName(std::string_view title, int generation); // 1..3: T + "_备份.KX8", "_备份2.KX8", "_备份3.KX8"
std::string RetiredGenerationName(std::string_view title);          // the third set aside while the others move
std::string MirrorBookName(std::string_view title);                 // T + ".KX8"

// The name a new book is built under in its folder before it takes its own;
// `unique` is the 32 hexadecimal digits of a fresh identifier.
std::string NewBookTemporaryName(std::string_view unique);
// Whether `name` is one a new book's build leaves behind: such a name, its
// journal, or a copy's temporary of it (FileSafety.h, CreateTemporaryBeside).
bool IsNewBookBuildName(std::string_view name);

// The names of the files derived from the book file `bookName` (itself
// included), each in its longest form, by the folder they lie in.
struct DerivedNames {
    std::vector<std::string> besideTheBook;
    std::vector<std::string> inProgramFolder;
    std::vector<std::string> inMirrorFolders;
};
DerivedNames NamesDerivedFrom(const std::string& bookName);

// Whether the book at `bookPath` can be kept: every name derived from its
// file name fits the file systems of its folder and of the program folder,
// and every path derived in those folders the engine's path limit.
bool NameFits(const std::string& bookPath);

// Whether the files named from `title` in the program folder and in the
// mirror folders (the opening copy, the generations, the mirror book, each in
// its longest form) fit the program folder's file system and, there, the
// engine's path limit.
bool BackupTitleFits(std::string_view title, const std::string& programFolder);

} // namespace BookFiles

// The optimiser's safety copy and compacted book: the book's path with its
// last three characters replaced by "BAK" and "NEW".
std::string SafetyCopyPath(const std::string& book);
std::string CompactedPath(const std::string& book);
