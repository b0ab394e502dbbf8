#include "books/ProgramOwnFiles.h"

#include "books/BookFileNames.h"
#include "core/AppGlobals.h"
#include "core/FileSafety.h"
#include "core/ProgramFiles.h"

#include <QFileInfo>
#include <QString>

#include <algorithm>

namespace BookFiles {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The real folder of a path, links resolved; empty when it is not there.
QString RealFolderOf(const std::string& path)
{
    const QFileInfo info(Q(path));
    return QFileInfo(info.exists() ? QFileInfo(info.canonicalFilePath()).absolutePath() : info.absolutePath())
        .canonicalFilePath();
}

QString RealFolder(const std::string& folder) { return QFileInfo(Q(folder)).canonicalFilePath(); }

// The title before the end `madeFromEmptyTitle` (a derived name of the empty
// title) in `name`; empty when `name` does not end so (letter case ignored).
QString TitleBefore(const QString& name, const std::string& madeFromEmptyTitle)
{
    const QString end = Q(madeFromEmptyTitle);
    if (name.size() <= end.size() || !name.endsWith(end, Qt::CaseInsensitive))
        return {};
    return name.left(name.size() - end.size());
}

bool IsGenerationName(const QString& name)
{
    for (int n = 1; n <= 3; ++n)
        if (!TitleBefore(name, GenerationName("", n)).isEmpty())
            return true;
    return false;
}

bool IsProgramFolderBackup(const QString& name)
{
    return IsGenerationName(name) || !TitleBefore(name, OpeningCopyName("")).isEmpty() ||
           !TitleBefore(name, RetiredGenerationName("")).isEmpty();
}

// A mirror folder holds, for a title T, T + ".KX8" and T's generations.
bool IsMirrorCopy(const QString& name, const QString& folder)
{
    if (IsGenerationName(name))
        return true;
    const QString title = TitleBefore(name, MirrorBookName(""));
    if (title.isEmpty())
        return false;
    for (int n = 1; n <= 3; ++n)
        if (QFileInfo::exists(folder + "/" + Q(GenerationName(title.toStdString(), n))))
            return true;
    return false;
}

} // namespace

std::error_code OwnFileRefusal(const std::string& path)
{
    if (IsProgramFile(path))
        return FileSafetyError::ProgramFile;
    const QString folder = RealFolderOf(path);
    const QFileInfo info(Q(path));
    const QString name = info.exists() ? QFileInfo(info.canonicalFilePath()).fileName() : info.fileName();
    if (folder.isEmpty())
        return {};
    if (!AppDir.empty() && folder == RealFolder(AppDir) && IsProgramFolderBackup(name))
        return FileSafetyError::BookName;
    const bool inAMirrorFolder = std::any_of(MirrorFolders.begin(), MirrorFolders.end(), [&](const std::string& mirror) {
        return !mirror.empty() && folder == RealFolder(mirror);
    });
    if (inAMirrorFolder && IsMirrorCopy(name, folder))
        return FileSafetyError::BookName;
    return {};
}

} // namespace BookFiles
