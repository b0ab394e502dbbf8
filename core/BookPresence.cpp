#include "core/BookPresence.h"

#include "core/FileLockProbe.h"

#include <cerrno>
#include <fcntl.h>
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
    fd_ = fd;
    locksWork_ = locked;
    return true;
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
