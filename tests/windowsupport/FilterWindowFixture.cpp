/*
 * Starts the main window from MakeMainWindow with the filters installed, opens and closes a book
 * in it, and reads back page columns and settings. Error reports gather in `reports` through the
 * sink set in SetUp, and TearDown turns them into test failures before the session is taken down.
 */
#include "FilterWindowFixture.h"

#include "MainWindowFixture.h"

#include "core/AppGlobals.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookSettings.h"
#include "filters/FiltersInstall.h"
#include "mainwindow/MainWindowFactory.h"
#include "pages/PageDisplay.h"
#include "pages/PageState.h"

#include <QTest>

// Replaces SessionFixture::SetUp without calling it, as the window comes from the factory here.
// The sink is set first, so reports raised while the window is made are kept too.
void FilterWindowTest::SetUp()
{
    PrepareFolders();
    savedSink = SetErrorReportSink([this](const ErrorReportRecord& record) { reports.push_back(record); });
    form.reset(MakeMainWindow());
    InstallFilters(*form);
    form->Timer1().stop();
    form->show();
}

void FilterWindowTest::TearDown()
{
    for (const ErrorReportRecord& report : reports)
        ADD_FAILURE() << "error report " << report.context.place << ": " << report.reason;
    SessionFixture::TearDown();
}

void FilterWindowTest::OpenBook()
{
    Open();
    ASSERT_TRUE(form->BookIsOpen());
}

void FilterWindowTest::CloseBook()
{
    form->Commands().RunHandler("帐本关闭");
}

void FilterWindowTest::ReopenBook()
{
    CloseBook();
    OpenBook();
}

void FilterWindowTest::ShowPage(int page) { 显示页内容(page); }

bool FilterWindowTest::WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    // The `::` picks the free function; without it this method would call itself endlessly.
    return ::WaitUntil(condition, timeoutMs);
}

// A name the page does not have leaves `index` at -1 and gives an empty list.
std::vector<std::string> FilterWindowTest::PageColumn(const std::string& column)
{
    int index = -1;
    for (int c = 1; c <= ColumnCount(); ++c)
        if (ColumnAttributes[static_cast<std::size_t>(c)].栏目名 == column)
            index = c;
    std::vector<std::string> cells;
    for (int row = 1; row <= EntryCount() && index > 0; ++row)
        cells.push_back(PageEntries[static_cast<std::size_t>(row)].Cells[index]);
    return cells;
}

std::string FilterWindowTest::Setting(const std::string& key) { return ReadBookSetting(key); }
