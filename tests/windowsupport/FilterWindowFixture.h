#pragma once
// The main window as the program starts it, with the filters installed, on a
// copy of the fixture book opened through the book manager and the login
// window; message boxes recorded and error reports kept (each one fails the
// test).
#include "SessionFixture.h"

#include <functional>
#include <string>
#include <vector>

class FilterWindowTest : public SessionFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens "甲.kx8" as the president; page 0 is on screen.
    void OpenBook();
    // Closes the book through the window's own command.
    void CloseBook();
    // The book opened afresh (to read what was stored).
    void ReopenBook();
    // Shows edit page `page` as a click on its node would.
    void ShowPage(int page);

    // Runs the event loop until the condition holds (false when time ran out).
    static bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 10000);

    // The 摘要 cells of the page on screen, in order.
    static std::vector<std::string> PageColumn(const std::string& column);
    // A stored book setting.
    static std::string Setting(const std::string& key);

    std::vector<ErrorReportRecord> reports;
};
