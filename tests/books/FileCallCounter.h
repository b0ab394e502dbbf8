#pragma once
// The file system calls that give a file a name or take one away (link,
// unlink, rename, renameat2, remove), counted in this test program and
// replaced where a test asks: renameat2 refused with EINVAL, as a network
// folder (NFS) does, and the program killed just before or just after the
// call numbered n. The calls are interposed for the whole test program and
// pass straight to the system's while no test has switched them on.
#include <cstddef>

namespace FileCalls {

enum class KillWhen { Before, After };

// Refuses renameat2 (EINVAL) from now on while `refused`.
void RefuseRenameat2(bool refused);
// Counts the calls from now on, from 0; a call numbered `killAt` kills the
// process as `when` says (-1: never).
void StartCounting(long killAt = -1, KillWhen when = KillWhen::Before);
// Stops counting; the number of calls counted.
long StopCounting();

} // namespace FileCalls
