#pragma once
// The program's main window as the program starts it: the window the main
// window library makes, with the commands of every later subsystem installed.
// Tests that check the whole program's commands start the same window.
class Form1;

// Program-wide services of the later subsystems (the conversion of old books,
// the date picker the grid uses); once, before any window.
void InstallProgramServices();
Form1* MakeProgramWindow();
