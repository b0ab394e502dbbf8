#include "core/ProgramStart.h"

#include <QApplication>
#include <QWidget>

int ProgramStart(int argc, char** argv, const std::function<QWidget*()>& makeMainWindow)
{
    QApplication app(argc, argv);
    QWidget* mainWindow = makeMainWindow();
    mainWindow->setAttribute(Qt::WA_DeleteOnClose);
    mainWindow->show();
    return app.exec();
}
