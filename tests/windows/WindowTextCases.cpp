#include "WindowTextCases.h"

#include "core/storage/BookDatabaseOps.h"
#include "core/AppGlobals.h"

namespace {

std::vector<WindowTextCase>& Cases()
{
    static std::vector<WindowTextCase> cases;
    return cases;
}

} // namespace

bool RegisterWindowTextCase(WindowTextCase windowCase)
{
    Cases().push_back(std::move(windowCase));
    return true;
}

const std::vector<WindowTextCase>& RegisteredWindowTextCases() { return Cases(); }

void CloseWindowTextBook()
{
    CloseBookDatabase();
    CurrentBookPath.clear();
    ClearLoggedInUser();
}
