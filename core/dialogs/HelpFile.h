#pragma once
// The help file "记簿帮助.CHM" in the program folder, opened with whatever
// program the desktop uses for it. A missing file or a desktop without such a
// program is told to the user in a message box.
#include <string>

inline constexpr const char* HelpFileName = "记簿帮助.CHM";

// topic: the dialog's own help page, "Pane_" + topic + ".htm" inside the file
// ("" for the main page). A desktop handler is handed a file and nothing
// more, so the file opens on its main page whatever the topic.
// True when the handler took the file.
bool ShowHelp(const std::string& topic = {});
