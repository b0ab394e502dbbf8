#pragma once
// Gives the main window's 工具选项 command (menu 工具, toolbar button 21; the
// command table refuses 客人 before) its handler: the options window.
class Form1;

void InstallOptionsWindow(Form1& form);
