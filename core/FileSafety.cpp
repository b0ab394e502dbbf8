#include "core/FileSafety.h"

#include "core/AbandonedFiles.h"
#include "core/BookPresence.h"
#include "core/ExistingFile.h"
#include "core/FileLockProbe.h"
#include "core/FileNameLimit.h"
#include "core/FileRename.h"
#include "core/ProgramFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

class FileSafetyCategoryImpl : public std::error_category {
public:
    const char* name() const noexcept override { return "file safety"; }
    std::string message(int code) const override
    {
        switch (static_cast<FileSafetyError>(code)) {
        case FileSafetyError::SameFile: return "the target is the source file itself";
        case FileSafetyError::BookName: return "the name is a book's";
        case FileSafetyError::JournalName: return "the name is a book journal's";
        case FileSafetyError::OpenAsBook: return "a program has the file open as a book";
        case FileSafetyError::JournalBeside: return "the file keeps the journal of a write cut off in it";
        case FileSafetyError::ProgramFile: return "the name is one of the program's own files";
        }
        return "file safety error";
    }
};

QString Q(const std::string& path) { return QString::fromStdString(path); }

bool Fail(std::error_code& error, std::error_code code)
{
    error = code;
    return false;
}

bool FailErrno(std::error_code& error) { return Fail(error, std::error_code(errno, std::system_category())); }

// The real folder of a path (symlinks and ".." resolved) and the name the
// path ends in; for an existing file, the name of the file it resolves to.
struct RealName {
    QString folder;
    QString name;
};

RealName ResolveName(const std::string& path)
{
    const QFileInfo info(Q(path));
    if (info.exists()) {
        const QFileInfo real(info.canonicalFilePath());
        return {real.absolutePath(), real.fileName()};
    }
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return {folder.isEmpty() ? info.absolutePath() : folder, info.fileName()};
}

bool SameFolderSameNameIgnoringCase(const RealName& a, const RealName& b)
{
    return a.folder == b.folder && a.name.compare(b.name, Qt::CaseInsensitive) == 0;
}

bool StatFile(const std::string& path, struct stat& status) { return ::stat(path.c_str(), &status) == 0; }

bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// Copies the bytes of `source` into `target` and flushes them to disk.
bool CopyBytes(int source, int target, std::error_code& error)
{
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t got = ::read(source, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return FailErrno(error);
        }
        if (got == 0)
            break;
        if (!WriteAll(target, buffer.data(), static_cast<size_t>(got)))
            return FailErrno(error);
    }
    return ::fsync(target) == 0 || FailErrno(error);
}

// A temporary beside a target is named target + TemporaryMark + mkstemp's six characters.
constexpr const char* TemporaryMark = ".~tmp";
constexpr int TemporarySuffixLength = 6; // mkstemp's XXXXXX
constexpr time_t AbandonedAfterSeconds = 60;

// Whether `name` is one of CreateTemporaryBeside's names for a target named
// `targetName`, in any letter case: names are one whatever their case, so a
// copy to "帐本.KX8" tidies what one to "帐本.kx8" left.
bool IsTemporaryNameOf(const std::string& name, const std::string& targetName)
{
    const std::string prefix = targetName + TemporaryMark;
    if (name.size() != prefix.size() + TemporarySuffixLength ||
        QString::fromStdString(name.substr(0, prefix.size())).compare(QString::fromStdString(prefix), Qt::CaseInsensitive) != 0)
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0; });
}

// Whether a copy still holds the lock on the temporary (false too where the
// file system has no locks).
bool HeldByACopy(const std::string& path) { return IsRangeLockedElsewhere(path, 0, 0); }

bool WrittenWithin(const struct stat& status, time_t seconds) { return ::time(nullptr) - status.st_mtime < seconds; }

// Locks the whole temporary being written through `fd`; the lock ends with
// the descriptor, also when the program dies (RemoveAbandonedTemporaries).
void LockWhileWritten(int fd)
{
    struct flock writing {};
    writing.l_type = F_WRLCK;
    writing.l_whence = SEEK_SET;
    if (fd >= 0)
        ::fcntl(fd, F_OFD_SETLK, &writing);
}

class FileHandle {
public:
    explicit FileHandle(int fd) : fd_(fd) {}
    ~FileHandle()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int get() const { return fd_; }
    bool Close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

} // namespace


namespace {

constexpr std::string_view JournalSuffix = "-journal";
constexpr std::string_view BookExtensions[] = {".KX8", ".KX7"};

bool EndsWithIgnoringCase(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() &&
           std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                      [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) ==
                                                  std::toupper(static_cast<unsigned char>(b)); });
}

std::string FolderOf(const std::string& path) { return QFileInfo(Q(path)).absolutePath().toStdString() + "/"; }

bool Exists(const std::string& path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

// Another program has the file open as a book or holds it alone (this
// program's own hold alone does not count).
bool InUseAsBook(const std::string& path) { return IsBookOpenElsewhere(path) && !IsHeldAloneHere(path); }

std::error_code NameTooLong(const std::string& target)
{
    const std::size_t name = QFileInfo(Q(target)).fileName().toStdString().size();
    if (name + std::string(".~tmpXXXXXX").size() <= LongestFileNameIn(FolderOf(target)))
        return {};
    return std::make_error_code(std::errc::filename_too_long);
}

// A journal beside a name no file has belongs to no file there: it goes to
// the trash, so the engine never plays it into the file about to take the name.
std::error_code ClearOrphanJournal(const std::string& target)
{
    std::error_code error;
    const std::string journal = JournalBeside(target);
    if (Exists(journal))
        MoveToTrash(journal, error);
    return error;
}

// No one may write the file: it has no write permission at all (the
// read-only attribute of Windows), or this user may not write it.
bool IsReadOnly(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && ((status.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0);
}

bool WritesABook(WrittenFile kind) { return kind == WrittenFile::Book || kind == WrittenFile::InTrash; }

// A book's name with a mark of the program's after it (a temporary's
// ".~tmpXXXXXX", a generation set aside, ".~old") is still a book's.
bool IsBookNameWithAMark(const std::string& target)
{
    const std::size_t mark = target.rfind(".~");
    const std::size_t slash = target.rfind('/');
    return mark != std::string::npos && (slash == std::string::npos || mark > slash) &&
           HasBookExtension(std::string_view(target).substr(0, mark));
}

// The judgement of the name alone, whatever is there.
std::error_code JudgeName(const std::string& target, WrittenFile kind)
{
    if (kind != WrittenFile::InTrash && IsJournalName(target))
        return FileSafetyError::JournalName;
    if (!WritesABook(kind) && (HasBookExtension(target) || IsBookNameWithAMark(target)))
        return FileSafetyError::BookName;
    if (kind == WrittenFile::Other && IsProgramFile(target))
        return FileSafetyError::ProgramFile;
    return NameTooLong(target);
}

// The judgement of a name a file has.
std::error_code JudgeTaken(const std::string& taken, const std::string& target, WrittenFile kind, ExistingTarget mode)
{
    if (mode == ExistingTarget::Keep || taken != target)
        return std::make_error_code(std::errc::file_exists);
    if (InUseAsBook(taken))
        return FileSafetyError::OpenAsBook;
    if (kind != WrittenFile::InTrash && Exists(JournalBeside(taken)))
        return FileSafetyError::JournalBeside;
    // As on Windows, a settings file the user made read-only keeps its settings.
    if (kind == WrittenFile::Settings && IsReadOnly(taken))
        return std::make_error_code(std::errc::permission_denied);
    return {};
}

bool SameEntry(const std::string& a, const std::string& b)
{
    struct stat first {}, second {};
    return ::lstat(a.c_str(), &first) == 0 && ::lstat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// The judgement of `to`, the name of the file `from` in another letter case:
// the name as any target's, and a journal beside the new spelling that is
// not the file's own (where names differ in case, it is no file's) goes to
// the trash, so the engine never plays it into the file that takes the name.
std::error_code JudgeCaseChange(const std::string& from, const std::string& to, WrittenFile kind)
{
    if (const std::error_code refusal = JudgeName(to, kind))
        return refusal;
    if (kind == WrittenFile::InTrash || SameEntry(JournalBeside(from), JournalBeside(to)))
        return {};
    return ClearOrphanJournal(to);
}

} // namespace

bool HasBookExtension(std::string_view name)
{
    return std::any_of(std::begin(BookExtensions), std::end(BookExtensions),
                       [&](std::string_view extension) { return EndsWithIgnoringCase(name, extension); });
}

bool IsJournalName(std::string_view name) { return EndsWithIgnoringCase(name, JournalSuffix); }

std::string JournalBeside(const std::string& path) { return path + std::string(JournalSuffix); }

std::error_code JudgeTarget(const std::string& target, WrittenFile kind, ExistingTarget mode)
{
    FinishInterruptedMoves(FolderOf(target));
    if (const std::error_code refusal = JudgeName(target, kind))
        return refusal;
    const std::string taken = ExistingNameIgnoringCase(target);
    if (!taken.empty())
        return JudgeTaken(taken, target, kind, mode);
    return kind == WrittenFile::InTrash ? std::error_code() : ClearOrphanJournal(target);
}

std::error_code JudgeSource(const std::string& source)
{
    FinishInterruptedMoves(FolderOf(source));
    if (InUseAsBook(source))
        return FileSafetyError::OpenAsBook;
    return {};
}

bool RemoveFile(const std::string& path, std::error_code& error)
{
    error = JudgeSource(path);
    if (error)
        return false;
    return ::unlink(path.c_str()) == 0 || FailErrno(error);
}

bool WriteFileWhole(const std::string& target, std::string_view bytes, ExistingTarget mode, std::error_code& error,
                    WrittenFile kind)
{
    error = JudgeTarget(target, kind, mode);
    if (error)
        return false;
    RemoveAbandonedTemporaries(target);
    const std::string temporary = CreateTemporaryBeside(target, error);
    if (temporary.empty())
        return false;
    bool done = false;
    {
        FileHandle file(::open(temporary.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
        LockWhileWritten(file.get());
        done = file.get() >= 0 && WriteAll(file.get(), bytes.data(), bytes.size()) && ::fsync(file.get()) == 0;
        if (!done)
            FailErrno(error);
        if (file.get() >= 0 && !file.Close() && done)
            done = FailErrno(error);
    }
    // A new file gets the permissions a new file of the user gets; a replaced one keeps its own.
    struct stat status {};
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(temporary.c_str(), ::stat(target.c_str(), &status) == 0 ? (status.st_mode & 07777) : (0666 & ~mask));
    if (done)
        done = MoveIntoPlace(temporary, target, mode, error, kind);
    if (!done)
        ::unlink(temporary.c_str());
    return done;
}

const std::error_category& FileSafetyCategory()
{
    static const FileSafetyCategoryImpl category;
    return category;
}

std::error_code make_error_code(FileSafetyError error) { return {static_cast<int>(error), FileSafetyCategory()}; }

bool IsSameFile(const std::string& a, const std::string& b)
{
    struct stat first {}, second {};
    if (StatFile(a, first) && StatFile(b, second) && first.st_dev == second.st_dev && first.st_ino == second.st_ino)
        return true;
    return SameFolderSameNameIgnoringCase(ResolveName(a), ResolveName(b));
}

std::string ExistingNameIgnoringCase(const std::string& path)
{
    const QFileInfo info(Q(path));
    const std::string folder = info.absolutePath().toStdString() + "/";
    const std::string name = FindExistingIgnoringCase(folder, info.fileName().toStdString());
    return name.empty() ? std::string() : folder + name;
}

std::string CreateTemporaryBeside(const std::string& target, std::error_code& error)
{
    error.clear();
    std::string pattern = TemporaryPattern(target);
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        FailErrno(error);
        return {};
    }
    ::close(fd);
    return pattern;
}

std::string TemporaryPattern(const std::string& target)
{
    return target + TemporaryMark + std::string(TemporarySuffixLength, 'X');
}

int RemoveAbandonedFiles(const std::string& folder, const std::function<bool(const std::string& name)>& leftBy)
{
    const std::string within = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    std::error_code error;
    int removed = 0;
    for (std::filesystem::directory_iterator entry(std::filesystem::u8path(within), error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (!leftBy(name))
            continue;
        const std::string path = within + name;
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        if (WrittenWithin(status, AbandonedAfterSeconds) || HeldByACopy(path))
            continue;
        if (::unlink(path.c_str()) == 0)
            ++removed;
    }
    return removed;
}

int RemoveAbandonedTemporaries(const std::vector<std::string>& targets)
{
    if (targets.empty())
        return 0;
    const std::string folder = QFileInfo(Q(targets.front())).absolutePath().toStdString() + "/";
    std::vector<std::string> targetNames;
    for (const std::string& target : targets)
        targetNames.push_back(QFileInfo(Q(target)).fileName().toStdString());
    return RemoveAbandonedFiles(folder, [&](const std::string& name) {
        return std::any_of(targetNames.begin(), targetNames.end(),
                           [&](const std::string& targetName) { return IsTemporaryNameOf(name, targetName); });
    });
}

int RemoveAbandonedTemporaries(const std::string& target) { return RemoveAbandonedTemporaries(std::vector{target}); }

bool MoveIntoPlace(const std::string& from, const std::string& to, ExistingTarget mode, std::error_code& error,
                   WrittenFile kind)
{
    error.clear();
    if (const std::error_code refusal = JudgeSource(from))
        return Fail(error, refusal);
    const RealName source = ResolveName(from);
    const RealName target = ResolveName(to);
    struct stat fromStatus {}, toStatus {};
    if (::lstat(from.c_str(), &fromStatus) != 0)
        return FailErrno(error);
    const bool targetExists = StatFile(to, toStatus);
    const bool sameInode = targetExists && StatFile(from, fromStatus) && fromStatus.st_dev == toStatus.st_dev &&
                           fromStatus.st_ino == toStatus.st_ino;
    if (SameFolderSameNameIgnoringCase(source, target)) {
        if (source.name == target.name && (sameInode || !targetExists))
            return true; // already in place
        // Only a change of letter case of the file itself is a rename; a
        // separate file whose name differs in case is a taken name.
        if (targetExists && !sameInode)
            return Fail(error, std::make_error_code(std::errc::file_exists));
        if (const std::error_code refusal = JudgeCaseChange(from, to, kind))
            return Fail(error, refusal);
        return ::rename(from.c_str(), to.c_str()) == 0 || FailErrno(error);
    }
    if (sameInode)
        return Fail(error, FileSafetyError::SameFile);
    if (const std::error_code refusal = JudgeTarget(to, kind, mode))
        return Fail(error, refusal);
    if (mode == ExistingTarget::Keep)
        return RenameWithoutReplacing(from, to, error);
    return ::rename(from.c_str(), to.c_str()) == 0 || FailErrno(error);
}

bool CopyFileSafely(const std::string& from, const std::string& to, ExistingTarget mode, std::error_code& error,
                    WrittenFile kind)
{
    error.clear();
    if (IsSameFile(from, to))
        return Fail(error, FileSafetyError::SameFile);
    if (const std::error_code refusal = JudgeTarget(to, kind, mode))
        return Fail(error, refusal);
    RemoveAbandonedTemporaries(to);

    FileHandle source(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status {};
    if (source.get() < 0 || ::fstat(source.get(), &status) != 0)
        return FailErrno(error);
    const std::string temporary = CreateTemporaryBeside(to, error);
    if (temporary.empty())
        return false;
    bool done = false;
    {
        FileHandle target(::open(temporary.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
        LockWhileWritten(target.get());
        done = target.get() >= 0 ? CopyBytes(source.get(), target.get(), error) : FailErrno(error);
        if (done)
            done = ::fchmod(target.get(), status.st_mode & 07777) == 0 || FailErrno(error);
        if (target.get() >= 0 && !target.Close() && done)
            done = FailErrno(error);
    }
    if (done)
        done = MoveIntoPlace(temporary, to, mode, error, kind);
    if (!done)
        ::unlink(temporary.c_str());
    return done;
}
