#pragma once
#include <functional>
#include <string>
#include <string_view>

class QWidget;

// The program's entry point: records the program folder (AppDir), sets up the
// look of the controls and shows the main window; the process then runs in the
// Qt event loop until the last window closes.
// The main window is made by the caller (the application links the main window;
// core does not depend on it).
int ProgramStart(int argc, char** argv, const std::function<QWidget*()>& makeMainWindow);

// A folder with exactly one trailing "/" ("/" itself stays "/").
std::string FolderWithSeparator(std::string_view folder);

// The program speaks Chinese whatever the machine's locale: Chinese (China)
// is Qt's default locale, and the texts Qt draws itself (the open and save
// dialogs, a text box's menu) are translated, where Qt's translation files
// are installed. Needs a QApplication.
void UseChineseLocale();

// Gives every window the program's look: the 9-point system font of the
// pixel geometry (6 px per ASCII character, 12 px per CJK character). Needs a
// QApplication; true when the font was found.
bool EnableVisualStyles();
