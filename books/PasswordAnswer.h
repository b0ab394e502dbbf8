#pragma once
// The two checks the password reset and change dialogs make before they store
// a new password: the new one typed twice alike, and the right old answer.
#include "books/LoginAttemptLadder.h"

#include <string>

class QDialog;
class QLineEdit;

// The new password and its repetition agree; otherwise says so and selects
// the whole repetition for typing again.
bool NewPasswordRepeated(QLineEdit* newPassword, QLineEdit* repetition);

// Whether `user` of the open book holds `digest` in `field` (one of the fixed
// names 密码 and 第二密码, never typed text). A right answer clears the
// `kind` ladder; a wrong one climbs it and, at its stop, closes `dialog` as
// cancelled. Errors of the book are thrown to the caller.
bool RightPasswordAnswer(QDialog& dialog, LoginAttemptLadder::Kind kind, const std::string& user,
                         const std::string& field, const std::string& digest);
