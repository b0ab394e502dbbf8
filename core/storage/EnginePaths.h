#pragma once
// The paths the database engine works on beyond the book's own: how long a
// path it opens a file by, and the temporary a compaction is written under
// (a database of its own while it is written, with its own journal).
#include <cstddef>
#include <string>

// The longest path, in bytes, the engine opens a database or journal by, once
// it has made the path absolute and resolved its links. A database opens only
// when its journal's path (JournalPath) fits as well.
std::size_t LongestEnginePath();

// The name pattern (mkstemp's six X) of the temporary a compaction into
// `target` writes before the copy takes the target's name.
std::string CompactionTemporaryPattern(const std::string& target);
