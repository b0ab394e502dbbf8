#pragma once
// The files that protect a book, without any window: the opening copy taken
// when a book is opened, the three backup generations in the program folder
// and the copies in the mirror folders, all named from the book's backup
// title T: its title (its file name without the last four characters;
// books/BookFileNames.h), or, for a second book of the same title, a title of
// its own naming its folder too (books/BackupTitle.h). In each folder the
// files themselves tell whose they are (books/BackupOwnership.h): a name is
// given to a copy of this book only while it is free or holds an earlier copy
// of the same book, so no book's files are replaced by another's:
//   program folder: T + "_BAK~~~~.kx8"  the opening copy (the book as it was
//                                        before this run opened it)
//                   T + "_备份.KX8", T + "_备份2.KX8", T + "_备份3.KX8"
//                                        the generations, newest first
//   mirror folder:  T + ".KX8" and the three generations under their names
//
// What these steps guarantee, whatever fails or wherever the process dies:
//   - a file is replaced or moved on only when it holds a state of this
//     very book that nobody has changed since (the book's identity and a
//     state mark the book had, read from the file while it is held alone:
//     BookState.h); a copy opened and changed as a book of its own stays,
//     even one changed while this run had the book open, and the book's
//     copies take a name of their own, which the user is told once;
//   - a generation is never overwritten; moves never replace, and the
//     rotation stops at its first failed move;
//   - every copy is written under a temporary name and takes its real name
//     only once complete; a copy onto its own source is skipped; the
//     temporaries of a copy cut off by a crash are removed by the next copy
//     to the same name (only those: FileSafety.h, RemoveAbandonedTemporaries);
//   - the book is copied while holding its read lock, so a computer writing
//     it meanwhile cannot leave a torn copy;
//   - at every moment each generation that is kept has a real name; an
//     opening copy left behind by a run that ended without closing becomes
//     the newest generation before a new one is taken;
//   - a close only rotates or deletes an opening copy that this object made;
//   - no file another program has open as a book is moved, replaced or
//     removed: the rotation holds each file it moves alone before the first
//     move (BookFileAlone.h), and one it cannot hold stops it, every file
//     staying under its name; a mirror copy replaces a file only while
//     holding it alone, and leaves one open elsewhere as it is;
//   - a write cut off in a file that moves or is copied is put back by the
//     engine first, and a journal left beside a name a file is about to take
//     goes to the trash.
//   - names are compared as the file door compares them, letter case
//     ignored: after a 更名 that changes only letter case, the earlier copies
//     are found under their old spelling, move on and are replaced there; a
//     file whose extension the program never spells so (a book the user
//     copied there as "….kx8") is no copy of the program's (BackupOwnership.h).
// A changed close whose generation 1 or mirror copy is not made says so in
// one error report (出错报告, "备份帐本"): which copy and why.
#include "books/BackupOwnership.h"
#include "books/BookFileNames.h"
#include "core/storage/BookState.h"
#include "core/storage/FileIdentity.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace BookFiles {

// Watches and breaks the file steps, for tests: `after` is told the name of
// each file step once it has completed ("retire 3", "move 2>3", "move 1>2",
// "move opening>1", "drop retired", "opening copy", "move opening>title",
// "delete opening", "mirror book", "mirror 1", ...); when `fail` answers
// true for a step, that step fails without touching anything.
struct StepHooks {
    std::function<void(const std::string& step)> after;
    std::function<bool(const std::string& step)> fail;
};
void SetStepHooks(StepHooks hooks); // default-constructed hooks switch them off

// Moves the opening copy of `title` into the newest generation, shifting the
// older ones down only as far as the first missing generation (so a missing
// generation is filled rather than the oldest dropped). With all three
// present, the oldest is dropped. Each file that moves is judged as it is
// then, held alone: only one holding a state of the book `book` unchanged
// since moves (OwnerOfName). False when there was no opening copy, a file
// that would move is not the book's or a step failed (the files then stay
// under the names they had); `why`, when given, then tells why, as the error
// report says it.
bool PromoteOpeningCopy(const std::string& programFolder, std::string_view title, const BookStates& book,
                        std::string* why = nullptr);

// Copies the book (identified and marked `book`) to `target` while holding
// its read lock (waiting for other computers' writes up to the book busy
// timeout). A file at `target` is replaced only when it holds a state of the
// same book unchanged since. False when the target is another's, the lock
// could not be had or the copy failed (`why` then tells why), or the target
// is the book itself (`why` then empty). A name taken in another letter case
// by an earlier copy is replaced under that spelling.
bool CopyBookUnderReadLock(const std::string& bookPath, const std::string& target, const BookStates& book,
                           std::string* why = nullptr);

// Fills one mirror folder: the book as its mirror title + ".KX8", then the
// program folder's generations of `title`, newest first, replacing older
// unchanged copies of the same book there. The mirror title is `title` unless
// a name of it there is another's (books/BackupOwnership.h); the title taken
// is returned. A folder text without a final "/" gets one (kept in `folder`).
// An empty text does nothing; copies onto their own source are skipped. Each
// copy not made (an empty title makes none) adds a line to `notMade`, when
// given, saying which and why. Copies that go under another title than they
// did there are recorded with the notice owed (BackupWhereabouts.h); one that
// cannot be recorded is added to `unrecorded`, when given, for this run to tell.
// A generation that holds no state of the book unchanged since is not copied.
FolderTitle FillMirrorFolder(std::string& folder, const std::string& bookPath, const std::string& programFolder,
                             std::string_view title, const BookStates& book,
                             std::vector<std::string>* notMade = nullptr,
                             std::vector<std::string>* unrecorded = nullptr);

} // namespace BookFiles

// One run's backups of the open book.
class BookBackups {
public:
    // `programFolder`: where the opening copy and the generations are kept,
    // and whose settings file records each book's backup title.
    explicit BookBackups(std::string programFolder);

    // After a successful login on `bookPath`: the book is given its identity
    // when it has none (BookIdentity.h), a stale opening copy of the same
    // title becomes the newest generation, then this run's opening copy is
    // taken. False when no opening copy of this run exists afterwards.
    bool TakeOpeningCopy(const std::string& bookPath);

    // The book `bookPath` was closed. Changed: this run's opening copy
    // becomes the newest generation and the mirror folders are filled; a
    // generation opened and changed as a book meanwhile stays, and the
    // opening copy goes to a title of the book's own. Unchanged: this run's
    // opening copy is deleted. An opening copy this object did not make is
    // never touched. A changed close that leaves generation 1 without the
    // book as this run opened it (and no generation holds it: another run of
    // the book, opening it meanwhile, made this run's opening copy its own
    // newest generation), or a mirror folder without the book as it was
    // closed, reports it once (出错报告).
    void Close(const std::string& bookPath, bool changed, std::array<std::string, 2>& mirrorFolders);

    bool HoldsOpeningCopy() const { return !openingCopy_.empty(); }

    // What the user is told once the book is closed: where the book's copies
    // went in each folder where they went under another title than before
    // (one line each), this run or a run of the book before it that could not
    // tell it (killed, or another program on this program folder made the
    // move); each move is told once (BackupWhereabouts.h). Empty when they
    // went where they always did.
    std::string TakeNotice();

private:
    bool StillOurOpeningCopy() const;
    // Records where the generations go, then promotes (BookFiles::PromoteOpeningCopy).
    bool PromoteOpeningCopy(const std::string& bookPath, const std::string& title, const BookStates& book,
                            std::string* why);

    std::string programFolder_;
    std::string title_;      // the title of its program-folder files this run
    std::string closedBook_; // the book closed last, whose owed notices TakeNotice tells
    std::vector<std::string> unrecorded_; // moves the settings file could not keep: told by this run
    std::string openingCopy_; // the path of this run's opening copy; empty = none
    // What tells our copy from another file later given the same name.
    std::optional<FileIdentity> openingIdentity_;
    BookStates openingState_; // the identity and mark of the state the opening copy holds
    std::string openingFailure_; // why this run has no opening copy, as the report tells it
};
