#pragma once
// Gives the main window's 客户管理 command (Ctrl+N, toolbar button 1) its
// chooser: the customer manager, whose chosen customer the main window opens.
class Form1;

void InstallCustomerManager(Form1& form);
