/*
 * Defines write, pwrite, pwrite64, fsync and fdatasync under the C library's own names, so calls
 * that resolve here are counted before they are passed on. Arm sets the threshold and the count
 * that the wrappers share. Each wrapper counts first, so the call that reaches the threshold never
 * gets to the C library.
 */
#include "KillInsideWrites.h"

#include <atomic>
#include <dlfcn.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

std::atomic<int> armedAt{0};
std::atomic<int> calls{0};

// Counts a call while armed, and kills the process at the armed one.
void Count()
{
    const int at = armedAt.load(std::memory_order_relaxed);
    // fetch_add returns the value before the addition, hence the + 1: Arm(3) lets two calls
    // through and kills in the third. While disarmed, the first test fails and the count stays
    // put.
    if (at > 0 && calls.fetch_add(1, std::memory_order_relaxed) + 1 == at)
        ::kill(::getpid(), SIGKILL);
}

template <typename Function> Function Next(const char* name)
{
    // RTLD_NEXT searches only the objects after this one. A plain lookup by name could return the
    // wrapper itself, which would then recurse.
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

namespace KillInsideWrites {

void Arm(int nth)
{
    // Cleared before the new threshold is set, so earlier calls don't count towards it.
    calls = 0;
    armedAt = nth;
}

int Calls() { return calls; }

} // namespace KillInsideWrites

// The calls themselves, passed on to the C library's.
extern "C" {

ssize_t write(int fd, const void* data, size_t size)
{
    static const auto next = Next<ssize_t (*)(int, const void*, size_t)>("write");
    Count();
    return next(fd, data, size);
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t offset)
{
    static const auto next = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    Count();
    return next(fd, data, size, offset);
}

ssize_t pwrite64(int fd, const void* data, size_t size, off64_t offset)
{
    static const auto next = Next<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    Count();
    return next(fd, data, size, offset);
}

int fsync(int fd)
{
    static const auto next = Next<int (*)(int)>("fsync");
    Count();
    return next(fd);
}

int fdatasync(int fd)
{
    static const auto next = Next<int (*)(int)>("fdatasync");
    Count();
    return next(fd);
}

} // extern "C"
