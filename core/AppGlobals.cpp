#include "core/AppGlobals.h"

#include <QWidget>
#include <QWindow>

std::string AppDir;
bool InIde = false;

std::string CurrentBookPath;
bool AlwaysOnTop = false;
std::string PageWhereClause;
bool ChangedFlag = false;
std::int32_t CurrentPage = 0;
bool EditorDirty = false;
std::string CurrentFilter;
std::array<std::string, 2> MirrorFolders;
std::string CustomerDateRange;
bool CachePagesOption = false;
std::string CategoryHeaderText1;
std::string CategoryHeaderText2;
std::array<std::string, 4> HeaderPositions;
std::int32_t CurrentCategoryId = 0;
std::string CurrentCategoryName;
std::int32_t CurrentCustomerId = 0;
std::string CurrentCustomerName;
std::string CurrentCustomerNumber;
std::int32_t CurrentUserId = 0;
std::string CurrentUserName;
std::string RoleToken;
bool ShowCustomerNumbers = false;
bool ShowGoodsNumbers = false;
bool ShowColumnNumbers = false;

LoggedInUser SaveLoggedInUser()
{
    return LoggedInUser{CurrentUserId, CurrentUserName, RoleToken};
}

void RestoreLoggedInUser(const LoggedInUser& user)
{
    CurrentUserId = user.CurrentUserId;
    CurrentUserName = user.CurrentUserName;
    RoleToken = user.RoleToken;
}

void ClearLoggedInUser()
{
    RestoreLoggedInUser(LoggedInUser{});
}

void SetTopmost(QWidget* window, bool on)
{
    if (!window || !window->isWindow())
        return; // only a top-level window has a band to be in
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on)
        return;
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    QWindow* handle = window->windowHandle();
    if (!window->isVisible() || !handle) {
        window->setWindowFlags(flags); // not shown yet: only the flag changes
        return;
    }
    // A shown window changes band in place: setWindowFlags would re-create it
    // hidden, which ends a modal dialog's wait and loses activation and focus.
    window->overrideWindowFlags(flags);
    handle->setFlags(flags);
}
