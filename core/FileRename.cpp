#include "core/FileRename.h"

#include "core/FileLockProbe.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Failed(std::error_code& error)
{
    error = std::error_code(errno, std::system_category());
    return false;
}

// The file system does not offer that way of renaming (some network shares).
bool Unsupported(int code) { return code == EINVAL || code == ENOSYS || code == ENOTSUP || code == EPERM; }

int SystemRenameNoReplace(const char* from, const char* to)
{
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

int SystemLink(const char* from, const char* to) { return ::link(from, to); }

RenameCalls& Calls()
{
    static RenameCalls calls{SystemRenameNoReplace, SystemLink};
    return calls;
}

// A note of a move by link and unlink: ".~移动-XXXXXX" beside the old name,
// holding the old name and the new one, each on a line.
constexpr const char* NotePrefix = ".~移动-";

std::string FolderOf(const std::string& path)
{
    return QFileInfo(QString::fromStdString(path)).absolutePath().toStdString() + "/";
}

bool WriteText(int fd, const std::string& text)
{
    return ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
}

// The note of a move from `from` to `to`, locked while the move runs; its
// descriptor, or -1 when it cannot be written.
int WriteNote(const std::string& from, const std::string& to, std::string& notePath)
{
    notePath = FolderOf(from) + NotePrefix + "XXXXXX";
    const int fd = ::mkstemp(notePath.data());
    if (fd < 0)
        return -1;
    struct flock moving {};
    moving.l_type = F_WRLCK; // ends with the descriptor, also when the program dies
    moving.l_whence = SEEK_SET;
    ::fcntl(fd, F_OFD_SETLK, &moving);
    if (!WriteText(fd, from + "\n" + to + "\n")) {
        ::close(fd);
        ::unlink(notePath.c_str());
        return -1;
    }
    return fd;
}

bool SameFile(const std::string& a, const std::string& b)
{
    struct stat first {}, second {};
    return ::lstat(a.c_str(), &first) == 0 && ::lstat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// Links `to` to `from`, then removes `from`, under a note.
bool LinkThenUnlink(const std::string& from, const std::string& to, std::error_code& error)
{
    std::string note;
    const int noteFd = WriteNote(from, to, note);
    if (noteFd < 0)
        return Failed(error);
    const bool linked = Calls().link(from.c_str(), to.c_str()) == 0;
    const int linkErrno = errno;
    if (linked)
        ::unlink(from.c_str());
    ::unlink(note.c_str());
    ::close(noteFd);
    errno = linkErrno;
    return linked || Failed(error);
}

// Finishes the move of one note no program holds; true when an old name went.
bool FinishMove(const std::string& note)
{
    QFile file(QString::fromStdString(note));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    bool finished = false;
    if (lines.size() >= 2 && !lines[0].isEmpty() && !lines[1].isEmpty()) {
        const std::string from = lines[0].toStdString();
        const std::string to = lines[1].toStdString();
        finished = SameFile(from, to) && ::unlink(from.c_str()) == 0;
    }
    ::unlink(note.c_str());
    return finished;
}

} // namespace

bool RenameWithoutReplacing(const std::string& from, const std::string& to, std::error_code& error)
{
    error.clear();
    if (Calls().renameNoReplace(from.c_str(), to.c_str()) == 0)
        return true;
    if (!Unsupported(errno))
        return Failed(error);
    // A hard link refuses an existing name just as well; the old name then goes.
    if (LinkThenUnlink(from, to, error))
        return true;
    if (!Unsupported(error.value()))
        return false;
    // Neither is offered: look, then rename (another computer could slip in between).
    if (::access(to.c_str(), F_OK) == 0) {
        errno = EEXIST;
        return Failed(error);
    }
    return ::rename(from.c_str(), to.c_str()) == 0 || Failed(error);
}

int FinishInterruptedMoves(const std::string& folder)
{
    const QString prefix = QString::fromUtf8(NotePrefix);
    const QDir dir(QString::fromStdString(folder));
    int finished = 0;
    for (const QString& name : dir.entryList({prefix + "*"}, QDir::Files | QDir::Hidden | QDir::System)) {
        const std::string note = dir.filePath(name).toStdString();
        if (!IsRangeLockedElsewhere(note, 0, 0) && FinishMove(note))
            ++finished;
    }
    return finished;
}

RenameCalls SetRenameCalls(RenameCalls calls)
{
    const RenameCalls previous = Calls();
    Calls().renameNoReplace = calls.renameNoReplace ? calls.renameNoReplace : SystemRenameNoReplace;
    Calls().link = calls.link ? calls.link : SystemLink;
    return previous;
}
