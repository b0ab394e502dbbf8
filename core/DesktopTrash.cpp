#include "core/DesktopTrash.h"

#include "core/DateText.h"
#include "core/FileNameLimit.h"
#include "core/FileRename.h"
#include "core/FileSafety.h"

#include <QByteArray>
#include <QDir>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Enough tries for any trash that holds many files of one name.
constexpr int MaxNameTries = 10000;

bool Fail(std::error_code& error, std::error_code code)
{
    error = code;
    return false;
}

bool FailErrno(std::error_code& error) { return Fail(error, std::error_code(errno, std::system_category())); }

bool Exists(const std::string& path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

bool IsFolder(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The trash and its two folders, made when missing and then private to the
// user, so others on the machine cannot read what was thrown away; the
// folders above are made as any other.
bool MakeTrashFolders(const std::string& trash, std::error_code& error)
{
    std::filesystem::create_directories(std::filesystem::path(trash).parent_path(), error);
    if (error)
        return false;
    for (const std::string& folder : {trash, trash + "/files", trash + "/info"}) {
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return FailErrno(error);
        if (!IsFolder(folder))
            return Fail(error, std::make_error_code(std::errc::not_a_directory));
    }
    return true;
}

constexpr std::string_view InfoSuffix = ".trashinfo";

// The longest file name both trash folders take.
std::size_t LongestName(const std::string& trash)
{
    return std::min(LongestFileNameIn(trash + "/files"), LongestFileNameIn(trash + "/info"));
}

// What the trash adds to a name at most: its info file's suffix, or the
// temporary a copy from another file system takes beside it.
std::size_t LongestAddition()
{
    return std::max(InfoSuffix.size(), TemporaryPattern(std::string()).size());
}

// The first `bytes` bytes of `text`, less the start of a character they would cut.
std::string CutAtCharacter(const std::string& text, std::size_t bytes)
{
    if (text.size() <= bytes)
        return text;
    while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80)
        --bytes;
    return text.substr(0, bytes);
}

// The name a file takes in the trash on the try `n`: its own name first,
// then "家用.2.kx8", "家用.3.kx8", ... (the number before the extension).
// Every name the trash derives from it (the info file, the temporary of a
// copy) must fit in `longest` bytes, so a longer name loses the end of its
// stem and keeps the number and the extension (an extension too long to keep
// is cut with the rest); the info file still records the whole original path.
std::string NameInTrash(const std::string& name, int n, std::size_t longest)
{
    const std::size_t room = longest - LongestAddition();
    const std::size_t dot = name.rfind('.');
    const bool hasExtension = dot != std::string::npos && dot > 0;
    const std::string number = n == 1 ? std::string() : "." + std::to_string(n);
    std::string stem = hasExtension ? name.substr(0, dot) : name;
    std::string tail = number + (hasExtension ? name.substr(dot) : std::string());
    if (tail.size() >= room) {
        stem = name;
        tail = number;
    }
    return CutAtCharacter(stem, room - tail.size()) + tail;
}

// "[Trash Info]", the original path percent-encoded, the local time of trashing.
std::string TrashInfo(const std::string& originalPath)
{
    const QByteArray path = QUrl::toPercentEncoding(QString::fromStdString(originalPath), "/");
    const QString date = CurrentDateTime().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss"));
    return "[Trash Info]\nPath=" + path.toStdString() + "\nDeletionDate=" + date.toStdString() + "\n";
}

bool WriteAll(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Claims a name in the trash by creating its info file exclusively (so two
// programs trashing at once never take the same name) and writes the info.
// Gives the name, or empty with `error` set.
std::string ClaimName(const std::string& trash, const std::string& name, const std::string& originalPath,
                      std::error_code& error)
{
    const std::size_t longest = LongestName(trash);
    for (int n = 1; n <= MaxNameTries; ++n) {
        const std::string candidate = NameInTrash(name, n, longest);
        const std::string info = trash + "/info/" + candidate + std::string(InfoSuffix);
        const int fd = ::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            FailErrno(error);
            return {};
        }
        const bool written = !Exists(trash + "/files/" + candidate) && WriteAll(fd, TrashInfo(originalPath));
        const int writeErrno = errno;
        ::close(fd);
        if (written)
            return candidate;
        ::unlink(info.c_str());
        if (Exists(trash + "/files/" + candidate))
            continue; // a file without its info holds this name
        errno = writeErrno;
        FailErrno(error);
        return {};
    }
    Fail(error, std::make_error_code(std::errc::file_exists));
    return {};
}

// A file on another file system than the trash cannot be renamed into it: a
// regular file is copied there whole (flushed before it gets its name) and
// only then removed from its place. Any failure leaves it where it was.
bool CopyIntoTrash(const std::string& path, const std::string& target, std::error_code& error)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return Fail(error, std::make_error_code(std::errc::cross_device_link));
    if (!CopyFileSafely(path, target, ExistingTarget::Keep, error, WrittenFile::InTrash))
        return false;
    if (::unlink(path.c_str()) != 0) {
        FailErrno(error);
        ::unlink(target.c_str());
        return false;
    }
    return true;
}

// What a copy into the trash (CopyIntoTrash) that died left: the temporary
// beside the name it claimed, and that name's info file, which tells of a
// file the trash does not have. Only a claimed name without its file is
// looked at; its abandoned temporaries go (RemoveAbandonedTemporaries: none a
// live copy is writing), and once one went, the claim's info file with them.
void ClearAbandonedCopies(const std::string& trash)
{
    const QDir info(QString::fromStdString(trash + "/info"));
    const QString suffix = QString::fromUtf8(InfoSuffix.data(), static_cast<qsizetype>(InfoSuffix.size()));
    for (const QString& entry : info.entryList({"*" + suffix}, QDir::Files | QDir::Hidden | QDir::System)) {
        const std::string name = entry.chopped(suffix.size()).toStdString();
        const std::string file = trash + "/files/" + name;
        if (!Exists(file) && RemoveAbandonedTemporaries(file) > 0 && !Exists(file))
            ::unlink((trash + "/info/" + entry.toStdString()).c_str());
    }
}

} // namespace

std::string HomeTrashFolder()
{
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (!dataHome.isEmpty() && QDir::isAbsolutePath(dataHome))
        return QDir::cleanPath(dataHome).toStdString() + "/Trash";
    QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty())
        home = QDir::homePath();
    return QDir::cleanPath(home).toStdString() + "/.local/share/Trash";
}

bool MoveToTrash(const std::string& path, std::error_code& error, std::string* whereInTrash)
{
    error.clear();
    if (const std::error_code refusal = JudgeSource(path))
        return Fail(error, refusal);
    if (!Exists(path))
        return Fail(error, std::make_error_code(std::errc::no_such_file_or_directory));
    const std::filesystem::path original = std::filesystem::absolute(path).lexically_normal();
    const std::string trash = HomeTrashFolder();
    if (!MakeTrashFolders(trash, error))
        return false;
    ClearAbandonedCopies(trash);
    const std::string name = ClaimName(trash, original.filename().string(), original.string(), error);
    if (name.empty())
        return false;
    const std::string target = trash + "/files/" + name;
    bool moved = RenameWithoutReplacing(original.string(), target, error);
    if (!moved && error == std::errc::cross_device_link)
        moved = CopyIntoTrash(original.string(), target, error);
    if (!moved) {
        ::unlink((trash + "/info/" + name + std::string(InfoSuffix)).c_str());
        return false;
    }
    if (whereInTrash)
        *whereInTrash = target;
    return true;
}
