/*
 * Defines the program-wide variables and copies the three that describe the login out and back as
 * a group. A caller that may need the old user again has to save before it clears or overwrites
 * them.
 */
#include "core/AppGlobals.h"

std::string AppDir;
bool InIde = false;

std::string CurrentBookPath;
bool AlwaysOnTop = false;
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
std::int32_t OpenedCustomerId = 0;
std::int32_t CurrentUserId = 0;
std::string CurrentUserName;
std::string RoleToken;
bool ShowCustomerNumbers = false;
bool ShowGoodsNumbers = false;
bool ShowColumnNumbers = false;

LoggedInUser SaveLoggedInUser()
{
    // The values are matched by position, and swapping the two strings would still compile.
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
    // Clearing restores a default user, so it resets exactly the fields that RestoreLoggedInUser
    // assigns.
    RestoreLoggedInUser(LoggedInUser{});
}
