/*
 * Holds the one converter pointer for the whole program, null until set, without owning it.
 */
#include "books/BookUpgradePort.h"

namespace {
BookUpgradePort* installed = nullptr;
}

BookUpgradePort* TheBookUpgradePort() { return installed; }

BookUpgradePort* SetBookUpgradePort(BookUpgradePort* port)
{
    BookUpgradePort* previous = installed;
    installed = port;
    return previous;
}
