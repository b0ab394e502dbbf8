/*
 * Tests a would-be write lock against other holders and places none.
 */
#include "core/FileLockProbe.h"

#include <fcntl.h>
#include <unistd.h>

bool IsRangeLockedElsewhere(const std::string& path, off_t start, off_t length)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock lock {};
    // A write lock conflicts with read locks too, so either kind counts.
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    const bool held = ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    return held;
}
