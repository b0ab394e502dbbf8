#include "core/ProgramStart.h"
#include "core/dialogs/ErrorReportWindow.h"
#include "mainwindow/BookSession.h"
#include "mainwindow/Form1.h"
#include "mainwindow/PageTreeWindow.h"
#include "mainwindow/PageEditingInstall.h"

int main(int argc, char** argv)
{
    ErrorReportWindow::Install();
    return ProgramStart(argc, argv, [] {
        auto* window = new Form1;
        InstallBookSessionCommands(*window);
        InstallPageTreeCommands(*window);
        InstallPageEditing(*window);
        return window;
    });
}
