#include "core/FileSafety.h"

#include "core/ExistingFile.h"
#include "core/FileLockProbe.h"
#include "core/FileRename.h"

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

// Whether `name` is one of CreateTemporaryBeside's names for a target named `targetName`.
bool IsTemporaryNameOf(const std::string& name, const std::string& targetName)
{
    const std::string prefix = targetName + TemporaryMark;
    if (name.size() != prefix.size() + TemporarySuffixLength || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0; });
}

// Whether a copy still holds the lock on the temporary (false too where the
// file system has no locks).
bool HeldByACopy(const std::string& path) { return IsRangeLockedElsewhere(path, 0, 0); }

bool WrittenWithin(const struct stat& status, time_t seconds) { return ::time(nullptr) - status.st_mtime < seconds; }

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

int RemoveAbandonedTemporaries(const std::vector<std::string>& targets)
{
    if (targets.empty())
        return 0;
    const std::string folder = QFileInfo(Q(targets.front())).absolutePath().toStdString() + "/";
    std::vector<std::string> targetNames;
    for (const std::string& target : targets)
        targetNames.push_back(QFileInfo(Q(target)).fileName().toStdString());
    const auto madeForATarget = [&](const std::string& name) {
        return std::any_of(targetNames.begin(), targetNames.end(),
                           [&](const std::string& targetName) { return IsTemporaryNameOf(name, targetName); });
    };
    std::error_code error;
    int removed = 0;
    for (std::filesystem::directory_iterator entry(std::filesystem::u8path(folder), error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (!madeForATarget(name))
            continue;
        const std::string path = folder + name;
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

int RemoveAbandonedTemporaries(const std::string& target) { return RemoveAbandonedTemporaries(std::vector{target}); }

bool MoveIntoPlace(const std::string& from, const std::string& to, ExistingTarget mode, std::error_code& error)
{
    error.clear();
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
        return ::rename(from.c_str(), to.c_str()) == 0 || FailErrno(error);
    }
    if (sameInode)
        return Fail(error, FileSafetyError::SameFile);
    const std::string taken = ExistingNameIgnoringCase(to);
    if (!taken.empty() && (mode == ExistingTarget::Keep || taken != to))
        return Fail(error, std::make_error_code(std::errc::file_exists));
    if (mode == ExistingTarget::Keep)
        return RenameWithoutReplacing(from, to, error);
    return ::rename(from.c_str(), to.c_str()) == 0 || FailErrno(error);
}

bool CopyFileSafely(const std::string& from, const std::string& to, ExistingTarget mode, std::error_code& error)
{
    error.clear();
    if (IsSameFile(from, to))
        return Fail(error, FileSafetyError::SameFile);
    const std::string taken = ExistingNameIgnoringCase(to);
    if (!taken.empty() && (mode == ExistingTarget::Keep || taken != to))
        return Fail(error, std::make_error_code(std::errc::file_exists));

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
        struct flock writing {};
        writing.l_type = F_WRLCK; // the whole file; ends with the descriptor, also when the program dies
        writing.l_whence = SEEK_SET;
        if (target.get() >= 0)
            ::fcntl(target.get(), F_OFD_SETLK, &writing);
        done = target.get() >= 0 ? CopyBytes(source.get(), target.get(), error) : FailErrno(error);
        if (done)
            done = ::fchmod(target.get(), status.st_mode & 07777) == 0 || FailErrno(error);
        if (target.get() >= 0 && !target.Close() && done)
            done = FailErrno(error);
    }
    if (done)
        done = MoveIntoPlace(temporary, to, mode, error);
    if (!done)
        ::unlink(temporary.c_str());
    return done;
}
