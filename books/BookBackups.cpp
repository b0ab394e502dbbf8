#include "books/BookBackups.h"

#include "books/BackupOwnership.h"
#include "books/BackupWhereabouts.h"
#include "books/BookFileAlone.h"
#include "core/ErrorReport.h"
#include "core/FileErrorText.h"
#include "core/FileRename.h"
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

// Why a step a test made fail was not done.
constexpr const char* StepFailed = "这一步没有做";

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

// A backup's name is taken whatever the letter case of the file that has
// it, as the file door judges names (FileSafety.h): after a 更名 that changes
// only letter case, the book's earlier copies keep their old spelling.
bool Exists(const std::string& path) { return !ExistingNameIgnoringCase(path).empty(); }

// The file that has the name `path`, in its own spelling; `path` when none has.
std::string Spelled(const std::string& path)
{
    const std::string taken = ExistingNameIgnoringCase(path);
    return taken.empty() ? path : taken;
}

std::string FileName(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Why a step on the file at `path` failed with `error`, as the report tells
// it: a name taken (in any letter case) names the file that has it.
std::string Reason(const std::string& path, const std::error_code& error)
{
    return error == std::errc::file_exists ? "名字已被［" + FileName(Spelled(path)) + "］占用" : FileErrorText(error);
}

std::string Why(const std::string& path, const std::error_code& error)
{
    return error == std::errc::file_exists ? Reason(path, error) : "［" + FileName(path) + "］" + Reason(path, error);
}

bool Move(const std::string& from, const std::string& to, const std::string& step, std::string* why = nullptr)
{
    std::error_code error = std::make_error_code(std::errc::operation_canceled); // a step a test made fail
    const bool done = Step(step, [&] { return MoveIntoPlace(from, to, ExistingTarget::Keep, error); });
    if (!done && why)
        *why = "［" + FileName(from) + "］不能改名为［" + FileName(to) + "］：" + Reason(to, error);
    return done;
}

bool Delete(const std::string& path, const std::string& step)
{
    return Step(step, [&] {
        std::error_code error;
        return RemoveFile(path, error);
    });
}

// Why a file could not be held alone (BookFileAlone.h), as the report tells it.
std::string NotHeld(const std::string& path, FileHold hold)
{
    switch (hold) {
    case FileHold::Held:
        return {};
    case FileHold::OpenElsewhere:
        return Why(path, FileSafetyError::OpenAsBook);
    case FileHold::JournalKept:
        return Why(path, FileSafetyError::JournalBeside);
    case FileHold::NotHeld:
        break;
    }
    return "［" + FileName(path) + "］无法独占";
}

// Why a file under one of the book's backup names is left as it is: it
// holds no state of this book unchanged since (OwnerOfName).
std::string NotTheBooks(const std::string& taken)
{
    return "名字已被［" + FileName(taken) + "］占用，它不是这个帐本的备份";
}

// Readies `to` for a copy of the book `book`: a file having the name, in any
// letter case, is replaced only when it holds a state of the same book
// unchanged since (OwnerOfName, the judgement that chose the title), held
// alone in `alone` from before it is read until it is replaced (one another
// program has open stays as it is); `to` then takes its spelling, and `mode`
// says whether one is there. A free name is taken only while it stays free.
// Empty, or why not.
std::string ReadyTarget(std::string& to, const BookStates& book, BookPresence& alone, ExistingTarget& mode)
{
    const std::string taken = ExistingNameIgnoringCase(to);
    mode = taken.empty() ? ExistingTarget::Keep : ExistingTarget::Replace;
    if (taken.empty())
        return {};
    if (const FileHold hold = HoldBookFileAlone(taken, alone); hold != FileHold::Held)
        return NotHeld(taken, hold);
    if (OwnerOfName(to, book) != NameOwner::ThisBook)
        return NotTheBooks(taken);
    to = taken;
    return {};
}

// A generation copied into a mirror folder: a write cut off in it (another
// program had it open as a book) is put back first. Empty when it was made
// (or is its own source), else why not.
std::string Copy(const std::string& from, std::string to, const BookStates& book, const std::string& step)
{
    std::string why = StepFailed;
    Step(step, [&] {
        BookPresence alone;
        ExistingTarget mode;
        why = ReadyTarget(to, book, alone, mode);
        if (!why.empty())
            return false;
        // Only a state of the book unchanged since is one of its generations:
        // a generation opened and typed into as a book is copied as nothing,
        // and held alone, none is typed into while it is copied.
        BookPresence source;
        if (const FileHold hold = HoldBookFileAlone(from, source); hold != FileHold::Held) {
            why = NotHeld(from, hold);
            return false;
        }
        if (OwnerOfName(from, book) != NameOwner::ThisBook) {
            why = "［" + FileName(from) + "］不是这个帐本未经改动的备份";
            return false;
        }
        std::error_code error;
        if (CopyFileSafely(from, to, mode, error))
            return true;
        if (error != FileSafetyError::SameFile)
            why = Why(to, error);
        return false;
    });
    return why;
}

bool Fail(std::string* why, std::string text)
{
    if (why)
        *why = std::move(text);
    return false;
}

// The files a rotation moves or removes, each held alone until it is done
// (BookFileAlone.h), so no program has one open as a book meanwhile.
class RotationHolds {
public:
    bool Take(const std::string& path, std::string* why = nullptr)
    {
        const FileHold hold = HoldBookFileAlone(path, holds_.emplace_back());
        if (hold != FileHold::Held && why)
            *why = NotHeld(path, hold);
        return hold == FileHold::Held;
    }
    // Holds the file that has the name `name` (spelled `path`) and judges it
    // as it is now, held: only a state of the book `book` unchanged since
    // moves on. A copy opened and changed as a book, or anyone else's file,
    // stays under its name.
    bool TakeTheBooks(const std::string& name, const std::string& path, const BookStates& book, std::string* why)
    {
        if (!Take(path, why))
            return false;
        if (OwnerOfName(name, book) == NameOwner::ThisBook)
            return true;
        return Fail(why, NotTheBooks(path));
    }

private:
    std::deque<BookPresence> holds_;
};

// The completed moves of a rotation, undone newest first when a later one fails.
class MoveLog {
public:
    bool Move(const std::string& from, const std::string& to, const std::string& step, std::string* why)
    {
        if (!BookFiles::Move(from, to, step, why))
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

bool PromoteOpeningCopy(const std::string& programFolder, std::string_view title, const BookStates& book,
                        std::string* why)
{
    // A move a killed run left half done (one file under two names) is
    // finished first: counted twice, that file would shift the others into
    // a move that fails.
    FinishInterruptedMoves(programFolder);
    // Each file is moved under the spelling it has, and takes the name as
    // `title` spells it (a 更名 may have changed its letter case since).
    const std::string opening = Spelled(programFolder + OpeningCopyName(title));
    if (!Exists(opening))
        return Fail(why, "找不到［" + FileName(opening) + "］");
    std::array<std::string, 4> generation;
    for (int n = 1; n <= 3; ++n)
        generation[n] = programFolder + GenerationName(title, n);
    // The oldest generation steps aside under this name while the others
    // move, and goes only once the rotation is complete.
    const std::string retired = programFolder + RetiredGenerationName(title);
    if (Exists(retired)) {
        RotationHolds retiredHold; // let go once restored: the rotation takes it again as the oldest
        const std::string left = Spelled(retired);
        if (!retiredHold.Take(left, why))
            return false;
        if (Exists(generation[3])) {
            if (!Delete(left, "drop retired"))
                return Fail(why, "［" + FileName(left) + "］删不掉");
        } else if (!Move(left, generation[3], "restore retired", why)) {
            return false;
        }
    }

    int firstMissing = 1;
    while (firstMissing <= 3 && Exists(generation[firstMissing]))
        ++firstMissing;
    std::array<std::string, 4> spelled;
    for (int n = 1; n <= 3; ++n)
        spelled[n] = Spelled(generation[n]);
    // Every file that moves is held and judged before the first move: one
    // another program has open stays, so does one that holds no state of the
    // book unchanged since (a generation opened and typed into as a book),
    // and so does every newer generation.
    RotationHolds holds;
    if (!holds.TakeTheBooks(programFolder + OpeningCopyName(title), opening, book, why))
        return false;
    for (int n = 1; n < firstMissing; ++n)
        if (!holds.TakeTheBooks(generation[n], spelled[n], book, why))
            return false;
    MoveLog moves;
    if (firstMissing > 3) {
        if (!moves.Move(spelled[3], retired, "retire 3", why))
            return false;
        firstMissing = 3;
    }
    for (int n = firstMissing; n >= 2; --n) {
        if (!moves.Move(spelled[n - 1], generation[n], GenerationStep(n - 1, n), why)) {
            moves.Undo();
            return false;
        }
    }
    if (!moves.Move(opening, generation[1], "move opening>1", why)) {
        moves.Undo();
        return false;
    }
    if (Exists(retired))
        Delete(Spelled(retired), "drop retired");
    return true;
}

namespace {

// Moves the opening copy `opening` (under another title of the book `book`)
// to the opening copy's name of `title`, once a stale one there has become
// the newest generation of `title`. False, with why, when a step failed or a
// file that would move is not the book's; the files then stay.
bool RetitleOpeningCopy(const std::string& programFolder, const std::string& opening, std::string_view title,
                        const BookStates& book, std::string* why)
{
    const std::string to = programFolder + OpeningCopyName(title);
    // One a run under the new title left behind (it ended without closing)
    // is the book as that run found it: it becomes the newest generation first.
    if (Exists(to) && !PromoteOpeningCopy(programFolder, title, book, why) && Exists(to))
        return false;
    RotationHolds hold;
    const std::string spelled = Spelled(opening);
    return hold.TakeTheBooks(opening, spelled, book, why) && Move(spelled, to, "move opening>title", why);
}

// Whether a generation in the program folder of one of `titles` holds the
// state `opened` (identity and mark) of the book `book`: a file of the
// user's under a generation's name (its extension spelled otherwise) is none.
bool OpenedStateKept(const std::string& programFolder, const std::vector<std::string>& titles,
                     const BookStates& book, const BookStates& opened)
{
    if (opened.identity.empty() || opened.mark.empty())
        return false;
    for (const std::string& title : titles) {
        if (title.empty())
            continue;
        for (int n = 1; n <= 3; ++n) {
            const std::string name = programFolder + GenerationName(title, n);
            const std::string generation = ExistingNameIgnoringCase(name);
            if (generation.empty() || OwnerOfName(name, book) != NameOwner::ThisBook)
                continue;
            const BookStates held = ReadBookFileMark(generation);
            if (held.identity == opened.identity && held.mark == opened.mark)
                return true;
        }
    }
    return false;
}

} // namespace

bool CopyBookUnderReadLock(const std::string& bookPath, const std::string& target, const BookStates& book,
                           std::string* why)
{
    if (IsSameFile(bookPath, target))
        return Fail(why, {}); // a copy onto the book itself is no copy to make
    std::string to = target;
    BookPresence alone;
    ExistingTarget mode;
    if (std::string refusal = ReadyTarget(to, book, alone, mode); !refusal.empty())
        return Fail(why, std::move(refusal));
    BookReadLock lock(bookPath);
    if (!lock.held())
        return Fail(why, "帐本正被其他电脑写入，等不到读取它的机会");
    std::error_code error;
    return CopyFileSafely(bookPath, to, mode, error) || Fail(why, Why(to, error));
}

FolderTitle FillMirrorFolder(std::string& folder, const std::string& bookPath, const std::string& programFolder,
                             std::string_view title, const BookStates& book, std::vector<std::string>* notMade,
                             std::vector<std::string>* unrecorded)
{
    if (folder.empty())
        return {};
    if (folder.back() != '/')
        folder += '/';
    const auto tell = [&](const std::string& copy, const std::string& why) {
        if (notMade && !why.empty())
            notMade->push_back("没有写入镜像文件［" + copy + "］：" + why + "。");
    };
    const std::string unmade = folder + MirrorBookName(title.empty() ? BookTitle(bookPath) : std::string(title));
    std::error_code error;
    if (!std::filesystem::is_directory(std::filesystem::u8path(folder), error)) {
        tell(unmade, "镜像文件夹［" + folder + "］" +
                         FileErrorText(error ? error : std::make_error_code(std::errc::not_a_directory)));
        return {};
    }
    const FolderTitle taken =
        title.empty() ? FolderTitle{} : MirrorFolderTitle(folder, std::string(title), programFolder, bookPath, book);
    const std::string& mirrorTitle = taken.title;
    if (mirrorTitle.empty()) {
        tell(unmade, "这个帐本的备份名字在那里都已被别的文件占用");
        return taken;
    }
    std::vector<std::string> toTell;
    RecordWhereCopiesGo(programFolder, bookPath, book, folder, CopiesFolder::Mirror, mirrorTitle,
                        unrecorded ? *unrecorded : toTell);
    std::vector<std::string> targets;
    for (const std::string& name : MirrorFolderNames(mirrorTitle))
        targets.push_back(folder + name);
    RemoveAbandonedTemporaries(targets);
    const std::string mirrorBook = folder + MirrorBookName(mirrorTitle);
    std::string why = StepFailed;
    Step("mirror book", [&] {
        why.clear();
        return CopyBookUnderReadLock(bookPath, mirrorBook, book, &why);
    });
    tell(mirrorBook, why);
    for (int n = 1; n <= 3; ++n) {
        const std::string backup = Spelled(programFolder + GenerationName(title, n));
        const std::string copy = folder + GenerationName(mirrorTitle, n);
        if (Exists(backup))
            tell(copy, Copy(backup, copy, book, "mirror " + std::to_string(n)));
    }
    return taken;
}

} // namespace BookFiles

BookBackups::BookBackups(std::string programFolder) : programFolder_(std::move(programFolder)) {}

bool BookBackups::TakeOpeningCopy(const std::string& bookPath)
{
    openingCopy_.clear();
    openingFailure_ = "打开帐本时没能留下它的副本";
    // Before the copy is taken, so that it and every generation made of it
    // carry the identity and the mark of the state it holds (a book of an
    // older program gets them now).
    const BookStates book = EnsureBookFileStates(bookPath);
    title_ = BookFiles::ProgramFolderTitle(programFolder_, bookPath, book).title;
    if (title_.empty()) {
        openingFailure_ += "：这个帐本的备份名字都已被别的文件占用";
        return false;
    }
    const std::string opening = programFolder_ + BookFiles::OpeningCopyName(title_);
    RemoveAbandonedTemporaries(opening);
    // Left by a run that ended without closing: it is the book as that run
    // found it, so it is kept as a changed close would have kept it.
    std::string why;
    if (BookFiles::Exists(opening) && !PromoteOpeningCopy(bookPath, title_, book, &why) && BookFiles::Exists(opening)) {
        openingFailure_ += "：上次留下的［" + BookFiles::FileName(BookFiles::Spelled(opening)) + "］没能成为备份（" +
                           why + "）";
        return false;
    }
    why = BookFiles::StepFailed;
    if (!BookFiles::Step("opening copy", [&] {
            why.clear();
            return BookFiles::CopyBookUnderReadLock(bookPath, opening, book, &why);
        })) {
        openingFailure_ += "：" + why;
        return false;
    }
    openingIdentity_ = FileIdentity::Of(opening);
    if (!openingIdentity_)
        return false;
    openingState_ = ReadBookFileMark(opening);
    openingCopy_ = opening;
    openingFailure_.clear();
    return true;
}

bool BookBackups::StillOurOpeningCopy() const
{
    return !openingCopy_.empty() && openingIdentity_ && FileIdentity::Of(openingCopy_) == openingIdentity_;
}

bool BookBackups::PromoteOpeningCopy(const std::string& bookPath, const std::string& title, const BookStates& book,
                                     std::string* why)
{
    BookFiles::RecordWhereCopiesGo(programFolder_, bookPath, book, programFolder_, BookFiles::CopiesFolder::Program,
                                   title, unrecorded_);
    return BookFiles::PromoteOpeningCopy(programFolder_, title, book, why);
}

void BookBackups::Close(const std::string& bookPath, bool changed, std::array<std::string, 2>& mirrorFolders)
{
    closedBook_ = bookPath;
    const bool ours = StillOurOpeningCopy();
    if (changed) {
        // The book as it was closed: its copies are judged by the states it had until now.
        const BookStates book = EnsureBookFileStates(bookPath);
        // Whose files are whose is looked at again, as they are now.
        std::string title = title_;
        std::string why;
        if (ours) {
            // A file of the title opened and typed into as a book since this
            // run opened (a generation) stays where it is: the book's files
            // take a title of their own, and the opening copy moves to it.
            const BookFiles::FolderTitle now = BookFiles::OwnTitleIn(programFolder_, BookFiles::ProgramFolderNames,
                                                                     title_, programFolder_, bookPath, book);
            if (!now.title.empty() && now.title != title_) {
                // Recorded before the first file moves: a kill after any
                // step still leaves the word owed to the user.
                BookFiles::RecordWhereCopiesGo(programFolder_, bookPath, book, programFolder_,
                                               BookFiles::CopiesFolder::Program, now.title, unrecorded_);
                if (BookFiles::RetitleOpeningCopy(programFolder_, openingCopy_, now.title, book, &why))
                    title = now.title;
                else
                    why = "本次打开时留下的副本没能成为备份（" + why + "）";
            }
        } else {
            title = BookFiles::ProgramFolderTitle(programFolder_, bookPath, book).title;
        }
        std::vector<std::string> notMade;
        const std::string newest =
            programFolder_ + BookFiles::GenerationName(title.empty() ? BookFiles::BookTitle(bookPath) : title, 1);
        // Generation 1 is to hold the book as this run opened it.
        if (ours) {
            if (why.empty() && !PromoteOpeningCopy(bookPath, title, book, &why))
                why = "本次打开时留下的副本没能成为备份（" + why + "）";
        } else if (!openingCopy_.empty()) {
            // Another run of the book on this program folder, opening it
            // meanwhile, made this run's opening copy its newest generation
            // (and took its own): the book as this run opened it is kept.
            if (!BookFiles::OpenedStateKept(programFolder_, {title_, title}, book, openingState_))
                why = "本次打开时留下的副本［" + BookFiles::FileName(openingCopy_) + "］" +
                      (StateOfCopy(openingCopy_, book) == CopyState::Changed ? "已在别处作为帐本打开并修改过"
                                                                             : "已被换掉");
        } else {
            why = openingFailure_.empty() ? "本次没有打开这个帐本" : openingFailure_;
        }
        if (!why.empty())
            notMade.push_back("没有做成备份［" + newest + "］：" + why + "。");
        for (std::string& folder : mirrorFolders)
            BookFiles::FillMirrorFolder(folder, bookPath, programFolder_, title, book, &notMade, &unrecorded_);
        if (!notMade.empty()) {
            std::string reason = "帐本［" + bookPath + "］关闭时，有备份没有做成：";
            for (const std::string& line : notMade)
                reason += "\r\n" + line;
            出错报告::报告("480", "BookBackups.Close", "备份帐本", reason);
        }
    } else if (ours) {
        // Left where it is while another program has it open as a book.
        BookPresence alone;
        if (HoldBookFileAlone(openingCopy_, alone) == FileHold::Held)
            BookFiles::Delete(openingCopy_, "delete opening");
    }
    openingCopy_.clear();
    openingState_ = {};
    openingFailure_.clear();
}

std::string BookBackups::TakeNotice()
{
    std::vector<std::string> lines = std::exchange(unrecorded_, {});
    if (!closedBook_.empty())
        for (std::string& line : BookFiles::TakeOwedNotices(programFolder_, std::exchange(closedBook_, {})))
            lines.push_back(std::move(line));
    std::string notice;
    for (const std::string& line : lines)
        notice += (notice.empty() ? "" : "\r\n\r\n") + line;
    return notice;
}
