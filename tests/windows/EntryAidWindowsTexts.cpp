// The data-entry aid windows: the candidate texts with their tree loaded, find
// and replace, batch fill, and the date picker on a date and on a time.
#include "WindowTextCases.h"

#include "controls/TreeView.h"
#include "entryaids/DatePicker.h"
#include "entryaids/Form10.h"
#include "entryaids/Form19.h"
#include "entryaids/Form25.h"
#include "mainwindow/Form1.h"


WINDOW_TEXT_CASE(CandidateTexts)
{
    auto* window = new Form10(nullptr, [] { return nullptr; });
    window->show();
    LetFirstTicksRun(window); // the tree loads on the window's first tick
    return window;
}

namespace {

Form1& FindOwner()
{
    static Form1* owner = [] {
        auto* window = new Form1;
        window->Timer1().stop();
        return window;
    }();
    return *owner;
}

} // namespace

WINDOW_TEXT_CASE(FindAndReplace)
{
    auto* window = new Form19(FindOwner());
    window->show();
    return window;
}

WINDOW_TEXT_CASE(BatchFill)
{
    auto* window = new Form25(FindOwner(), [] { return std::string("3"); });
    window->show();
    window->SetUp();
    return window;
}

WINDOW_TEXT_MODAL_CASE(DatePicker) { InRQ::InputRQ(1500, 1500, "2026-12-14"); }

WINDOW_TEXT_MODAL_CASE(DatePickerWithTime) { InRQ::InputRQ(1500, 1500, "2026-12-14 10:30:00"); }
