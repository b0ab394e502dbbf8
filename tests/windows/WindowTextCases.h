#pragma once
// Every window of the program, opened offscreen for the window-text test
// (WindowTextTest.cpp): each caption, label, button, list and tree text must
// fit its control at the program's font, and no two visible controls of one
// window may overlap (WindowTextCheck.h lists every rule).
//
// A subsystem registers its windows from its own file of this folder
// (e.g. BooksWindowsTexts.cpp), one case per window:
//
//     WINDOW_TEXT_CASE(UserManagerAddPanel)
//     {
//         auto* window = new Form8;
//         window->show();
//         window->AddClicked();
//         return window;
//     }
//
// The case's name names the test (ASCII letters, digits and '_'). Its body
// makes the window, shows it as a user would meet it (a panel opened, a list
// filled) and returns it; the test deletes it afterwards, and with it every
// child. While the body runs, the fixture book (tests/support/FixtureBook.h)
// is the program's open book, in a folder of its own that is also the
// program folder (AppDir), with the president "老板" logged in; message
// boxes, file dialogs and error reports are answered by recorders, so no
// modal window waits. A case that needs the book closed (to open it through
// the book manager) calls CloseWindowTextBook().
//
// A window that only shows modally (its call returns when it closes) is a
// modal case: the body makes the call, the test checks the modal window
// while it is shown and then closes it.
//
//     WINDOW_TEXT_MODAL_CASE(DatePicker) { InRQ::InputRQ(1500, 1500, "2026-12-14"); }
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

struct WindowTextCase {
    std::string name;
    std::function<QWidget*()> open;   // a window case
    std::function<void()> runModally; // a modal case
};

// Adds a case; returns true so that it can initialise a static.
bool RegisterWindowTextCase(WindowTextCase windowCase);
const std::vector<WindowTextCase>& RegisteredWindowTextCases();

// The book every case starts with, open and logged in.
const std::string& WindowTextBookPath();
const std::string& WindowTextBookFolder(); // with its trailing "/"
// Closes the book and logs the user out (for cases that open it themselves).
void CloseWindowTextBook();

// Runs the event loop until every timer of the window that is running at a
// short interval (its first ticks: the windows' set-up timers fire after
// 100 ms at most) has fired once, or the window is gone.
void LetFirstTicksRun(QWidget* window);

#define WINDOW_TEXT_CASE(caseName)                                                                         \
    static QWidget* OpenWindowTextCase_##caseName();                                                       \
    [[maybe_unused]] static const bool windowTextCase_##caseName =                                         \
        RegisterWindowTextCase(WindowTextCase{#caseName, &OpenWindowTextCase_##caseName, {}});             \
    static QWidget* OpenWindowTextCase_##caseName()

#define WINDOW_TEXT_MODAL_CASE(caseName)                                                                   \
    static void RunWindowTextCase_##caseName();                                                            \
    [[maybe_unused]] static const bool windowTextCase_##caseName =                                         \
        RegisterWindowTextCase(WindowTextCase{#caseName, {}, &RunWindowTextCase_##caseName});              \
    static void RunWindowTextCase_##caseName()
