#pragma once
// The customer manager as the program installs it, on a copy of the fixture
// book opened through the book manager (FilterWindowFixture.h), driven with
// the mouse and keys while it is shown modally.
#include "FilterWindowFixture.h"

#include "controls/ListView.h"
#include "core_dialogs/DialogDriver.h"
#include "customers/Form4.h"
#include "support/BookTexts.h"
#include "support/TypeText.h"

#include <functional>
#include <string>
#include <vector>

class CustomerManagerTest : public FilterWindowTest {
protected:
    void SetUp() override;

    // Opens the manager with Ctrl+N, runs `steps` once its set-up has listed
    // the customers, and returns when the window has closed (the steps close
    // it, or it is closed after them).
    void WithManager(const std::function<void(Form4&)>& steps);
    // The manager outside the main window (for the operations), after its set-up.
    std::unique_ptr<Form4> OpenManager();

    static void ClickRow(ListView& list, int row);
    static void DoubleClickRow(ListView& list, int row);
    static int RowNamed(ListView& list, const std::string& name);
    static std::vector<std::string> ListedNames(ListView& list);
    std::vector<std::string> ShownTexts();
    void ExpectReport(const std::string& title);
};
