#pragma once
// Where a book's copies go, and the word owed to the user when they go
// elsewhere. In each folder (the program folder, each mirror folder) a book's
// copies are written under one of its backup titles (BackupOwnership.h). The
// program folder's settings file records, for each book (by its path), the
// title its copies were last written under in each folder, and the notices
// of moves not told yet (a book's first copies in a folder moved when they
// go elsewhere than the title claimed for it, BackupTitle.h). A move is recorded together with its notice, in one change of the
// settings file, before the first copy is written under the new title; so a
// program killed after any later step, or another program of the same
// folder closing the same book, finds the move recorded and records it no
// second time. The notice waits there until a run of the book on this
// program folder takes it (TakeOwedNotices) once its new copy is there, and
// is told that once.
//
// Section 备份去向: keys 帐本n (the book's path), 去处n (each folder and the
// title there) and 待告知n (each notice owed: folder, title, new copy, text;
// the title is empty in a notice a 更名 carried over from the book's former
// path, which waits only for its new copy).
// The settings file is GBK, which cannot spell every path: each value is
// Base64 of UTF-8 text, fields joined by "," and entries by ";". A told
// notice leaves its key empty; a book keeps its keys' number.
#include "core/storage/BookState.h"

#include <string>
#include <vector>

namespace BookFiles {

enum class CopiesFolder {
    Program, // the program folder: the opening copy and the generations, told by generation 1
    Mirror,  // a mirror folder: the mirror book and the generations, told by the mirror book
};

// Before the copies of the book `bookPath` (identified and marked `book`) are
// written under `title` in `folder`: when the title its copies were last
// written under there (none recorded: the title claimed for it) is another,
// the move and the notice that tells it are recorded. When the settings file
// cannot be changed, the notice is added to `unrecorded` for this run to tell,
// once, and only while the copy that shows the title there (generation 1, the
// mirror book) is not made yet (so it is not told at every close).
void RecordWhereCopiesGo(const std::string& programFolder, const std::string& bookPath, const BookStates& book,
                         const std::string& folder, CopiesFolder kind, const std::string& title,
                         std::vector<std::string>& unrecorded);

// The notices owed for the book `bookPath` whose new copy is there now, one
// line each; from now on they are owed no more. A notice of a move whose
// copies went elsewhere since gives way to the later one's. Empty when the
// settings file cannot be changed (they stay owed).
[[nodiscard]] std::vector<std::string> TakeOwedNotices(const std::string& programFolder, const std::string& bookPath);

// The book at `from` is renamed `to`: the notices still owed for it are owed
// for `to`, told at its next close. Nothing when the settings file cannot be
// changed.
void CarryOwedNotices(const std::string& programFolder, const std::string& from, const std::string& to);

} // namespace BookFiles
