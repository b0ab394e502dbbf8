#pragma once
// The main window offscreen on the fixture book: the settings file in the
// book's temporary folder, message boxes recorded, and helpers to log in, add
// the page tree's page nodes (as the page tree will) and open the window.
#include "core/MessageBoxes.h"
#include "mainwindow/Form1.h"
#include "support/FixtureBook.h"

#include <functional>
#include <memory>
#include <string>

// Runs the event loop until the condition holds or the time is up; true when it held.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 10000);

class MainWindowTest : public FixtureBookTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new window, shown; its start-up timer is stopped unless asked for.
    Form1& MakeWindow(bool runStartupTimer = false);
    // role: "总裁", "经理", "员工", "客人".
    static void LogIn(int userId, const std::string& name, const std::string& role);
    // Root "自定页面" (key 1) and page nodes 0..pages−1 (keys 100 + N).
    void AddPageNodes(int pages);
    // The window in its open state for the president, pages 0..pages−1 in the tree.
    Form1& OpenWindow(int pages = 3);

    // The settings file of this test.
    std::string IniFile() const;
    void WriteIni(const char* section, const char* key, const std::string& value) const;
    std::string ReadIni(const char* section, const char* key) const;

    ScopedMessageRecorder messages;
    std::unique_ptr<Form1> window;

private:
    std::string savedAppDir_;
};
