#pragma once
// The main window's commands that open the books windows: 用户修改 (change
// the own password, every role) and 工具日志 (the log window, modeless, every
// role). Installing them also makes the main window the way the eighth wrong
// password ends the program: through the window's normal close path.
class Form1;

void InstallBooksCommands(Form1& form);
