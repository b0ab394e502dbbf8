/*
 * Installs the services, then gives ProgramStart a callback that makes the window.
 */
#include "app/ProgramWindow.h"
#include "core/ProgramStart.h"
#include "mainwindow/Form1.h"

int main(int argc, char** argv)
{
    InstallProgramServices();
    return ProgramStart(argc, argv, [] { return MakeProgramWindow(); });
}
