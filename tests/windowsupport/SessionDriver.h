#pragma once
// Drives the windows of opening a book as a user would answer them: the book
// manager and the login window, each answered once it is the active modal
// window. Start the answers before running the command that shows them.
#include "books/Form2.h"
#include "books/Form3.h"
#include "controls/Command.h"
#include "controls/ListView.h"
#include "core_dialogs/DialogDriver.h"

#include <QComboBox>
#include <QLineEdit>

#include <string>

// Selects the book `name` of `folder` in the manager and clicks 打开.
inline void ClickOpen(Form2& manager, const std::string& folder, const std::string& name)
{
    if (!manager.SetFolder(folder)) {
        ADD_FAILURE() << folder << " cannot be listed";
        manager.reject();
        return;
    }
    for (int row = 0; row < manager.ListView2()->列表个数(); ++row) {
        if (manager.ListView2()->L_列表(row, 0) == name) {
            manager.SelectBookRow(row);
            ClickOn(manager.Command2(1)); // 打开
            return;
        }
    }
    ADD_FAILURE() << name << " is not listed";
    manager.reject();
}

// Chooses the book `name` of `folder` and opens it; an empty name closes the
// manager without a book.
inline void ChooseInManager(const std::string& folder, const std::string& name)
{
    WhenShown<Form2>([folder, name](Form2& manager) {
        if (name.empty())
            manager.reject();
        else
            ClickOpen(manager, folder, name);
    });
}

// Clicks 打开 on the book as ChooseInManager does; when the manager refuses
// it and stays, `stayed` is set and the manager is closed without a book.
inline void TryToOpenInManager(const std::string& folder, const std::string& name, bool& stayed)
{
    stayed = false;
    WhenShown<Form2>([folder, name, &stayed](Form2& manager) {
        ClickOpen(manager, folder, name);
        stayed = manager.isVisible();
        if (stayed)
            manager.reject();
    });
}

// Logs `user` in with `password`; an empty user leaves the login window with 退出.
inline void AnswerLogin(const std::string& user, const std::string& password,
                        std::function<void()> beforeLogin = {})
{
    WhenShown<Form3>([user, password, beforeLogin](Form3& login) {
        if (user.empty()) {
            ClickOn(login.exitButton());
            return;
        }
        const int index = login.userList()->findText(QString::fromStdString(user));
        if (index < 0) {
            ADD_FAILURE() << user << " is not offered among " << login.userList()->count() << " users of "
                          << login.bookNameBox()->text().toStdString() << ": " << login.userList()->itemText(0).toStdString();
            ClickOn(login.exitButton());
            return;
        }
        login.userList()->setCurrentIndex(index);
        login.passwordBox()->setText(QString::fromStdString(password));
        if (beforeLogin)
            beforeLogin();
        ClickOn(login.loginButton());
    });
}
