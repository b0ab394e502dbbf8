#pragma once
// Hands the print window to the main window and to the list windows: 工具打印
// (Ctrl+P and its toolbar button) opens it over the page's entries, and every
// list window's 打印 prints its list through it. The program calls it once on
// the main window it starts.
class Form1;

void InstallReporting(Form1& window);
