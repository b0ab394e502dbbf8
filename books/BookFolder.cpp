/*
 * Decides from a file's name whether it is a book, a backup or a legal new name, and turns a
 * folder into the rows of the book list. ListBookFiles joins these parts: it filters by name, then
 * fills each row with date, size and picture. The name tests never touch the disk, so they also
 * work for files that do not exist yet.
 */
#include "books/BookFolder.h"

#include "books/WindowParts.h"
#include "core/DateText.h"
#include "core/FileRename.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QString>

#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

bool IsBookFileName(const std::string& name)
{
    const QString text = Q(name);
    // The size test comes first because at() and mid() count back from the end. The last character
    // is left open, so ".kx7" and ".KX8" both pass.
    return text.size() >= 4 && text.at(text.size() - 4) == QLatin1Char('.') &&
           text.mid(text.size() - 3, 2).compare(QLatin1String("kx"), Qt::CaseInsensitive) == 0;
}

bool IsBackupName(const std::string& name)
{
    // The marks count anywhere in the name, so a book the user named with "备份" is hidden along
    // with the real generations.
    return name.find("_BAK~") != std::string::npos || name.find("备份") != std::string::npos;
}

bool IsGeneration8Book(const std::string& name)
{
    const QString text = Q(name);
    return text.size() >= 4 && text.right(4).toUpper() == QLatin1String(".KX8");
}

int BookPicture(const std::string& name)
{
    if (name.empty())
        return 2;
    if (name.back() == '8')
        return 1;
    return name.back() == '7' ? 0 : 2;
}

std::string SizeText(std::int64_t bytes)
{
    const std::int64_t kilobytes = bytes / 1024;
    std::string digits = std::to_string(kilobytes < 0 ? -kilobytes : kilobytes);
    // Working from the right keeps the positions still to come valid: "1234567" becomes
    // "1234,567", then "1,234,567". Stopping above 0 avoids a leading comma in "123".
    for (int at = int(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(size_t(at), ",");
    return (kilobytes < 0 ? "-" : "") + digits + "KB";
}

std::string FileSizeText(const std::string& path) { return SizeText(QFileInfo(Q(path)).size()); }

std::string WithTrailingSlash(const std::string& folder)
{
    std::string text = folder;
    // The size test keeps the root "/" from being emptied; "/a//" becomes "/a/".
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text == "/" ? text : text + "/";
}

std::string JoinFolder(const std::string& folder, const std::string& name)
{
    if (!folder.empty() && folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

std::vector<BookFileEntry> ListBookFiles(const std::string& folder, bool hideBackups)
{
    std::vector<BookFileEntry> books;
    FinishInterruptedMoves(folder); // a book a killed program left under two names is listed under its new one
    const QDir dir(Q(folder));
    const QFileInfoList files =
        dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : files) {
        const std::string name = file.fileName().toStdString();
        if (!IsBookFileName(name) || (hideBackups && IsBackupName(name)))
            continue;
        books.push_back({name, DateTimeText(file.lastModified()), SizeText(file.size()), BookPicture(name)});
    }
    return books;
}

bool IsWritableBook(const std::string& path)
{
    struct stat status {};
    // The mode bits are tested apart from access(), which grants root the write even on a file of
    // mode 0444.
    if (::stat(path.c_str(), &status) != 0 || (status.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0)
        return false;
    const std::string folder = QFileInfo(Q(path)).absolutePath().toStdString();
    // The folder counts too, since journals, temporaries and renames change its entries.
    return ::access(folder.c_str(), W_OK) == 0;
}

bool IsLegalBookName(const std::string& name)
{
    // Empty or blank names give hidden or nameless files; a trailing dot or
    // blank is dropped where names follow the Windows rules, so such a book
    // would not be found there under its name.
    if (name.find_first_not_of(' ') == std::string::npos || name.back() == '.' || name.back() == ' ')
        return false;
    // Bytes are read unsigned, so those of a Chinese character, 0x80 and above, are not taken for
    // control characters.
    for (const unsigned char c : name)
        if (c < 0x20 || c == 0x7F || std::string_view("\\/:*?<>|").find(char(c)) != std::string_view::npos)
            return false;
    return true;
}
