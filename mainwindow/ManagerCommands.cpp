/*
 * Binds two command-table names to handlers that open their manager window, passing the main form
 * captured by reference.
 */
#include "mainwindow/ManagerCommands.h"

#include "books/Form11.h"
#include "books/Form8.h"
#include "mainwindow/CommandTable.h"
#include "mainwindow/Form1.h"

void InstallManagerCommands(Form1& form)
{
    CommandTable& commands = form.Commands();
    commands.SetHandler("用户管理", [&form] { Form8::ShowUserManager(&form); });
    commands.SetHandler("提醒管理", [&form] { Form11::ShowMessageManager(&form); });
}
