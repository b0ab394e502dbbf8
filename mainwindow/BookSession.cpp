#include "mainwindow/BookSession.h"

#include "books/Form2.h"
#include "books/Form3.h"
#include "books/LoginStatistics.h"
#include "books/OperationLog.h"
#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/NameAndPath.h"
#include "core/ScopedWindows.h"
#include "core/dialogs/ProgramVersion.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookDatabaseOps.h"
#include "core/storage/BookSchema.h"
#include "core/storage/BookSettings.h"
#include "mainwindow/Form1.h"
#include "pages/CellCommit.h"
#include "pages/EntryLoader.h"
#include "pages/PageCache.h"
#include "pages/PageSave.h"
#include "pages/PageState.h"
#include "pages/ShownPages.h"
#include "pages/UndoHistory.h"

#include <QString>

namespace {

// Runs one step of opening or closing; a failure skips only that step.
template <typename Action>
void Quietly(Action action)
{
    try {
        action();
    } catch (...) {
    }
}

void SetCaption(Form1& form, const std::string& text) { form.setWindowTitle(QString::fromStdString(text)); }

// Where file locks do not work, computers sharing the book cannot keep out of
// each other's writes.
void WarnThatTheFolderCannotBeShared()
{
    ShowWarning("此帐本所在的文件夹不支持文件锁定，多台电脑同时打开此帐本会损坏帐本。\r\n\r\n"
                "本机仍可照常使用此帐本；多台电脑共用帐本时，请把帐本放在文件锁定在各电脑之间都有效的共享文件夹中。",
                "提示");
}

} // namespace

BookSession::BookSession(Form1& form) : form_(form), backups_(AppDir) {}

std::string BookSession::ProgramTitle() { return "澄岚_电脑记簿   " + ProgramVersionText(); }

void BookSession::SaveBeforeClosing()
{
    if (!TheBookDatabase().IsOpen())
        return;
    if (!CurrentUserName.empty())
        Quietly([] {
            const BookDatabase::BookkeepingWrites bookkeeping(TheBookDatabase());
            WriteBookSetting("最后使用的用户", CurrentUserName);
        });
    // The book closes whatever the commit answers: a typed text it refused
    // is shown to the user, not dropped with the editor.
    bool settled = true;
    Quietly([&settled] { settled = OpenCellCommitted(OnRefusal::ShowText); });
    if (settled && CurrentPage >= 0)
        Quietly([] { 保存页(true); });
}

void BookSession::帐本关闭()
{
    Quietly([&] { form_.StopSyncTimer(); });
    SyncTickCount = 0;
    form_.ReleaseSyncSwitch();
    // Windows over the book's rows go first: none may act on the next book.
    CloseScopedWindows(WindowScope::Book);
    SaveBeforeClosing();

    Quietly([] { CellEditorClosed(EditorClosing::PageChanged); });
    HeaderPositions[0].clear();
    // A row ID of this book names another row, or none, in the next: neither
    // the customer opened nor the one the last entries read named is the
    // next book's default customer.
    OpenedCustomerId = 0;
    CurrentCustomerId = 0;
    CurrentCustomerName.clear();
    CurrentCustomerNumber.clear();
    CurrentPage = -1;
    CloseBookDatabase();
    presence_.Release(); // only now: closing its descriptor would drop the database's own locks
    Quietly([&] { form_.EnterClosedState(); });
    Quietly([] { FreeAllPageCacheSlots(); });
    ForgetShownPages();
    ClearLoggedInUser();
    SetCaption(form_, ProgramTitle());

    if (!CurrentBookPath.empty())
        backups_.Close(CurrentBookPath, ChangedFlag, MirrorFolders);
    CurrentBookPath.clear();
    ChangedFlag = false;
    // Where the copies went instead of a copy that was changed as a book of its own.
    if (const std::string notice = backups_.TakeNotice(); !notice.empty())
        ShowMessage(notice, "提示", MessageIcon::Information);
}

void BookSession::帐本管理()
{
    帐本关闭();
    if (CachePagesOption)
        Quietly([] { FreeAllPageCacheSlots(); });
    const std::string path = Form2::InputBX(&form_, &presence_); // holds the chosen book
    if (path.empty())
        return;
    CurrentBookPath = path;
    bool opens = true;
    Quietly([&] { opens = form_.自动升级提醒数据库(); });
    if (!opens) { // the open routine has said why; the login would only say it again
        presence_.Release();
        return;
    }
    Form3::Login(&form_);

    form_.ShowProgress("打开帐本中......", 0, 100);
    form_.ShowBusyPointer();
    form_.ProcessPendingEvents();
    if (!CurrentUserName.empty())
        OpenChosenBook();
    if (!TheBookDatabase().IsOpen())
        presence_.Release();
    form_.ShowNormalPointer();
    form_.HideProgress();
    if (TheBookDatabase().IsOpen() && !presence_.LocksWork())
        WarnThatTheFolderCannotBeShared();
}

void BookSession::OpenChosenBook()
{
    backups_.TakeOpeningCopy(CurrentBookPath);
    if (OpenBookDatabase(CurrentBookPath, BookSchema::BookPassword()) != 0)
        return;
    SetCaption(form_, ProgramTitle() + "-【" + PathFileName(CurrentBookPath) + "】");
    form_.创建日志(OpeningLogText(CurrentUserName));
    ChangedFlag = false;
    AfterLogin();
    CurrentPage = -1;
    Quietly([&] { form_.EnterOpenState(); });
}

// What every login does once the book is open again for the main window.
void BookSession::AfterLogin()
{
    form_.Commands().SetChecked("帐目允许修改", false);
    Quietly([] { UpdateLoginStatistics(CurrentUserId); });
    Quietly([&] { form_.查看提醒(); });
}

// Whatever was loaded under the previous user's rights takes the new user's
// at once: the cell editor, opened with the previous user's lock, closes;
// every entry on the page gets the editable flag the new user's load would
// give it; the history of changes, which the new user may have no right to
// take back or do again, is emptied, and the pages kept in the cache are read
// again when next shown.
void BookSession::ApplyNewUserRights()
{
    CellEditorClosed(EditorClosing::PageChanged);
    ReapplyEditableFlags();
    ClearUndoHistory();
    FreeAllPageCacheSlots();
    form_.RedrawRows();
}

void BookSession::用户切换()
{
    try {
        // A text typed under the present user is stored under that user's
        // name and rights, before anyone else logs in; refused, it stays in
        // view and nobody else logs in.
        if (!OpenCellCommitted())
            return;
        const LoggedInUser saved = SaveLoggedInUser();
        // A login that could not open the book has said why: no second message.
        if (Form3::Login(&form_) == Form3::Outcome::BookNotOpened ||
            OpenBookDatabase(CurrentBookPath, BookSchema::BookPassword()) != 0) {
            // The book cannot stay on screen over a closed database.
            帐本关闭();
            return;
        }
        if (CurrentUserName.empty()) {
            RestoreLoggedInUser(saved);
            return;
        }
        // The windows opened under the previous user's rights close.
        CloseScopedWindows(WindowScope::Book);
        ApplyNewUserRights();
        form_.RedrawHeader();
        form_.创建日志(SwitchLogText(CurrentUserName));
        form_.Commands().SetChecked("帐目允许修改", false);
        UpdateLoginStatistics(CurrentUserId);
        form_.查看提醒();
    } catch (const std::exception& error) {
        出错报告::报告("480", "用户切换_Click", "用户切换", error.what());
    }
}

void BookSession::退出() { form_.close(); }

BookSession& InstallBookSessionCommands(Form1& form)
{
    auto* session = new BookSession(form);
    QObject::connect(&form, &QObject::destroyed, [session] { delete session; });
    CommandTable& commands = form.Commands();
    commands.SetHandler("帐本管理", [session] { session->帐本管理(); });
    commands.SetHandler("帐本关闭", [session] { session->帐本关闭(); });
    commands.SetHandler("用户切换", [session] { session->用户切换(); });
    commands.SetHandler("退出", [session] { session->退出(); });
    return *session;
}
