#pragma once
// The book files of one folder as the book manager lists them: every file
// whose name matches "*.kx?" in any letter case (names starting with "."
// included), optionally without the backups, with the modification time, the
// size text and the picture of its generation.
#include <cstdint>
#include <string>
#include <vector>

struct BookFileEntry {
    std::string name;     // file name
    std::string modified; // "yyyy-mm-dd hh:mm:ss"
    std::string size;     // SizeText of its length
    int picture = 2;      // BookPicture(name)
};

// "*.kx?": the name ends in "." + "kx" (any letter case) + one character.
bool IsBookFileName(const std::string& name);
// A backup is named with "_BAK~" or "备份" (exact, case-sensitive).
bool IsBackupName(const std::string& name);
// A book of this generation: the last four characters, upper-cased, are ".KX8".
bool IsGeneration8Book(const std::string& name);
// 1 for a name ending in "8", 0 for "7", 2 otherwise.
int BookPicture(const std::string& name);
// Whole kilobytes with thousands separators, then "KB": 2,560,000 bytes give "2,500KB".
std::string SizeText(std::int64_t bytes);
// The size text of the file at `path` ("0KB" when it cannot be read).
std::string FileSizeText(const std::string& path);

// The folder joined with a name: a "/" goes between unless the folder ends with one.
std::string JoinFolder(const std::string& folder, const std::string& name);
// The folder with exactly one trailing "/".
std::string WithTrailingSlash(const std::string& folder);

// The book files of `folder`, sorted by name (the file system's own order is
// arbitrary here); backups left out when `hideBackups`. Only files count, not
// folders. An unreadable folder gives an empty list.
std::vector<BookFileEntry> ListBookFiles(const std::string& folder, bool hideBackups);

// Whether the program may write the book: the file and its folder are
// writable (a file without any write permission counts as read-only even for
// a user whom the system would let write it).
bool IsWritableBook(const std::string& path);

// Whether a typed book name may become a file name in the current folder:
// none of \ / : * ? < > | nor a control character, so no name can lead the
// book out of its folder; not empty or blanks only, and not ending in a dot or
// a blank (which also rules out "." and "..").
bool IsLegalBookName(const std::string& name);
