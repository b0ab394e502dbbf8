// The windows of the books subsystem: the book manager and its dialogs, the
// login, the user, message and log windows, the password dialogs and the
// message pop-up.
#include "WindowTextCases.h"
#include "WindowTextCheck.h"

#include "books/Form11.h"
#include "books/Form2.h"
#include "books/Form22.h"
#include "books/Form23.h"
#include "books/Form3.h"
#include "books/Form6.h"
#include "books/Form7.h"
#include "books/Form8.h"
#include "books/NewBookDialog.h"

WINDOW_TEXT_CASE(BookManager)
{
    auto* window = new Form2;
    AllowItemsFromTheMachine(window, {"Drive1"});
    return window;
}

WINDOW_TEXT_CASE(NewBook) { return new NewBookDialog(WindowTextBookFolder()); }

WINDOW_TEXT_CASE(Login) { return new Form3; }

WINDOW_TEXT_CASE(UserManager) { return new Form8; }

WINDOW_TEXT_CASE(UserManagerAddPanel)
{
    auto* window = new Form8;
    window->show();
    window->AddClicked();
    return window;
}

WINDOW_TEXT_CASE(MessageManager) { return new Form11; }

WINDOW_TEXT_CASE(MessageManagerNewMessagePanel)
{
    auto* window = new Form11;
    window->show();
    window->AddClicked();
    return window;
}

WINDOW_TEXT_CASE(OperationLog) { return new Form22; }

WINDOW_TEXT_CASE(ChangePassword) { return new Form7; }

WINDOW_TEXT_CASE(ResetPassword) { return new Form6; }

WINDOW_TEXT_CASE(MessagePopUp)
{
    return new Form23("王经理", "月底盘点", "请在本月三十日前把仓库的物品清点一遍，结果写在备注里。");
}
