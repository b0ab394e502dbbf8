/*
 * Compares a retyped password with the first one, and checks a stored digest with one query, whose
 * result either clears the attempt ladder or adds a miss to it.
 */
#include "books/PasswordAnswer.h"

#include "books/WindowParts.h"
#include "core/MessageBoxes.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/Recordset.h"

#include <QDialog>
#include <QLineEdit>

bool NewPasswordRepeated(QLineEdit* newPassword, QLineEdit* repetition)
{
    if (repetition->text() == newPassword->text())
        return true;
    ShowMessage("校对密码后发现前后输入不正确，请重新设置密码。", "错误", MessageIcon::Error);
    FocusWholeText(repetition);
    return false;
}

bool RightPasswordAnswer(QDialog& dialog, LoginAttemptLadder::Kind kind, const std::string& user,
                         const std::string& field, const std::string& digest)
{
    // A column name cannot be a bound parameter, so only the user and the digest are bound and
    // `field` is joined in.
    Recordset found = TheBookDatabase().OpenRecordset("select * from 用户 where 名称=? and " + field + "=?", {user, digest});
    LoginAttemptLadder ladder(kind);
    const bool right = !found.Eof();
    found.Close();
    if (!right) {
        if (ladder.Miss(user) == LoginAttemptLadder::Outcome::Stopped)
            dialog.reject();
        return false;
    }
    ladder.Success();
    return true;
}
