#pragma once
// Gives the main window's command 帐目编辑 (menu, Ctrl+U, toolbar button 18)
// the entry editor Form20. The program calls it on the window it starts;
// tests call it on theirs.
class Form1;

void InstallEntryEditor(Form1& window);
