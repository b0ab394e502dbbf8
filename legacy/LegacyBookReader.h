#pragma once
// Reads a whole generation-7 book out of its open container, without writing
// to it: its users, and of every page that becomes a category its attributes,
// customers and entry lines. The read also proves the container's tree sound
// before anything is written: a damaged directory (a read that fails other
// than as missing or empty, a directory met twice, which a loop or a shared
// block gives, an entry without a record, a name no path can reach) is a
// failing step with the conversion's prompt.
#include "legacy/LegacyBookLayout.h"

#include <array>
#include <string>
#include <vector>

class File;
class ConversionSteps;

struct LegacyUser {
    std::string directory; // four characters, then the user's name
    std::array<std::string, LegacyBookLayout::UserItemCount> items; // in the hidden form
};

struct LegacyCustomer {
    std::string directory; // the number in five characters, then the name
    std::array<std::string, LegacyBookLayout::CustomerItemCount> items;
    std::vector<std::string> lines; // the entry lines in directory order
};

struct LegacyPage {
    std::string name;
    LegacyBookLayout::PageAttributes attributes;
    std::vector<LegacyCustomer> customers;
};

struct LegacyBook {
    std::string version;
    std::vector<LegacyUser> users;
    std::vector<LegacyPage> pages; // the pages that become categories, in order
    bool damaged = false;          // a damaged read was ignored
};

// Reads the book. `version` decides the page order: a book below 7.3 gets the
// list pages it lacks at the end of its page directory when it is upgraded,
// and the last four pages are never categories.
LegacyBook ReadLegacyBook(File& file, const std::string& version, ConversionSteps& steps);
