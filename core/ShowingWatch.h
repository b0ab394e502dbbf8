#pragma once
// A look just before every message box and every error report comes up.
// Tests watch that nothing comes up while the book is held for writing: a
// box waits on the user, and every other computer's write would wait on it.
#include <string>

// Called with the text of what comes up; nullptr: no watch. Returns the previous one.
using ShowingWatch = void (*)(const std::string& text);
ShowingWatch SetShowingWatch(ShowingWatch watch);

// Runs the watch, if one is set, on what is about to come up.
void WatchShowing(const std::string& text);
