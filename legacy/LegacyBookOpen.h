#pragma once
// Opening a generation-7 book for its conversion: only versions 7.0 to 7.3
// are accepted, and a book below 7.3 is brought up to 7.3 in its own file
// (the old root lists removed, the four list pages written) — but only after
// the caller's read-only pass has found the container's tree sound, and the
// version item says "7.3" only once every other upgrade write succeeded.
#include <functional>
#include <string>
#include <string_view>

class File;

// What the caller's read-only pass found.
enum class TreeCheck {
    Sound,   // every directory read: the upgrade may write
    Damaged, // a damaged part was passed over: go on, but write nothing
    Refused, // the pass ended (the user chose Abort): close, "err"
};

struct LegacyBookOpenOptions {
    // The read-only pass, run on the open container before any write
    // (nothing given: taken as sound).
    std::function<TreeCheck(const std::string& version)> readFirst;
    // Called before each upgrade write; tests throw from it to make that
    // write fail.
    std::function<void(std::string_view stage)> atWrite;
};

// "" when the container is open in `file` (the caller closes it) and ready
// for conversion; "err" after the message that says why (the container is
// closed then). A missing file is refused, never created.
std::string 新开帐本(File& file, const std::string& path, const LegacyBookOpenOptions& options = {});

// Whether this user may write the file (a read-only file, or one of a folder
// or owner that does not let us, is not).
bool IsWritableFile(const std::string& path);
