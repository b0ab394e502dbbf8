#pragma once
// The names of the files the program derives from a book's file name, and
// the judgement whether a name leaves room for all of them. Every place that
// makes one of these files takes its name from here, so the judgement knows
// each of them in its longest form:
//   beside the book:    its journal (the engine's), a copy's temporary, the
//                       optimiser's safety copy and compacted book, with
//                       their temporary and journal;
//   program folder:     the opening copy and the three backup generations,
//                       named from the book's title T (its file name without
//                       the last four characters), each with a copy's
//                       temporary, and the oldest generation set aside;
//   mirror folders:     T + ".KX8" and the generations, each with a temporary.
// The trash shortens a name until its own derived names fit (DesktopTrash),
// so it never limits a book's name.
#include <cstddef>
#include <string>
#include <string_view>

namespace BookFiles {

std::string BookTitle(std::string_view bookPath);
std::string OpeningCopyName(std::string_view title);                // T + "_BAK~~~~.kx8"
std::string GenerationName(std::string_view title, int generation); // 1..3: T + "_备份.KX8", "_备份2.KX8", "_备份3.KX8"
std::string RetiredGenerationName(std::string_view title);          // the third set aside while the others move
std::string MirrorBookName(std::string_view title);                 // T + ".KX8"

// The longest name, in bytes, of the book file `bookName` or of any file
// derived from it.
std::size_t LongestDerivedName(const std::string& bookName);

// Whether the book at `bookPath` can be kept: every name derived from its
// file name fits the file systems of its folder and of the program folder.
bool NameFits(const std::string& bookPath);

} // namespace BookFiles

// The optimiser's safety copy and compacted book: the book's path with its
// last three characters replaced by "BAK" and "NEW".
std::string SafetyCopyPath(const std::string& book);
std::string CompactedPath(const std::string& book);
