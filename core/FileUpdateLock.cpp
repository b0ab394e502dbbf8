#include "core/FileUpdateLock.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// A change holds the file for milliseconds; a holder that keeps it this long
// is stuck (a frozen program, a hung network folder), and the change fails.
constexpr auto LongestWait = std::chrono::seconds(10);
constexpr auto RetryAfter = std::chrono::milliseconds(2);

// A byte of its own, past the book presence byte: a lock over the whole file
// would look to the file door like a book held open, and the replace that
// this hold is for would be refused.
constexpr off_t UpdateByte = off_t(0x50000001);

// The one raw open of this module: the file to lock, opened for writing (a
// write lock needs that). It is never created here: a file the program makes
// is judged by the file door first. Nothing is written through it.
int OpenForUpdateLock(const std::string& path)
{
    return ::open(path.c_str(), O_RDWR | O_CLOEXEC);
}

// No open-file-description locks here (some network file systems).
bool LocksUnsupported(int code) { return code == EINVAL || code == ENOLCK || code == ENOSYS || code == EOPNOTSUPP; }

enum class LockResult { Granted, Busy, Unsupported, Failed };

LockResult TryLock(int fd)
{
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = UpdateByte;
    lock.l_len = 1;
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0)
        return LockResult::Granted;
    if (errno == EAGAIN || errno == EACCES || errno == EINTR)
        return LockResult::Busy;
    return LocksUnsupported(errno) ? LockResult::Unsupported : LockResult::Failed;
}

bool NamesTheFile(const std::string& path, int fd)
{
    struct stat atPath {}, held {};
    return ::stat(path.c_str(), &atPath) == 0 && ::fstat(fd, &held) == 0 && atPath.st_dev == held.st_dev &&
           atPath.st_ino == held.st_ino;
}

} // namespace

FileUpdateLock::FileUpdateLock(const std::string& path)
{
    const auto giveUp = std::chrono::steady_clock::now() + LongestWait;
    while (std::chrono::steady_clock::now() < giveUp) {
        fd_ = OpenForUpdateLock(path);
        if (fd_ < 0)
            return;
        LockResult result = TryLock(fd_);
        while (result == LockResult::Busy && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(RetryAfter);
            result = TryLock(fd_);
        }
        if (result == LockResult::Failed || result == LockResult::Busy)
            break;
        // Granted on the file at the path, not on one replaced meanwhile.
        if (NamesTheFile(path, fd_)) {
            held_ = true;
            return;
        }
        ::close(fd_);
        fd_ = -1;
    }
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

FileUpdateLock::~FileUpdateLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}
