// The data-entry aid windows: the candidate texts with their tree loaded, find
// and replace.
#include "WindowTextCases.h"

#include "controls/TreeView.h"
#include "entryaids/Form10.h"
#include "entryaids/Form19.h"
#include "mainwindow/Form1.h"

#include <QTest>

WINDOW_TEXT_CASE(CandidateTexts)
{
    auto* window = new Form10(nullptr, [] { return nullptr; });
    window->show();
    QTest::qWait(150); // the tree loads on the window's first tick
    return window;
}

WINDOW_TEXT_CASE(FindAndReplace)
{
    static Form1* owner = [] {
        auto* window = new Form1;
        window->Timer1().stop();
        return window;
    }();
    auto* window = new Form19(*owner);
    window->show();
    return window;
}
