#pragma once
// Drives the login window as a user does: pick a name, type a password,
// click 登录.
#include "books/Form3.h"
#include "controls/Command.h"
#include "core/AppGlobals.h"
#include "core_dialogs/DialogDriver.h"

#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>

#include <functional>
#include <string>

// Types into a box: ASCII as keys, Chinese as the input method commits it.
inline void TypeText(QLineEdit* box, const std::string& text)
{
    box->setFocus();
    box->selectAll();
    for (const QChar c : QString::fromStdString(text)) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(box, c.toLatin1());
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(c);
            QApplication::sendEvent(box, &commit);
        }
    }
}

inline void TryPassword(Form3& login, const std::string& user, const std::string& password)
{
    login.userList()->setCurrentIndex(login.userList()->findText(QString::fromStdString(user)));
    TypeText(login.passwordBox(), password);
    ClickOn(login.loginButton());
}

// Shows the login for the book at `path`; `steps` run inside it and the window
// is closed afterwards if they left it open. Whether a user logged in.
inline bool RunLogin(const std::string& path, std::function<void(Form3&)> steps)
{
    CurrentBookPath = path;
    WhenShown<Form3>([steps](Form3& login) {
        steps(login);
        if (login.isVisible())
            login.reject();
    });
    return Form3::Login(nullptr) == Form3::Outcome::LoggedIn;
}

inline bool LogIn(const std::string& path, const std::string& user, const std::string& password)
{
    return RunLogin(path, [&](Form3& login) { TryPassword(login, user, password); });
}
