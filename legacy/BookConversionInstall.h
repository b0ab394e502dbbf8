#pragma once
// Makes the book manager's 升级 button convert generation-7 books: installs
// the converter (BookUpgradePort) that runs 升级帐本 on the manager's
// selected file and shows its progress in the manager's frame "帐本升级".
// Call once at program start.
#include "books/BookUpgradePort.h"

class BookConversionPort : public BookUpgradePort {
public:
    void 升级帐本(BookManagerView& manager) override;
};

void InstallBookConversion();
