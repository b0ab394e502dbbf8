/*
 * Brings up the Qt application and runs its event loop. The QApplication is made first because the
 * translator and the fonts need it; locale, AppDir and font are then set before makeMainWindow
 * runs, so the window is built with them in place.
 */
#include "core/ProgramStart.h"

#include "core/AppGlobals.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QWidget>

std::string FolderWithSeparator(std::string_view folder)
{
    std::string dir(folder);
    // Stops at one character, so "//" becomes "/"; an empty folder also ends as "/".
    while (dir.size() > 1 && dir.back() == '/' && dir[dir.size() - 2] == '/')
        dir.pop_back();
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir;
}

bool EnableVisualStyles()
{
    const QString family = QStringLiteral("WenQuanYi Micro Hei Mono");
    if (!QFontDatabase::families().contains(family))
        return false;
    QFont font(family);
    font.setPixelSize(12);
    QApplication::setFont(font);
    return true;
}

void UseChineseLocale()
{
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    // Kept across calls: a later call sets the locale again but installs no second translator.
    static QTranslator* translator = nullptr;
    if (translator)
        return;
    translator = new QTranslator(qApp);
    if (translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
}

int ProgramStart(int argc, char** argv, const std::function<QWidget*()>& makeMainWindow)
{
    QApplication app(argc, argv);
    UseChineseLocale();
    AppDir = FolderWithSeparator(QCoreApplication::applicationDirPath().toStdString());
    EnableVisualStyles(); // without the font the program still runs, in the default one
    InIde = false;
    QWidget* mainWindow = makeMainWindow();
    // Closing deletes the window, so makeMainWindow must return one made with new.
    mainWindow->setAttribute(Qt::WA_DeleteOnClose);
    mainWindow->show();
    return app.exec();
}
