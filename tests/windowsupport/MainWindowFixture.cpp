/*
 * Runs the main window on a fixture book and resets the program's global page, customer and login
 * state around the test. OpenWindow is the full path: it makes the window, adds the page nodes,
 * logs the president in and enters the open state, with ShowStoredPage supplied to choose the
 * page.
 */
#include "MainWindowFixture.h"

#include "controls/TreeView.h"
#include "core/AppGlobals.h"
#include "core/RoleToken.h"
#include "core/SettingsFile.h"
#include "core/storage/BookSettings.h"
#include "mainwindow/MainLayout.h"
#include "pages/PageDisplay.h"
#include "pages/PageModel.h"
#include "pages/PageCache.h"
#include "pages/PageState.h"
#include "pages/ShownPages.h"
#include "pages/UndoHistory.h"

#include <QDeadlineTimer>
#include <QTest>

// The condition is tested before the deadline, so one that already holds succeeds even with a
// timeout of 0. qWait keeps events running during the 5 ms between tests.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(5);
    }
    return true;
}

// The base comes first because AppDir is taken from the book's folder. The other values are
// globals that outlive a test in the same process, so pages, undo steps or header positions of an
// earlier test would otherwise leak in.
void MainWindowTest::SetUp()
{
    FixtureBookTest::SetUp();
    savedAppDir_ = AppDir;
    AppDir = book.folder() + "/";
    CurrentPage = -1;
    // Each test's book is opened afresh: no customer of an earlier one is current.
    OpenedCustomerId = 0;
    CurrentCustomerId = 0;
    CurrentCustomerName.clear();
    CurrentCustomerNumber.clear();
    CachePagesOption = false;
    HeaderPositions = {};
    FreeAllPageCacheSlots();
    ForgetShownPages();
    ClearUndoHistory();
}

// The window goes first, while the page state and the book it works on still exist.
void MainWindowTest::TearDown()
{
    window.reset();
    FreeAllPageCacheSlots();
    ForgetShownPages();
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
    for (int n = 0; n < pages; ++n)
        tree->A_增加(1, QStringLiteral("页%1").arg(n), 100 + n);
}

// What the page tree does once a book is open, over the nodes the test added:
// the page stored in the book is selected and shown.
static void ShowStoredPage(Form1& window)
{
    ForgetShownPages(); // as at an opening: the pages are read from the book
    const std::optional<int> page = StoredNumber(ReadBookSetting(std::string(CurrentPageKey)));
    // A missing, negative or too large stored page number falls back to page 0.
    const int shown = page && *page >= 0 && *page < MaxEditPages ? *page : 0;
    // A page without a node, such as stored page 5 in a tree of three, is still shown, just
    // without a selection.
    const int node = window.TreeView1()->F_查Key(PageNodeKeyBase + shown);
    if (node >= 0) {
        window.TreeView1()->SetX_选中(node);
        window.LastClickedNode = node;
    }
    显示页内容(shown);
}

// The page shower, the nodes and the user are put in place before EnterOpenState, so that the
// opening finds them.
Form1& MainWindowTest::OpenWindow(int pages)
{
    MakeWindow();
    window->SetOpenPageShower([this] { ShowStoredPage(*window); });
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
