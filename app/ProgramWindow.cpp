/*
 * Joins the separately built subsystems to the main window. One function runs the installs that
 * need no window; the other makes the window and passes it to each subsystem's installer in turn.
 */
#include "app/ProgramWindow.h"

#include "categories/CategoryCommandsInstall.h"
#include "core/dialogs/ErrorReportWindow.h"
#include "customers/CustomerManagerInstall.h"
#include "customers/GoodsManagerInstall.h"
#include "entryaids/EntryAidWindowsInstall.h"
#include "entryaids/EntryAidsInstall.h"
#include "entryaids/EntryEditorInstall.h"
#include "filters/FiltersInstall.h"
#include "filters/OptionsInstall.h"
#include "legacy/BookConversionInstall.h"
#include "mainwindow/Form1.h"
#include "mainwindow/MainWindowFactory.h"
#include "reporting/ReportingInstall.h"
#include "reporting/StatisticsInstall.h"

void InstallProgramServices()
{
    ErrorReportWindow::Install();
    InstallBookConversion();
    // The grid and the message manager pick dates and name lunar days with the entry aids.
    InstallEntryAids();
}

Form1* MakeProgramWindow()
{
    // The window must exist before the installers run, since each takes it by reference; the same
    // pointer then goes to the caller.
    Form1* window = MakeMainWindow();
    InstallCategoryCommands(*window);
    InstallEntryEditor(*window);
    InstallEntryAidWindows(*window);
    InstallFilters(*window);
    InstallOptionsWindow(*window);
    InstallCustomerManager(*window);
    InstallGoodsManager(*window);
    InstallReporting(*window);
    InstallStatistics(*window);
    return window;
}
