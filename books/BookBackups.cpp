#include "books/BookBackups.h"

#include "books/BackupOwnership.h"
#include "books/BookFileAlone.h"
#include "core/FileSafety.h"
#include "core/storage/BookState.h"
#include "core/storage/BookJournal.h"
#include "core/storage/BookReadLock.h"

#include <deque>
#include <filesystem>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace BookFiles {
namespace {

StepHooks& Hooks()
{
    static StepHooks hooks;
    return hooks;
}

// Runs one file step unless a test makes it fail, and tells the watcher once it is done.
template <typename Action>
bool Step(const std::string& name, Action action)
{
    if (Hooks().fail && Hooks().fail(name))
        return false;
    const bool done = action();
    if (done && Hooks().after)
        Hooks().after(name);
    return done;
}

bool Exists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::u8path(path), error);
}

bool Move(const std::string& from, const std::string& to, const std::string& step)
{
    return Step(step, [&] {
        std::error_code error;
        return MoveIntoPlace(from, to, ExistingTarget::Keep, error);
    });
}

bool Delete(const std::string& path, const std::string& step)
{
    return Step(step, [&] {
        std::error_code error;
        return RemoveFile(path, error);
    });
}

// Readies `to` for a copy of the book `book`: a file there is replaced only
// when it holds a state of the same book unchanged since, held alone in
// `alone` from before it is read until it is replaced (one another program
// has open stays as it is); `mode` says whether one is. A free name is taken
// only while it stays free.
bool ReadyTarget(const std::string& to, const BookStates& book, BookPresence& alone, ExistingTarget& mode)
{
    mode = Exists(to) ? ExistingTarget::Replace : ExistingTarget::Keep;
    return mode == ExistingTarget::Keep ||
           (HoldBookFileAlone(to, alone) == FileHold::Held && StateOfCopy(to, book) == CopyState::Unchanged);
}

// A generation copied into a mirror folder: a write cut off in it (another
// program had it open as a book) is put back first.
bool Copy(const std::string& from, const std::string& to, const BookStates& book, const std::string& step)
{
    return Step(step, [&] {
        BookPresence alone;
        ExistingTarget mode;
        std::error_code error;
        return ReadyTarget(to, book, alone, mode) && RollBackJournal(from) &&
               CopyFileSafely(from, to, mode, error);
    });
}

// The files a rotation moves or removes, each held alone until it is done
// (BookFileAlone.h), so no program has one open as a book meanwhile.
class RotationHolds {
public:
    bool Take(const std::string& path) { return HoldBookFileAlone(path, holds_.emplace_back()) == FileHold::Held; }

private:
    std::deque<BookPresence> holds_;
};

// The completed moves of a rotation, undone newest first when a later one fails.
class MoveLog {
public:
    bool Move(const std::string& from, const std::string& to, const std::string& step)
    {
        if (!BookFiles::Move(from, to, step))
            return false;
        moves_.emplace_back(from, to);
        return true;
    }
    void Undo()
    {
        for (auto move = moves_.rbegin(); move != moves_.rend(); ++move)
            BookFiles::Move(move->second, move->first, "undo");
        moves_.clear();
    }

private:
    std::vector<std::pair<std::string, std::string>> moves_;
};

std::string GenerationStep(int from, int to)
{
    return "move " + std::to_string(from) + ">" + std::to_string(to);
}

} // namespace

void SetStepHooks(StepHooks hooks) { Hooks() = std::move(hooks); }

bool PromoteOpeningCopy(const std::string& programFolder, std::string_view title)
{
    const std::string opening = programFolder + OpeningCopyName(title);
    if (!Exists(opening))
        return false;
    std::array<std::string, 4> generation;
    for (int n = 1; n <= 3; ++n)
        generation[n] = programFolder + GenerationName(title, n);
    // The oldest generation steps aside under this name while the others
    // move, and goes only once the rotation is complete.
    const std::string retired = programFolder + RetiredGenerationName(title);
    if (Exists(retired)) {
        RotationHolds retiredHold; // let go once restored: the rotation takes it again as the oldest
        if (!retiredHold.Take(retired) ||
            !(Exists(generation[3]) ? Delete(retired, "drop retired") : Move(retired, generation[3], "restore retired")))
            return false;
    }

    int firstMissing = 1;
    while (firstMissing <= 3 && Exists(generation[firstMissing]))
        ++firstMissing;
    // Every file that moves is held before the first move: one another
    // program has open stays, and so does every newer generation.
    RotationHolds holds;
    if (!holds.Take(opening))
        return false;
    for (int n = 1; n < firstMissing; ++n)
        if (!holds.Take(generation[n]))
            return false;
    MoveLog moves;
    if (firstMissing > 3) {
        if (!moves.Move(generation[3], retired, "retire 3"))
            return false;
        firstMissing = 3;
    }
    for (int n = firstMissing; n >= 2; --n) {
        if (!moves.Move(generation[n - 1], generation[n], GenerationStep(n - 1, n))) {
            moves.Undo();
            return false;
        }
    }
    if (!moves.Move(opening, generation[1], "move opening>1")) {
        moves.Undo();
        return false;
    }
    if (Exists(retired))
        Delete(retired, "drop retired");
    return true;
}

bool CopyBookUnderReadLock(const std::string& bookPath, const std::string& target, const BookStates& book)
{
    BookPresence alone;
    ExistingTarget mode;
    if (!ReadyTarget(target, book, alone, mode))
        return false;
    BookReadLock lock(bookPath);
    if (!lock.held())
        return false;
    std::error_code error;
    return CopyFileSafely(bookPath, target, mode, error);
}

FolderTitle FillMirrorFolder(std::string& folder, const std::string& bookPath, const std::string& programFolder,
                             std::string_view title, const BookStates& book)
{
    if (folder.empty() || title.empty())
        return {};
    if (folder.back() != '/')
        folder += '/';
    const FolderTitle taken = MirrorFolderTitle(folder, std::string(title), programFolder, bookPath, book);
    const std::string& mirrorTitle = taken.title;
    if (mirrorTitle.empty())
        return taken;
    std::vector<std::string> targets;
    for (const std::string& name : MirrorFolderNames(mirrorTitle))
        targets.push_back(folder + name);
    RemoveAbandonedTemporaries(targets);
    Step("mirror book",
         [&] { return CopyBookUnderReadLock(bookPath, folder + MirrorBookName(mirrorTitle), book); });
    for (int n = 1; n <= 3; ++n) {
        const std::string backup = programFolder + GenerationName(title, n);
        if (Exists(backup))
            Copy(backup, folder + GenerationName(mirrorTitle, n), book, "mirror " + std::to_string(n));
    }
    return taken;
}

} // namespace BookFiles

namespace {

// One line of the notice: the changed copy that stays, and where the book's copies go now.
std::string MovedCopiesNotice(const std::string& keptCopy, const std::string& newCopy)
{
    return "「" + keptCopy + "」已在别处作为帐本打开并修改过，不再是本帐本的副本，原样保留。" +
           "本帐本的副本改存为「" + newCopy + "」。";
}

} // namespace

BookBackups::BookBackups(std::string programFolder) : programFolder_(std::move(programFolder)) {}

bool BookBackups::TakeOpeningCopy(const std::string& bookPath)
{
    openingCopy_.clear();
    // Before the copy is taken, so that it and every generation made of it
    // carry the identity and the mark of the state it holds (a book of an
    // older program gets them now).
    const BookStates book = EnsureBookFileStates(bookPath);
    const BookFiles::FolderTitle taken = BookFiles::ProgramFolderTitle(programFolder_, bookPath, book);
    title_ = taken.title;
    titleNotice_ = taken.keptCopy.empty()
                       ? std::string()
                       : MovedCopiesNotice(taken.keptCopy, programFolder_ + BookFiles::GenerationName(title_, 1));
    if (title_.empty())
        return false;
    const std::string opening = programFolder_ + BookFiles::OpeningCopyName(title_);
    RemoveAbandonedTemporaries(opening);
    // Left by a run that ended without closing: it is the book as that run
    // found it, so it is kept as a changed close would have kept it.
    if (BookFiles::Exists(opening))
        BookFiles::PromoteOpeningCopy(programFolder_, title_);
    if (BookFiles::Exists(opening))
        return false;
    if (!BookFiles::Step("opening copy",
                         [&] { return BookFiles::CopyBookUnderReadLock(bookPath, opening, book); }))
        return false;
    openingIdentity_ = FileIdentity::Of(opening);
    if (!openingIdentity_)
        return false;
    openingCopy_ = opening;
    return true;
}

bool BookBackups::StillOurOpeningCopy() const
{
    return !openingCopy_.empty() && openingIdentity_ && FileIdentity::Of(openingCopy_) == openingIdentity_;
}

void BookBackups::Close(const std::string& bookPath, bool changed, std::array<std::string, 2>& mirrorFolders)
{
    const bool ours = StillOurOpeningCopy();
    if (changed) {
        // The book as it was closed: its copies are judged by the states it had until now.
        const BookStates book = EnsureBookFileStates(bookPath);
        // Without an opening copy of this run, whose files are whose is looked at again.
        const std::string title = ours ? title_ : BookFiles::ProgramFolderTitle(programFolder_, bookPath, book).title;
        std::vector<std::string> notices;
        if (ours) {
            BookFiles::PromoteOpeningCopy(programFolder_, title);
            if (!titleNotice_.empty())
                notices.push_back(titleNotice_);
        }
        for (std::string& folder : mirrorFolders) {
            const BookFiles::FolderTitle taken = BookFiles::FillMirrorFolder(folder, bookPath, programFolder_, title, book);
            if (!taken.keptCopy.empty())
                notices.push_back(MovedCopiesNotice(taken.keptCopy, folder + BookFiles::MirrorBookName(taken.title)));
        }
        for (const std::string& line : notices)
            notice_ += (notice_.empty() ? "" : "\r\n\r\n") + line;
    } else if (ours) {
        // Left where it is while another program has it open as a book.
        BookPresence alone;
        if (HoldBookFileAlone(openingCopy_, alone) == FileHold::Held)
            BookFiles::Delete(openingCopy_, "delete opening");
    }
    openingCopy_.clear();
    titleNotice_.clear();
}

std::string BookBackups::TakeNotice() { return std::exchange(notice_, {}); }
