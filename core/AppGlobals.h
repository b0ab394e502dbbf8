#pragma once
// The program-wide state every window reads and writes directly: one user
// interface thread, so no accessors and no locking. Numbers start at 0, flags
// false, texts empty. The page engine keeps its own arrays (the page's entries,
// columns, undo store and page cache) next to its code.
#include <array>
#include <cstdint>
#include <string>

class QWidget;

// Set once at program start.
extern std::string AppDir; // the program folder, always with exactly one trailing "/"
extern bool InIde;         // never set: every run is a normal run

extern std::string CurrentBookPath;
extern bool AlwaysOnTop;
extern bool ChangedFlag;           // the open book changed since it was opened
extern std::int32_t CurrentPage;   // 0..99; -1 = none
extern bool EditorDirty;           // the cell editor holds an uncommitted change
extern std::string CurrentFilter;
extern std::array<std::string, 2> MirrorFolders;
extern std::string CustomerDateRange; // empty = all dates
extern bool CachePagesOption;
extern std::string CategoryHeaderText1;
extern std::string CategoryHeaderText2;
extern std::array<std::string, 4> HeaderPositions; // filter label, template label, title label, logo
extern std::int32_t CurrentCategoryId;
extern std::string CurrentCategoryName;
extern std::int32_t CurrentCustomerId;
extern std::string CurrentCustomerName;
extern std::string CurrentCustomerNumber;
// The customer last opened (its page, the detailed filter) in the open book,
// whose name and number the two above hold; the page header's customer
// (0 = none). CurrentCustomerId starts as it, then follows the customer cells
// the loader reads.
extern std::int32_t OpenedCustomerId;
extern std::int32_t CurrentUserId;
extern std::string CurrentUserName;
extern std::string RoleToken;      // encoded; see RoleToken.h
extern bool ShowCustomerNumbers;
extern bool ShowGoodsNumbers;
extern bool ShowColumnNumbers;

// The logged-in user's three values, which the user switch saves before the
// login window runs and puts back whole when the login is cancelled.
struct LoggedInUser {
    std::int32_t CurrentUserId = 0;
    std::string CurrentUserName;
    std::string RoleToken;
};
LoggedInUser SaveLoggedInUser();
void RestoreLoggedInUser(const LoggedInUser& user);
void ClearLoggedInUser();

// Puts a window in the topmost band or takes it out, without moving or
// resizing it; the way windows apply AlwaysOnTop.
void SetTopmost(QWidget* window, bool on);
