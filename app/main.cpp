#include "core/ProgramStart.h"
#include "core/dialogs/ErrorReportWindow.h"
#include "mainwindow/Form1.h"
#include "mainwindow/MainWindowFactory.h"

int main(int argc, char** argv)
{
    ErrorReportWindow::Install();
    return ProgramStart(argc, argv, [] { return MakeMainWindow(); });
}
