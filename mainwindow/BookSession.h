#pragma once
// Opening and closing a book from the main window, and switching the user:
// the commands 帐本管理 (choose a book in the book manager, log in, open it),
// 帐本关闭 (save and close it, then rotate its backups and fill the mirror
// folders when it changed), 用户切换 (log another user in on the open book)
// and 退出 (close the main window, which closes the book).
//
// Failing steps of opening and closing are skipped silently; the user switch
// reports its errors. Every login, by opening or switching, turns the
// allow-modification switch 帐目允许修改 off; a switch applies the new user's
// rights to everything already loaded at once.
//
// From its choice in the book manager on until its database is closed, the
// book is marked as open by this program (BookPresence), so that the book
// manager of another computer does not optimise, copy over, rename or delete
// it meanwhile; a book another computer holds alone (optimising or deleting
// it) is refused in the book manager, which stays. Where the folder's file locks do not
// work, the book opens with a warning that several computers cannot share it
// safely there.
//
// A book the open routine refuses (damaged, no book) is refused once: the
// opening ends at the first refusal, and a user switch whose login could not
// open the book closes it without a second message.
#include "core/BookPresence.h"
#include "books/BookBackups.h"

#include <string>

class Form1;

class BookSession {
public:
    explicit BookSession(Form1& form);

    void 帐本管理();
    void 帐本关闭();
    void 用户切换();
    void 退出();

    // The program title with its version, the caption of the main window while no book is open.
    static std::string ProgramTitle();

private:
    void SaveBeforeClosing();
    void OpenChosenBook();
    void AfterLogin();
    void ApplyNewUserRights();

    Form1& form_;
    BookBackups backups_;
    BookPresence presence_;
};

// Registers the four commands in the main window's command table; the
// session lives as long as the window.
BookSession& InstallBookSessionCommands(Form1& form);
