/*
 * Looks a name up by its exact spelling first and reads the folder only on a miss. The yes/no
 * questions both go through that lookup, so their answers cannot differ from it.
 */
#include "core/ExistingFile.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <sys/stat.h>

namespace {

bool ExactEntryExists(const std::string& path)
{
    struct stat info;
    // lstat examines a link itself; stat would report a dangling one as missing.
    return ::lstat(path.c_str(), &info) == 0;
}

std::string WithSeparator(const std::string& folder)
{
    if (folder.empty() || folder.back() == '/')
        return folder;
    return folder + "/";
}

} // namespace

std::string FindExistingIgnoringCase(const std::string& folder, const std::string& fileName)
{
    if (fileName.empty())
        return {};
    const std::string dir = folder.empty() ? std::string("./") : WithSeparator(folder);
    if (ExactEntryExists(dir + fileName))
        return fileName;
    const QString wanted = QString::fromStdString(fileName);
    const QDir listing(QString::fromStdString(dir));
    // Without System, Qt leaves out broken links, sockets and FIFOs.
    const QStringList names =
        listing.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return name.toStdString();
    }
    return {};
}

bool ExistsIgnoringCase(const std::string& folder, const std::string& fileName)
{
    return !FindExistingIgnoringCase(folder, fileName).empty();
}

bool PathExistsIgnoringCase(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ExistsIgnoringCase({}, path);
    // The slash stays with the folder: "/a" is sought in "/", while an empty folder would mean the
    // current one.
    return ExistsIgnoringCase(path.substr(0, slash + 1), path.substr(slash + 1));
}
