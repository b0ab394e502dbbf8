#pragma once
// The main window's commands that open the user manager (用户管理: modal;
// the command table refuses "客人" before) and the message manager (提醒管理:
// modeless, every role).
class Form1;

void InstallManagerCommands(Form1& form);
