#pragma once
// The program's main window with every command installed, as the program
// starts it; tests that drive the whole program start the same window.
// A subsystem that adds commands to the main window installs them here.
class Form1;

Form1* MakeMainWindow();
