#pragma once
// "Does this name already exist?" as the program's users expect it: a book
// named "帐本.KX8" exists when the folder holds "帐本.kx8". Linux file names
// are case-sensitive, so a plain existence test would let two books differ
// only in letter case and a rename or copy overwrite the wrong one. Every
// entry counts: files, folders, hidden entries, links (even dangling ones).
#include <string>

// The name of the entry in `folder` whose name equals `fileName` ignoring
// letter case (an exact match preferred); empty when there is none or the
// folder cannot be read.
std::string FindExistingIgnoringCase(const std::string& folder, const std::string& fileName);

// Whether `folder` holds an entry named `fileName`, letter case ignored.
bool ExistsIgnoringCase(const std::string& folder, const std::string& fileName);

// The same for a full path (split at its last "/").
bool PathExistsIgnoringCase(const std::string& path);
