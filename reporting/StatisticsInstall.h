#pragma once
// Gives the main window's 统计 command (menu 工具, toolbar button 5) its
// handler: the statistics dialog over the main window.
class Form1;

void InstallStatistics(Form1& form);
