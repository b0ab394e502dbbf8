/*
 * Finds the help file beside the program and hands it to the desktop, telling the user in a
 * message box which of the two steps failed.
 */
#include "core/dialogs/HelpFile.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

bool ShowHelp(const std::string& /*topic*/)
{
    // No separator is added, so AppDir must already end with one.
    const QString path = QString::fromStdString(AppDir + HelpFileName);
    if (!QFileInfo(path).isFile()) {
        ShowMessage(std::string("找不到帮助文件《") + HelpFileName + "》，它应在程序所在的文件夹：\r\n" + AppDir,
                    ProgramTitle, MessageIcon::Information);
        return false;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        ShowMessage(std::string("无法打开帮助文件《") + HelpFileName + "》：\r\n这台电脑上没有能阅读它的程序。",
                    ProgramTitle, MessageIcon::Information);
        return false;
    }
    return true;
}
