// The data-entry aid windows: the candidate texts with their tree loaded.
#include "WindowTextCases.h"

#include "controls/TreeView.h"
#include "entryaids/Form10.h"

#include <QTest>

WINDOW_TEXT_CASE(CandidateTexts)
{
    auto* window = new Form10(nullptr, [] { return nullptr; });
    window->show();
    QTest::qWait(150); // the tree loads on the window's first tick
    return window;
}
