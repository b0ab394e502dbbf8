/*
 * Defines the C library's naming calls anew for the whole test program. Each wrapper passes
 * through Before, the system's own function and After, which share one counter, so a test can
 * count the calls or have the process killed at a chosen one.
 */
#include "FileCallCounter.h"

#include <dlfcn.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool renameat2Refused = false;
bool counting = false;
long calls = 0;
long killAt = -1;
FileCalls::KillWhen killWhen = FileCalls::KillWhen::Before;

template <typename Call>
Call System(const char* name)
{
    // RTLD_NEXT looks past this program's own definition; calling by name would come back into the
    // wrapper without end.
    return reinterpret_cast<Call>(::dlsym(RTLD_NEXT, name));
}

void Before()
{
    // `calls` is still the number of the call about to run, the first being 0.
    if (counting && calls == killAt && killWhen == FileCalls::KillWhen::Before)
        ::kill(::getpid(), SIGKILL);
}

int After(int result)
{
    if (!counting)
        return result;
    // Kept because the caller reads the errno of its own call, which kill could overwrite.
    const int kept = errno;
    // Compares before adding one, so Before and After see the same number for a call.
    if (calls++ == killAt && killWhen == FileCalls::KillWhen::After)
        ::kill(::getpid(), SIGKILL);
    errno = kept;
    return result;
}

} // namespace

namespace FileCalls {

void RefuseRenameat2(bool refused) { renameat2Refused = refused; }

void StartCounting(long kill, KillWhen when)
{
    calls = 0;
    killAt = kill;
    killWhen = when;
    counting = true;
}

long StopCounting()
{
    counting = false;
    return calls;
}

} // namespace FileCalls

extern "C" {

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) noexcept
{
    Before();
    if (renameat2Refused) {
        errno = EINVAL;
        // A refused call is counted like one that reached the system.
        return After(-1);
    }
    using Call = int (*)(int, const char*, int, const char*, unsigned int);
    static const Call system = System<Call>("renameat2");
    return After(system(fromFolder, from, toFolder, to, flags));
}

int link(const char* from, const char* to) noexcept
{
    Before();
    static const auto system = System<int (*)(const char*, const char*)>("link");
    return After(system(from, to));
}

int unlink(const char* path) noexcept
{
    Before();
    static const auto system = System<int (*)(const char*)>("unlink");
    return After(system(path));
}

int rename(const char* from, const char* to) noexcept
{
    Before();
    static const auto system = System<int (*)(const char*, const char*)>("rename");
    return After(system(from, to));
}

int remove(const char* path) noexcept
{
    Before();
    static const auto system = System<int (*)(const char*)>("remove");
    return After(system(path));
}

} // extern "C"
