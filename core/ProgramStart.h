#pragma once
#include <functional>
#include <string>

class QWidget;

// The program's entry point: records the program folder and shows the main
// window; the process then runs in the Qt event loop until the last window closes.
// The main window is made by the caller (the application links the main window;
// core does not depend on it).
int ProgramStart(int argc, char** argv, const std::function<QWidget*()>& makeMainWindow);
