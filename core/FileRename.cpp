#include "core/FileRename.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool Failed(std::error_code& error)
{
    error = std::error_code(errno, std::system_category());
    return false;
}

// The file system does not offer that way of renaming (some network shares).
bool Unsupported(int code) { return code == EINVAL || code == ENOSYS || code == ENOTSUP || code == EPERM; }

} // namespace

bool RenameWithoutReplacing(const std::string& from, const std::string& to, std::error_code& error)
{
    error.clear();
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (!Unsupported(errno))
        return Failed(error);
    // A hard link refuses an existing name just as well; the old name then goes.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    if (!Unsupported(errno))
        return Failed(error);
    // Neither is offered: look, then rename (another computer could slip in between).
    if (::access(to.c_str(), F_OK) == 0) {
        errno = EEXIST;
        return Failed(error);
    }
    return ::rename(from.c_str(), to.c_str()) == 0 || Failed(error);
}
