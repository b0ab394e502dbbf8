#include "core/BookPresence.h"

#include "core/FileLockProbe.h"

#include <cerrno>
#include <fcntl.h>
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

int SystemLock(int fd, struct flock* lock) { return ::fcntl(fd, F_OFD_SETLK, lock); }

PresenceLockCall& LockCall()
{
    static PresenceLockCall call = SystemLock;
    return call;
}

} // namespace

bool BookPresence::Hold(const std::string& path, bool exclusive)
{
    Release();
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
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    locksWork_ = true;
}

bool IsBookOpenElsewhere(const std::string& path) { return IsRangeLockedElsewhere(path, PresenceByte, 1); }

PresenceLockCall SetPresenceLockCall(PresenceLockCall call)
{
    const PresenceLockCall previous = LockCall();
    LockCall() = call ? call : SystemLock;
    return previous;
}
