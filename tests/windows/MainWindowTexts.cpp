// The main window with a book open, as a new user meets it: a book made from
// our template with one entry, opened through the book manager and the login.
#include "WindowTextCases.h"
#include "WindowTextCheck.h"

#include "books/CreateBook.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookDatabaseOps.h"
#include "core/storage/BookSchema.h"
#include "mainwindow/Form1.h"
#include "mainwindow/MainWindowFactory.h"
#include "windowsupport/SessionDriver.h"


namespace {

std::string NewBookFromOurTemplate(const std::string& folder)
{
    const std::string name = "家庭.kx8";
    if (!CreateBook(JIBU_TEMPLATE_FILE, folder + name, NewBookMode::Imitation, {"王经理", "1234", "5678"}))
        return {};
    OpenBookDatabase(folder + name, BookSchema::DefaultBookPassword);
    TheBookDatabase().Execute("INSERT INTO [1] ([状态],[日期],[摘要],[收入],[操作员],[修改时间]) VALUES (?,?,?,?,?,?)",
                              {0, "2026-12-14 00:00:00", "工资", 50000000, 1, "2026-12-14 10:00:00"});
    CloseBookDatabase();
    return name;
}

} // namespace

WINDOW_TEXT_CASE(MainWindowWithABook)
{
    const std::string folder = WindowTextBookFolder();
    CloseWindowTextBook();
    const std::string name = NewBookFromOurTemplate(folder);
    Form1* window = MakeMainWindow();
    window->Timer1().stop();
    window->show();
    ChooseInManager(folder, name);
    AnswerLogin("王经理", "1234");
    window->Commands().RunHandler("帐本管理");
    LetFirstTicksRun(window);
    // The splitter bar lies behind the edges of the panes it divides (its grab
    // strip is the gap between them); the page's grid runs under the row
    // strip, the totals strip and the scroll bars that frame it, and the
    // totals strip carries the horizontal scroll bar.
    AllowOverlapsByDesign(window, {"Picture4", "Picture6", "Picture5"});
    return window;
}
