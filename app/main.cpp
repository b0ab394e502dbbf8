#include "core/ProgramStart.h"
#include "mainwindow/Form1.h"

int main(int argc, char** argv)
{
    return ProgramStart(argc, argv, [] { return new Form1; });
}
