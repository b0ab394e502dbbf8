#include "categories/CategoryCommandsInstall.h"
#include "core/ProgramStart.h"
#include "core/dialogs/ErrorReportWindow.h"
#include "customers/CustomerManagerInstall.h"
#include "customers/GoodsManagerInstall.h"
#include "filters/OptionsInstall.h"
#include "legacy/BookConversionInstall.h"
#include "entryaids/EntryAidWindowsInstall.h"
#include "entryaids/EntryAidsInstall.h"
#include "entryaids/EntryEditorInstall.h"
#include "filters/FiltersInstall.h"
#include "mainwindow/Form1.h"
#include "mainwindow/MainWindowFactory.h"
#include "reporting/StatisticsInstall.h"
#include "reporting/ReportingInstall.h"

int main(int argc, char** argv)
{
    ErrorReportWindow::Install();
    InstallBookConversion();
    // The grid and the message manager pick dates and name lunar days with the entry aids.
    InstallEntryAids();
    return ProgramStart(argc, argv, [] {
        Form1* window = MakeMainWindow();
        InstallGoodsManager(*window);
        InstallCustomerManager(*window);
        InstallFilters(*window);
        InstallEntryEditor(*window);
        InstallCategoryCommands(*window);
        InstallOptionsWindow(*window);
        InstallReporting(*window);
        InstallEntryAidWindows(*window);
        InstallStatistics(*window);
        return window;
    });
}
