#include "core/BookPresence.h"

#include "core/FileLockProbe.h"
#include "core/FileRename.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <utility>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Far above the engine's lock bytes (which start at 1 GiB and span 512 bytes).
constexpr off_t PresenceByte = off_t(0x50000000);

struct flock PresenceLock(short type)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = PresenceByte;
    lock.l_len = 1;
    return lock;
}

// No open-file-description locks here (some network file systems).
bool LocksUnsupported(int code) { return code == EINVAL || code == ENOLCK || code == ENOSYS || code == EOPNOTSUPP; }

// Between the open and the lock, the holder of the book alone may have
// moved it away (deleted into the trash) or put another file in its place
// (the optimised book) and let go: a hold on the file opened then would keep
// no one out of the book at the path. The path is opened again when it names
// another file; a book replaced over and over is given up after a few tries.
constexpr int MaxHoldTries = 5;

bool NamesTheFile(const std::string& path, int fd)
{
    struct stat atPath {}, held {};
    return ::stat(path.c_str(), &atPath) == 0 && ::fstat(fd, &held) == 0 && atPath.st_dev == held.st_dev &&
           atPath.st_ino == held.st_ino;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

int SystemLock(int fd, struct flock* lock) { return ::fcntl(fd, F_OFD_SETLK, lock); }

PresenceLockCall& LockCall()
{
    static PresenceLockCall call = SystemLock;
    return call;
}

// The files this program holds alone, by identity.
using FileId = std::pair<dev_t, ino_t>;

struct HeldAlone {
    std::mutex mutex;
    std::vector<FileId> files;
};

HeldAlone& HeldAloneFiles()
{
    static HeldAlone held;
    return held;
}

FileId IdOf(int fd)
{
    struct stat status {};
    ::fstat(fd, &status);
    return {status.st_dev, status.st_ino};
}

void NoteHeldAlone(int fd)
{
    HeldAlone& held = HeldAloneFiles();
    const std::lock_guard lock(held.mutex);
    held.files.push_back(IdOf(fd));
}

void ForgetHeldAlone(int fd)
{
    HeldAlone& held = HeldAloneFiles();
    const std::lock_guard lock(held.mutex);
    const auto found = std::find(held.files.begin(), held.files.end(), IdOf(fd));
    if (found != held.files.end())
        held.files.erase(found);
}

} // namespace

bool BookPresence::Hold(const std::string& path, bool exclusive)
{
    Release();
    // A book a killed program left under two names (FileRename.h) is held under the one it was moved to.
    FinishInterruptedMoves(FolderOf(path));
    for (int attempt = 0; attempt < MaxHoldTries; ++attempt) {
        // A write lock needs a descriptor open for writing.
        const int fd = ::open(path.c_str(), (exclusive ? O_RDWR : O_RDONLY) | O_CLOEXEC);
        if (fd < 0)
            return false;
        struct flock lock = PresenceLock(exclusive ? F_WRLCK : F_RDLCK);
        const bool locked = LockCall()(fd, &lock) == 0;
        if (!locked && !LocksUnsupported(errno)) {
            ::close(fd);
            return false;
        }
        if (NamesTheFile(path, fd)) {
            fd_ = fd;
            locksWork_ = locked;
            exclusive_ = exclusive;
            if (exclusive)
                NoteHeldAlone(fd);
            return true;
        }
        ::close(fd); // held a file no longer at the path: try the one there now
    }
    return false;
}

bool BookPresence::HoldShared(const std::string& path) { return Hold(path, false); }
bool BookPresence::HoldExclusive(const std::string& path) { return Hold(path, true); }

void BookPresence::Release()
{
    if (fd_ >= 0) {
        if (exclusive_)
            ForgetHeldAlone(fd_);
        ::close(fd_);
    }
    fd_ = -1;
    locksWork_ = true;
    exclusive_ = false;
}

bool IsBookOpenElsewhere(const std::string& path) { return IsRangeLockedElsewhere(path, PresenceByte, 1); }

bool IsHeldAloneHere(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return false;
    HeldAlone& held = HeldAloneFiles();
    const std::lock_guard lock(held.mutex);
    return std::find(held.files.begin(), held.files.end(), FileId(status.st_dev, status.st_ino)) != held.files.end();
}

PresenceLockCall SetPresenceLockCall(PresenceLockCall call)
{
    const PresenceLockCall previous = LockCall();
    LockCall() = call ? call : SystemLock;
    return previous;
}
