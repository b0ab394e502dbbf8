#include "core/ProgramFiles.h"

#include "core/AppGlobals.h"
#include "core/FileSafety.h"
#include "core/SettingsFile.h"
#include "core/storage/BookSchema.h"

#include <QFileInfo>
#include <QString>

namespace {

QString Q(const std::string& path) { return QString::fromStdString(path); }

// The real folder a path lies in and its name there (links resolved).
QFileInfo Resolved(const std::string& path)
{
    const QFileInfo info(Q(path));
    if (info.exists())
        return QFileInfo(info.canonicalFilePath());
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return QFileInfo((folder.isEmpty() ? info.absolutePath() : folder) + "/" + info.fileName());
}

bool IsTemplateOfProgramFolder(const std::string& path)
{
    const QFileInfo file = Resolved(path);
    const QString programFolder = QFileInfo(Q(AppDir)).canonicalFilePath();
    return !programFolder.isEmpty() && file.absolutePath() == programFolder &&
           file.fileName().endsWith(QString::fromUtf8(BookSchema::TemplateExtension), Qt::CaseInsensitive);
}

bool IsSettingsFileName(const QString& path)
{
    return QFileInfo(path).fileName().compare(QString::fromUtf8(SettingsFileName), Qt::CaseInsensitive) == 0;
}

} // namespace

bool IsProgramFile(const std::string& path)
{
    if (path.empty())
        return false;
    // Any file of the settings file's name is one: another installation's
    // program folder (a shared one, say) keeps its settings there too.
    if (IsSettingsFileName(Q(path)) || IsSettingsFileName(Resolved(path).filePath()))
        return true;
    if (AppDir.empty())
        return false;
    // IsSameFile: the same file through any link, or the same name in another letter case.
    return IsSameFile(path, AppDir + SettingsFileName) || IsTemplateOfProgramFolder(path);
}
