// The program's shared dialogs: the about box, the error report, the text and
// password input boxes and the message box.
#include "WindowTextCases.h"

#include "core/ErrorReport.h"
#include "core/ScreenMessageBoxes.h"
#include "core/dialogs/AboutBox.h"
#include "core/dialogs/ErrorReportWindow.h"
#include "core/dialogs/InputBox.h"
#include "core/dialogs/PasswordBox.h"

#include <QMessageBox>

WINDOW_TEXT_CASE(AboutBox) { return new AboutBox; }

WINDOW_TEXT_CASE(ErrorReport)
{
    ErrorReportRecord record;
    record.context = {"480", "Form8.Command4_Click", "修改用户"};
    record.reason = "数据库已被其他用户以独占方式打开。";
    return new ErrorReportWindow(record);
}

WINDOW_TEXT_CASE(InputBox) { return new InputBox; }

WINDOW_TEXT_CASE(PasswordBox) { return new PasswordBox; }

// The narrowest box: a short text and one button under the program's title.
WINDOW_TEXT_CASE(MessageBox)
{
    MessageRequest request;
    request.text = "已保存。";
    return MakeScreenMessageBox(request, nullptr).release();
}
