#include "books/BookOperations.h"

#include "books/BackupWhereabouts.h"
#include "books/BookFileAlone.h"
#include "books/BookFolder.h"
#include "books/HeldBookDatabase.h"
#include "books/ProgramOwnFiles.h"
#include "core/AbandonedFiles.h"
#include "core/AppGlobals.h"
#include "core/BookPresence.h"
#include "core/ErrorReport.h"
#include "core/FileErrorText.h"
#include "core/FileSafety.h"
#include "core/MessageBoxes.h"
#include "core/NameAndPath.h"
#include "core/dialogs/PasswordBox.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookDatabaseOps.h"
#include "core/storage/BookError.h"
#include "core/storage/BookIdentity.h"
#include "core/storage/BookReadLock.h"
#include "core/storage/BookSchema.h"
#include "core/storage/Recordset.h"

#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* CrLf = "\r\n";

void Report(const char* title, const std::string& reason) { 出错报告::报告("480", "Form2", title, reason); }

std::string Quoted(const std::string& path) { return "《" + PathFileName(path) + "》"; }

std::string TakenText(const std::string& path) { return Quoted(path) + CrLf + "帐本已存在，请重新命名。"; }

std::string ReasonOf(const std::error_code& error, const std::string& path)
{
    return error == std::errc::file_exists ? TakenText(path) : FileErrorText(error);
}

// The deleted entries of every category go for good, in the compacted copy
// only; the space they held is given back by compacting that copy again.
void PurgeDeletedEntries(const std::string& compacted)
{
    BookDatabase book;
    book.Open(compacted, BookSchema::BookPassword());
    std::vector<int> categories;
    for (Recordset rs = book.OpenRecordset("select ID from 类别"); !rs.Eof(); rs.MoveNext())
        categories.push_back(int(rs.Field("ID").ToInteger()));
    for (const int id : categories) {
        const std::string table = BookSchema::EntryTableName(id);
        if (book.TableExists(table))
            book.Execute("Delete from [" + table + "] where [状态]>199");
    }
    book.RunSql("VACUUM");
    book.Close();
}

// Whatever a failed compaction left; the book and its safety copy stay.
void RemoveLeftover(const std::string& path)
{
    std::error_code ignored;
    RemoveFile(path, ignored);
}

// Reads the 总裁's password digest of a book into `digest` (empty when it
// has none or cannot be opened: the open routine has shown why). False, told,
// when another computer holds the book alone: nothing can be asked now.
bool ReadPresidentDigest(const std::string& book, bool& hasPresident, std::string& digest)
{
    hasPresident = false;
    digest.clear();
    HeldBookDatabase opened; // the opening may write the book's header
    const HeldBookDatabase::Outcome opening = opened.Open(book);
    if (opening != HeldBookDatabase::Outcome::Opened)
        return opening != HeldBookDatabase::Outcome::HeldElsewhere;
    Recordset rs = TheBookDatabase().OpenRecordset("select * from 用户 where 性质=?", {FieldValue("总裁")});
    if (!rs.Eof()) {
        hasPresident = true;
        digest = rs.Text("密码");
    }
    return true;
}

// A book another computer has open cannot be renamed or deleted under it, as
// the file system there refused it: its writes would go to a file no longer
// in its place.
void ShowOpenElsewhere(const std::string& book, const char* action)
{
    ShowMessage(Quoted(book) + CrLf + CrLf + "此帐本正在被其他电脑打开使用，不能" + action + "。" + CrLf + "请在其他电脑关闭此帐本后再" +
                    action + "。",
                "出错", MessageIcon::Warning);
}

bool RefuseOpenElsewhere(const std::string& book, const char* action)
{
    if (!IsBookOpenElsewhere(book))
        return false;
    ShowOpenElsewhere(book, action);
    return true;
}

// The compacted book takes the place of the book with the book's permissions,
// so the users of a shared folder keep their access.
void KeepPermissions(const std::string& book, const std::string& compacted)
{
    struct stat status {};
    if (::stat(book.c_str(), &status) == 0)
        ::chmod(compacted.c_str(), status.st_mode & 07777);
}

// Takes the book alone for a file operation (`action` as the refusal names
// it, `title` for a report): a computer that opened it before is found now
// (and the book stays), and one that comes later is kept out until the
// operation is done; a write cut off in it is put back first (BookFileAlone.h).
bool HoldAlone(const std::string& book, const char* action, const char* title, BookPresence& alone)
{
    switch (HoldBookFileAlone(book, alone)) {
    case FileHold::Held:
        return true;
    case FileHold::OpenElsewhere:
        ShowOpenElsewhere(book, action);
        return false;
    case FileHold::JournalKept:
        Report(title, book + CrLf + "此帐本有一次没有完成的写入，无法撤回。");
        return false;
    case FileHold::NotHeld:
        break;
    }
    Report(title, book + CrLf + "无法独占此帐本");
    return false;
}

// The door's judgement of a name the engine is about to build a book under
// (a journal left there goes first); false, reported, when it is refused.
bool ReadyName(const std::string& target, const char* title)
{
    const std::error_code refusal = JudgeTarget(target, WrittenFile::Book, ExistingTarget::Keep);
    if (!refusal)
        return true;
    Report(title, target + CrLf + ReasonOf(refusal, target));
    return false;
}

bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

bool ConfirmTrash(const std::string& book)
{
    MessageRequest request;
    request.text = "删除帐本" + Quoted(book) + CrLf + CrLf + "帐本将被移到回收站。" + CrLf + CrLf + "你确定要删除吗？";
    request.icon = MessageIcon::Warning;
    request.buttons = MessageButtons::OkCancel;
    request.defaultButton = 2;
    return ShowMessage(request) == MessageAnswer::Ok;
}

// What builds of new books in `folder` left when their program died (a
// killed 复制): the half-made copies first, then the journals no copy is left
// beside. One killed before the copy got an identity of its own still carries
// the source's; it never takes a book's name, and goes here.
void RemoveAbandonedBuilds(const std::string& folder)
{
    RemoveAbandonedFiles(folder, [](const std::string& name) {
        return BookFiles::IsNewBookBuildName(name) && !IsJournalName(name);
    });
    RemoveAbandonedFiles(folder, [&](const std::string& name) {
        return BookFiles::IsNewBookBuildName(name) && IsJournalName(name) &&
               !Exists(folder + name.substr(0, name.size() - JournalBeside("").size()));
    });
}

// A copy is another book: it is given an identity of its own before it takes
// its name, so no file under a user's name ever carries the identity of the
// book it was copied from (whose backups would take it for one of theirs).
// The copy is built under a hidden name, which one killed meanwhile leaves to
// the next copy into that folder to remove.
bool CopyAsNewBook(const std::string& source, const std::string& target, ExistingTarget mode, std::error_code& error)
{
    RemoveAbandonedBuilds(PathFolderPart(target));
    const std::string building = PathFolderPart(target) + BookFiles::NewBookTemporaryName(NewBookIdentity());
    if (!CopyFileSafely(source, building, ExistingTarget::Keep, error))
        return false;
    // A file of an older program (or not a book of this program) carries no identity to change.
    const bool apart = ReadBookFileIdentity(building).empty() || GiveBookFileNewIdentity(building);
    if (!apart)
        error = std::make_error_code(std::errc::io_error);
    if (apart && MoveIntoPlace(building, target, mode, error))
        return true;
    RemoveLeftover(JournalBeside(building));
    RemoveLeftover(building);
    return false;
}

} // namespace

bool CopyBookFile(const std::string& source, const std::string& target)
{
    if (IsSameFile(source, target)) {
        ShowMessage(std::string("复制帐本时出错。") + CrLf + CrLf + "错误原因：你要复制的帐本是同一个文件", "出错",
                    MessageIcon::Information);
        return false;
    }
    if (const std::error_code refusal = BookFiles::OwnFileRefusal(target)) {
        ShowMessage(RefusedTargetText(target, FileErrorText(refusal), "复制的帐本"), "出错", MessageIcon::Warning);
        return false;
    }
    if (RefuseTooLongName(target))
        return false;
    // Replacing a book another program has open would leave its writes in an
    // unlinked file; held alone, no one opens it until the copy is in place.
    const bool replacing = Exists(target);
    BookPresence alone;
    if (replacing && !HoldAlone(target, "复制", "复制帐本", alone))
        return false;
    // No other computer writes the source while it is copied, and a write cut
    // off in it is put back before the lock is granted.
    BookReadLock reading(source);
    if (!reading.held()) {
        Report("复制帐本", source + CrLf + "无法读取此帐本");
        return false;
    }
    std::error_code error;
    if (!CopyAsNewBook(source, target, replacing ? ExistingTarget::Replace : ExistingTarget::Keep, error)) {
        Report("复制帐本", ReasonOf(error, target));
        return false;
    }
    return true;
}

bool OptimizeBookFile(const std::string& book, const OptimizeSteps& steps)
{
    // A name from before the compaction's files were counted cannot be optimised where it lies.
    if (RefuseTooLongName(book))
        return false;
    BookPresence alone; // keeps others from opening it until the compacted book is in place
    if (!HoldAlone(book, "优化", "优化帐本", alone))
        return false;
    if (!alone.Holding()) { // a book this user may not write
        Report("优化帐本", book + CrLf + "无法独占此帐本");
        return false;
    }
    const std::string safety = SafetyCopyPath(book);
    const std::string compacted = CompactedPath(book);
    std::error_code error;
    // A compacted book left by an earlier attempt is of no use; it goes to the trash, not for good.
    if (ExistingNameIgnoringCase(compacted) == compacted && !MoveToTrash(compacted, error)) {
        Report("优化帐本", compacted + CrLf + FileErrorText(error));
        return false;
    }
    if (!ReadyName(compacted, "优化帐本"))
        return false;
    if (!CopyFileSafely(book, safety, ExistingTarget::Replace, error)) {
        Report("优化帐本", safety + CrLf + ReasonOf(error, safety));
        return false;
    }
    const auto compact = steps.compact ? steps.compact : CompactBookDatabase;
    if (compact(book, compacted, BookSchema::BookPassword()) != 0) {
        RemoveLeftover(compacted);
        return false;
    }
    try {
        PurgeDeletedEntries(compacted);
    } catch (const BookError& failure) {
        RemoveLeftover(compacted);
        Report("优化帐本", failure.what());
        return false;
    }
    KeepPermissions(book, compacted);
    const auto replace = steps.replace ? steps.replace : [](const std::string& from, const std::string& to,
                                                            std::error_code& e) {
        return MoveIntoPlace(from, to, ExistingTarget::Replace, e);
    };
    if (!replace(compacted, book, error)) {
        RemoveLeftover(compacted);
        Report("优化帐本", book + CrLf + FileErrorText(error));
        return false;
    }
    RemoveLeftover(safety);
    ShowMessage(Quoted(book) + CrLf + CrLf + "优化帐本成功完成");
    return true;
}

bool RenameBookFile(const std::string& book, const std::string& answer)
{
    if (answer.empty())
        return false;
    if (!IsLegalBookName(answer)) {
        ShowMessage("帐本名称中非法字符，请重新输入。", "错误", MessageIcon::Error);
        return false;
    }
    const std::string target = PathFolderPart(book) + answer + ".KX8";
    if (RefuseTooLongName(target))
        return false;
    BookPresence alone; // a computer with the book open would write on under the old name
    if (!HoldAlone(book, "更名", "重命名帐本", alone))
        return false;
    std::error_code error;
    if (!MoveIntoPlace(book, target, ExistingTarget::Keep, error)) {
        alone.Release(); // no one is kept out while the user reads why
        Report("重命名帐本", ReasonOf(error, target));
        return false;
    }
    // What the book's last close could not tell yet is told at its next one.
    BookFiles::CarryOwedNotices(AppDir, book, target);
    return true;
}

bool DeleteBookFile(const std::string& book, QWidget* owner)
{
    if (RefuseOpenElsewhere(book, "删除"))
        return false;
    try {
        if (IsGeneration8Book(PathFileName(book))) {
            bool hasPresident = false;
            std::string digest;
            if (!ReadPresidentDigest(book, hasPresident, digest))
                return false;
            if (hasPresident && PasswordBox::InputBX({}, "总裁身份的密码", digest, owner) != digest)
                return false;
        }
    } catch (const BookError& failure) {
        Report("删除帐本", failure.what());
        return false;
    }
    if (!ConfirmTrash(book))
        return false;
    BookPresence alone;
    if (!HoldAlone(book, "删除", "删除帐本", alone))
        return false;
    std::error_code error;
    if (!MoveToTrash(book, error)) {
        alone.Release(); // no one is kept out while the user reads why
        ShowMessage("无法将帐本" + Quoted(book) + "移到回收站，帐本没有删除。" + CrLf + CrLf + "错误原因：" +
                        FileErrorText(error),
                    "出错", MessageIcon::Warning);
        return false;
    }
    return true;
}

bool RefuseTooLongName(const std::string& bookPath)
{
    if (BookFiles::NameFits(bookPath))
        return false;
    // The reason first: a name this long fills the box's lines by itself.
    ShowMessage(std::string("帐本名称太长，请重新命名。") + CrLf + Quoted(bookPath), "错误", MessageIcon::Error);
    return true;
}

void ShowHeldElsewhere(const std::string& book)
{
    ShowMessage(Quoted(book) + CrLf + CrLf + "此帐本正在被其他电脑使用，暂时不能打开。" + CrLf + "请稍后再打开。", "出错",
                MessageIcon::Warning);
}
