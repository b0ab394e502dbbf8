/*
 * Builds and clears the surroundings of the main window tests: the settings folder, the page
 * globals, a login and the window itself. SetUp and TearDown put shared globals back to known
 * values around each test. OpenWindow makes the window, fills its tree, logs in and only then
 * enters the open state.
 */
#include "MainWindowFixture.h"

#include "controls/TreeView.h"
#include "core/AppGlobals.h"
#include "core/RoleToken.h"
#include "core/SettingsFile.h"
#include "pages/PageCache.h"
#include "pages/PageState.h"
#include "pages/UndoHistory.h"

#include <QDeadlineTimer>
#include <QTest>

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // The condition is tested before the deadline, so one that already holds succeeds even with a
    // timeout of 0. qWait runs the event loop, so timers can fire meanwhile.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(5);
    }
    return true;
}

void MainWindowTest::SetUp()
{
    FixtureBookTest::SetUp();
    savedAppDir_ = AppDir;
    AppDir = book.folder() + "/";
    CurrentPage = -1;
    CachePagesOption = false;
    HeaderPositions = {};
    FreeAllPageCacheSlots();
    ClearUndoHistory();
}

void MainWindowTest::TearDown()
{
    // The window goes first, while the page entries and login it works with still stand.
    window.reset();
    FreeAllPageCacheSlots();
    CachePagesOption = false;
    CurrentPage = -1;
    HeaderPositions = {};
    RecreateArray(PageEntries, 0);
    ClearLoggedInUser();
    AppDir = savedAppDir_;
    FixtureBookTest::TearDown();
}

Form1& MainWindowTest::MakeWindow(bool runStartupTimer)
{
    window = std::make_unique<Form1>();
    // Stopped before any event loop runs, so the start-up code cannot slip in.
    if (!runStartupTimer)
        window->Timer1().stop();
    window->show();
    return *window;
}

void MainWindowTest::LogIn(int userId, const std::string& name, const std::string& role)
{
    CurrentUserId = userId;
    CurrentUserName = name;
    RoleToken = MakeRoleToken(role, "123456");
}

void MainWindowTest::AddPageNodes(int pages)
{
    TreeView* tree = window->TreeView1();
    tree->A_增加(0, QStringLiteral("自定页面"), 1);
    // Page n gets the key 100 + n, by which a test finds its node.
    for (int n = 0; n < pages; ++n)
        tree->A_增加(1, QStringLiteral("页%1").arg(n), 100 + n);
}

Form1& MainWindowTest::OpenWindow(int pages)
{
    MakeWindow();
    AddPageNodes(pages);
    LogIn(Fixture::President, "老板", "总裁");
    window->EnterOpenState();
    return *window;
}

std::string MainWindowTest::IniFile() const { return SettingsFilePath(); }

void MainWindowTest::WriteIni(const char* section, const char* key, const std::string& value) const
{
    IniWrite(IniFile(), section, key, value);
}

std::string MainWindowTest::ReadIni(const char* section, const char* key) const
{
    return IniRead(IniFile(), section, key, IniNoRecord);
}
