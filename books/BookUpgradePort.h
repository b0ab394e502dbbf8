#pragma once
// The book manager's 升级 button converts a book of the previous generation.
// The conversion lives with the legacy books, later in the order of building:
// it implements this port and installs it at program start; tests fake it.
//
// The converter works on the manager's selected file (BookManagerView) and is
// expected to refuse what it cannot convert with its own messages; while it
// converts it calls BeginUpgradeDisplay() (frame "帐本升级" in the middle,
// drive list, folder list and check box disabled, animation running,
// hourglass), and at the end EndUpgradeDisplay() (the folder listed again,
// animation stopped, the "成功完成升级，点此完成" button shown).
#include <string>

class BookManagerView {
public:
    virtual ~BookManagerView() = default;
    virtual std::string selectedPath() const = 0; // current folder + selected file name
    virtual void BeginUpgradeDisplay() = 0;
    virtual void EndUpgradeDisplay() = 0;
};

class BookUpgradePort {
public:
    virtual ~BookUpgradePort() = default;
    virtual void 升级帐本(BookManagerView& manager) = 0;
};

// The installed converter, or nullptr when none is.
BookUpgradePort* TheBookUpgradePort();
// Installs a converter (nullptr: none). Returns the previous one.
BookUpgradePort* SetBookUpgradePort(BookUpgradePort* port);
