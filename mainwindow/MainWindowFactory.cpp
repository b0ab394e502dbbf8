/*
 * Creates the main window on the heap and runs the installers on it one after another, then hands
 * the bare pointer to the caller.
 */
#include "mainwindow/MainWindowFactory.h"

#include "mainwindow/BookSession.h"
#include "mainwindow/BooksCommands.h"
#include "mainwindow/EntryCommandsInstall.h"
#include "mainwindow/ExcelCommands.h"
#include "mainwindow/Form1.h"
#include "mainwindow/ManagerCommands.h"
#include "mainwindow/PageEditingInstall.h"
#include "mainwindow/PageTreeWindow.h"

Form1* MakeMainWindow()
{
    auto* window = new Form1;
    InstallBookSessionCommands(*window);
    InstallBooksCommands(*window);
    InstallManagerCommands(*window);
    // The sort handlers look the page editing up when they run, so it may be installed afterwards.
    InstallPageTreeCommands(*window);
    InstallPageEditing(*window);
    InstallEntryCommands(*window);
    InstallExcelCommands(*window);
    return window;
}
